#pragma once

#include "domain/entities/stock_position.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>
#include <optional>

// The figures of one fund holding as the compact edit page shows and corrects them: lenient reading
// of the position record, holding days and their rank, and the correction sent to the server.
class FundPositionEditRules
{
public:
    static constexpr qint64 dayMsecs = 86'400'000;

    // A field's text as every typed number is read, a "-" only where a loss may be typed; none when it
    // is no number of the field. Any count of decimals: the correction rounds each figure to the
    // thousandth itself.
    static std::optional<double> typed(const QString &text, bool negativeAllowed);

    // A JSON number as it is; anything else read as text; 0 when that is no number.
    static double number(const QJsonValue &value);
    // number(), its whole part.
    static qint64 whole(const QJsonValue &value);

    // Whole 24-hour periods since the first buy; 0 when unknown or not yet one.
    static qint64 holdDays(qint64 firstBuyTime, qint64 nowMsecs);
    // 1 + the positions held strictly longer; 0 when the fund's own days are unknown.
    static int daysRank(const QList<QJsonObject> &positions, const QString &fundCode, qint64 nowMsecs);

    // One of the three editable values: the text shown after a load and the thousandths it came from.
    struct Field
    {
        QString text;
        QString loadedText;
        std::optional<qint64> storedHao;
    };

    struct Correction
    {
        qint64 positionId = 0;
        std::optional<qint64> amountHao;
        std::optional<qint64> pnlHao;
        std::optional<qint64> qtyHao;
        std::optional<qint64> costHao;
    };

    // The correction to send, or the message that stops the save. A field still showing what the
    // load put in it sends the stored thousandths exactly.
    static std::expected<Correction, QString> correction(const std::optional<QJsonObject> &holding,
                                                         const Field &amount, const Field &shares,
                                                         const Field &profit);

    // The holding as the fund trade dialog takes it.
    static StockPosition toStockPosition(const QJsonObject &holding, qint64 accountId);

    // The texts a load puts into the fields; empty when the value says nothing.
    static QString amountText(const QJsonObject &holding);
    static QString sharesText(const QJsonObject &holding);
    static QString profitText(const QJsonObject &holding);
};
