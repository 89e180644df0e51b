#pragma once

#include <QString>

// The kinds of an account's cash records, as `fundType` carries them on the wire: a transfer the user
// records (in or out) or a change the journal made itself.
struct FundFlowType
{
    enum Code : int {
        TransferIn = 1,
        TransferOut = 2,
        Decrease = 3,
        Increase = 4,
    };

    // How the cash record list names a kind: "转入资金", "转出资金", "资金减少", "资金增加", and
    // "未知类型" for a code it does not know.
    static QString label(qint64 code);
};
