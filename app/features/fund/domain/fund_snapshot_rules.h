#pragma once

#include "core/network/ordered_json_object.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// One fund row of the holdings snapshot as the user left it.
struct FundSnapshotRowInput
{
    // Set when the fund was picked, loaded or recognised; empty while it is only typed.
    QString code;
    QString name;
    QString fundText;
    QString amountText;
    QString profitText;
};

// One item of the saved snapshot: amount held and holding profit in yuan.
struct FundSnapshotItem
{
    QString stockCode;
    QString stockName;
    double amount = 0;
    double profit = 0;

    bool operator==(const FundSnapshotItem &) const = default;
};

// A row made from an entry of the snapshot saved before.
struct SavedFundRow
{
    QString code;
    QString name;
    QString fundText;
    // Both set for an entry of the current form (amount and profit in yuan).
    std::optional<QString> amountText;
    std::optional<QString> profitText;
    // An entry of the older form: shares in thousandths and the cost per share in yuan, turned into an
    // amount and a profit once the fund's NAV is known.
    double oldQuantity = 0;
    double oldCost = 0;
};

// A row made from a recognised holding.
struct RecognisedFundRow
{
    QString code;
    QString name;
    QString fundText;
    QString amountText;
    QString profitText;
};

// The rules of the fund holdings snapshot: what a row shows and what a save sends.
class FundSnapshotRules
{
public:
    static const QString noFund;

    // The trimmed text as a finite decimal number, as the server writes one.
    static std::optional<double> number(const QString &text);
    // The typed amount or profit, read as every typed number with at most two decimals; 0 when the
    // text is not one.
    static double typedValue(const QString &text);
    // What a summary card shows of the rows' typed amounts or profits: their sum, a blank text
    // counting nothing; none when a text is no number, so that the card says it cannot sum rather
    // than count that figure as 0.
    static std::optional<double> cardSum(const QStringList &texts);
    // Amount / NAV when both are above 0, else 0.
    static double shares(double amount, double nav);
    // (amount - profit) / shares when there are shares, else 0.
    static double costPerShare(double amount, double profit, double shares);
    // Two decimals.
    static QString figure(double value);

    // The code inside the final parentheses of a typed fund text ("易方达蓝筹 (005827)"), else the
    // whole trimmed text.
    static QString codeFromText(const QString &fundText);
    // Letters, digits and "." only.
    static bool isUsableCode(const QString &code);

    // The items to save, walking the rows in order (numbered from 1). A row that has no code takes the
    // one its fund text gives (kept in `rows`); a row with neither code nor anything typed is skipped.
    // The refusal, naming the row, for a row with figures but no usable fund, a missing or non-positive
    // amount, a profit that is not a number, or a fund that an earlier row already holds; "请至少添加一只基金"
    // when no row is left.
    static std::expected<QList<FundSnapshotItem>, QString> items(QList<FundSnapshotRowInput> &rows);
    static QList<OrderedJsonObject> toJson(const QList<FundSnapshotItem> &items);

    static SavedFundRow savedRow(const QJsonObject &entry);
    // A recognised holding, its amount and profit put as their fields keep them (at most two decimals).
    static RecognisedFundRow recognisedRow(const QJsonObject &entry);
    // Amount and profit of an older entry at the NAV: nav x quantity / 1000 and
    // quantity / 1000 x (nav - cost), both with two decimals.
    static std::pair<QString, QString> oldFormFigures(double nav, double oldQuantity, double oldCost);
};
