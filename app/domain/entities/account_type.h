#pragma once

#include <QString>

#include <optional>

// The journal's account type codes, as `accountType` carries them on the wire and in the accounts, with
// the rules the screens and the account's body take from them. An account the server sends without a
// type is an A-share one.
struct AccountType
{
    enum Code : int {
        AShares = 1,
        // A code no form offers: only its market is known, the A-share one.
        OtherAShares = 2,
        Margin = 3,
        HongKong = 4,
        Us = 5,
        // Off-exchange funds.
        Fund = 6,
    };

    // The type of an account whose type may be missing.
    static qint64 of(std::optional<qint64> code);

    // Margin, Hong Kong and US accounts may borrow: they take a margin rate and show net asset, debt and
    // financing cost, and their day's rate is worked out on the net asset.
    static bool isMarginCapable(qint64 code);
    // Off-exchange funds: the screens speak of funds (shares, net values, yesterday's profit).
    static bool isFund(qint64 code);
    // The accounts that trade on an exchange (A-shares, margin, Hong Kong, US): they have a rates card and
    // may keep separate fees for exchange-traded funds.
    static bool tradesOnExchange(qint64 code);
    // A-share and margin accounts: the A-share commission, its minimum and the stamp duty apply.
    static bool paysAShareFees(qint64 code);
    // "HK$" for Hong Kong, "US$" for US and "¥" for every other code.
    static QString currencySymbol(qint64 code);
};
