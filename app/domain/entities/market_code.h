#pragma once

#include <QString>

// The rules a stock code carries: its market as the AI prediction service names it, and its digits.
// Several areas need them (the main screen's tabs and warm-ups, the AI client), so they live below all.
class MarketCode
{
public:
    // "a", "us", "hk", "etf" or "fund".
    static QString detect(const QString &stockCode);
    // The digits of a code in their order, without its prefix or anything else: "sh600519" gives "600519".
    static QString digits(const QString &stockCode);
    // The code without its market marks, in capitals: a leading "hk_" or "us_", a trailing ".SH", ".SS",
    // ".SZ", ".BJ", ".HK", ".US" or ".OF", and a leading "sh", "sz", "bj" or "hk" before digits only
    // ("sz000001" and "000001.SZ" give "000001"; the ticker "SHOP" stays whole).
    static QString bare(const QString &stockCode);
    // Whether `stockCode` has a form the journal's codes take here, as the stock search lists them and
    // the imports read them: six digits (Shanghai, Shenzhen, Beijing, funds), five (Hong Kong) or a US
    // ticker of letters, each with or without the market marks above; a marked code has its market's
    // form ("sh60051" is none). Blanks around it do not count. A code of no security (isNone) is none.
    static bool isKnownForm(const QString &stockCode);
    // Whether `stockCode` is digits that are all zeros, with or without its market marks ("000000",
    // "sh000000", "00000.HK", "000000.OF"): no exchange gives that code to a security, and a trade or a
    // holding recorded under it would be one of nothing.
    static bool isNone(const QString &stockCode);
};
