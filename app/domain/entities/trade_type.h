#pragma once

#include <QString>

// The journal's trade type codes, as `tradeType` carries them on the wire and in the records. A fund's
// subscription is a buy and its redemption a sell.
struct TradeType
{
    enum Code : int {
        Buy = 1,
        Sell = 2,
        CashDividend = 5,
        DividendReinvestment = 6,
    };

    // How the lists of a fund's trades name a trade, as a change of the holding: "加仓", "减仓",
    // "现金分红", "红利再投", and "其他" for a code they do not know.
    static QString holdingChangeLabel(qint64 code);
};
