#include "domain/entities/market_code.h"

#include <QRegularExpression>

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

// A marked code has its market's form: six digits after a mainland exchange's or a fund's mark, five after
// Hong Kong's, a ticker after the US one ("sh60051" and "600519.HK" are no codes).
bool fitsItsMarks(const QString &code, const QString &bareCode)
{
    static const QRegularExpression mainlandMark(
        QStringLiteral("^(?:sh|sz|bj)(?=\\d)|\\.(?:sh|ss|sz|bj|of)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hongKongMark(QStringLiteral("^hk(?=_|\\d)|\\.hk$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression usMark(QStringLiteral("^us_|\\.us$"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
    static const QRegularExpression ticker(QStringLiteral("^[A-Z]"));
    const auto fits = [&](const QRegularExpression &mark, const QRegularExpression &form) {
        return !mark.match(code).hasMatch() || form.match(bareCode).hasMatch();
    };
    return fits(mainlandMark, sixDigits) && fits(hongKongMark, fiveDigits) && fits(usMark, ticker);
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

QString MarketCode::bare(const QString &stockCode)
{
    static const QRegularExpression underscoredMarket(QStringLiteral("^(?:hk|us)_"),
                                                      QRegularExpression::CaseInsensitiveOption);
    // Without an underscore a market mark is taken off only before digits: "SHOP" is a ticker.
    static const QRegularExpression joinedMarket(QStringLiteral("^(?:sh|sz|bj|hk)(?=\\d+$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marketSuffix(QStringLiteral("\\.(?:sh|ss|sz|bj|hk|us|of)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString code = stockCode.trimmed();
    code.remove(underscoredMarket);
    code.remove(marketSuffix);
    code.remove(joinedMarket);
    return code.toUpper();
}

bool MarketCode::isKnownForm(const QString &stockCode)
{
    // Marks are letters, digits, points and underscores: anything else is no part of a code.
    static const QRegularExpression codeCharacters(QStringLiteral("^[A-Za-z0-9._]+$"));
    static const QRegularExpression bareForms(QStringLiteral("^(?:\\d{5,6}|[A-Z]{1,5}(?:\\.[A-Z])?)$"));
    const QString code = stockCode.trimmed();
    if (!codeCharacters.match(code).hasMatch())
        return false;
    const QString bareCode = bare(code);
    return bareForms.match(bareCode).hasMatch() && fitsItsMarks(code, bareCode) && !isNone(code);
}

bool MarketCode::isNone(const QString &stockCode)
{
    static const QRegularExpression zeros(QStringLiteral("^0+$"));
    return zeros.match(bare(stockCode)).hasMatch();
}
