/*
 * Serialises a new trade and, separately, tells whether a security is an exchange-traded fund.
 * toJson does not call isHkUsEtfCode, so etfFlag goes out just as the caller set it.
 */
#include "app_simple/models/trade_transaction.h"

#include <QRegularExpression>

OrderedJsonObject TradeTransaction::toJson() const
{
    OrderedJsonObject json;
    // A stop price of 0 is still sent, whereas a totalFee of none is left out.
    json.add(QStringLiteral("accountId"), accountId)
        .add(QStringLiteral("stockCode"), stockCode)
        .add(QStringLiteral("stockName"), stockName)
        .add(QStringLiteral("tradeType"), tradeType)
        .add(QStringLiteral("tradePrice"), tradePrice)
        .add(QStringLiteral("tradeQuantity"), tradeQuantity)
        .add(QStringLiteral("tradeAmount"), tradeAmount)
        .add(QStringLiteral("stopLossPrice"), stopLossPrice)
        .add(QStringLiteral("stopProfitPrice"), stopProfitPrice)
        .addIfSet(QStringLiteral("totalFee"), totalFee)
        .add(QStringLiteral("tradeDate"), tradeDate)
        .add(QStringLiteral("marketIndicators"), marketIndicators)
        .add(QStringLiteral("stockIndicators"), stockIndicators)
        .add(QStringLiteral("tradeRemark"), tradeRemark)
        .add(QStringLiteral("impulseBuy"), impulseBuy)
        .addIfSet(QStringLiteral("conditionId"), conditionId)
        .addIfSet(QStringLiteral("etfFlag"), etfFlag)
        .addIfSet(QStringLiteral("navPrice"), navPrice)
        .addIfSet(QStringLiteral("confirmDate"), confirmDate)
        .addIfSet(QStringLiteral("feeManualSelected"), feeManualSelected);
    return json;
}

bool isHkUsEtfCode(const QString &code, const QString &name)
{
    const QString upperName = name.trimmed().toUpper();
    // A match in the name settles it whatever the code is; without one the number decides. The
    // name is upper-cased first, so "etf" matches too.
    if (upperName.contains(QStringLiteral("ETF")) || upperName.contains(QStringLiteral("ETN"))
        || upperName.contains(QStringLiteral("基金")))
        return true;
    QString rest = code.trimmed();
    if (rest.startsWith(QStringLiteral("hk_")))
        rest = rest.mid(3);
    if (rest.startsWith(QStringLiteral("us_")))
        rest = rest.mid(3);
    // Only four or five ASCII digits pass, which keeps toInt within range: "hk_02800" becomes
    // "02800", then 2800, a fund. A letter code such as "us_SPY" stops here, so its name alone can
    // mark it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4,5}$"));
    if (!digits.match(rest).hasMatch())
        return false;
    const int number = rest.toInt();
    return (number >= 2800 && number <= 3199) || (number >= 7200 && number <= 7699)
        || (number >= 9000 && number <= 9999);
}
