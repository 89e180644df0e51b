#pragma once

#include <QDate>

// The days a trade, a transfer or a dividend of the journal can bear: none before the exchanges opened
// (Shanghai's at the end of 1990), so that a journal that goes back to the nineties reaches every one of
// its records, and none after today.
class TradeDayRange
{
public:
    static QDate first() { return {1990, 1, 1}; }
};
