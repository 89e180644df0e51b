#include "domain/entities/market_code.h"

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// An exchange prefix followed by the code's digits ("sh600519", "HK00700").
bool hasExchangePrefix(const QString &lowerCode, QLatin1String prefix)
{
    return lowerCode.startsWith(prefix) && lowerCode.size() > prefix.size()
        && lowerCode.at(prefix.size()).isDigit();
}

// Shanghai and Shenzhen funds by the leading digits of their codes.
QString marketOfDigits(const QString &digits)
{
    for (const char *etf : {"510", "159", "588"}) {
        if (digits.startsWith(QLatin1String(etf)))
            return QStringLiteral("etf");
    }
    if (digits.startsWith(QLatin1String("50")) || digits.startsWith(QLatin1String("56")))
        return QStringLiteral("fund");
    return QStringLiteral("a");
}

} // namespace

QString MarketCode::digits(const QString &stockCode)
{
    QString digits;
    for (const QChar c : stockCode) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

QString MarketCode::detect(const QString &stockCode)
{
    if (stockCode.isEmpty())
        return QStringLiteral("a");
    const QString lower = stockCode.toLower();
    const QString codeDigits = digits(stockCode);
    // Exchange-prefixed codes are told by their prefix before the letter rule would call them US tickers.
    for (const char *prefix : {"sh", "sz", "bj"}) {
        if (hasExchangePrefix(lower, QLatin1String(prefix)))
            return marketOfDigits(codeDigits);
    }
    if (hasExchangePrefix(lower, QLatin1String("hk")))
        return QStringLiteral("hk");
    if (isAsciiLetter(stockCode.at(0)))
        return QStringLiteral("us");
    if (codeDigits.size() == 5 && lower.contains(QLatin1String("hk")))
        return QStringLiteral("hk");
    return marketOfDigits(codeDigits);
}
