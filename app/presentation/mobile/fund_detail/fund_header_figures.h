#pragma once

#include <QDate>
#include <QList>
#include <QString>

struct FundDetailData;

// The twelve cells of the fund detail page's header card, four rows of three, worked out from a load.
class FundHeaderFigures
{
public:
    enum class Tone { Plain, Rise, Flat, Fall };
    struct Cell
    {
        QString label;
        QString value;
        Tone tone = Tone::Plain;
        // The cell opens the first-buy-time picker.
        bool editsBuyTime = false;
        bool operator==(const Cell &) const = default;
    };

    static QList<Cell> cells(const FundDetailData &data, qint64 nowMsecs, const QDate &today);
};
