#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// Whether a code read off a fund's screenshot names another fund of the journal. The fund search
// decides: a code it does not know, or any code while the search fails, is a misreading of the
// screenshot, not another fund.
class FundCodeCheck
{
public:
    // A code as codes are compared: without the off-exchange suffix ".OF", trimmed.
    static QString bare(QString code);
    // A recognised code as text (a number as its digits); empty for anything else.
    static QString text(const QJsonValue &value);
    // Whether `code` is a fund other than `ownCode` that the fund search of `accountId` finds.
    static QCoro::Task<bool> isAnotherFund(ApiService api, qint64 accountId, QString ownCode, QString code);
    // What a page says of the recognised rows it left out as other funds' rows ("另有 2 条非该基金（识别到
    // 代码 161725）的记录，未回填"), naming the first three codes; empty when it left out none.
    static QString leftOutText(int rows, const QStringList &codes);
};
