#pragma once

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
};
