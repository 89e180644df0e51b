#pragma once

#include <QJsonArray>
#include <QJsonObject>

// A review of the account's day as the journal server lists it: calm, private, without plans.
inline QJsonObject reviewDiaryJson(qint64 id, qint64 accountId, qint64 reviewDate)
{
    return QJsonObject{{"id", id},
                       {"partitionKey", 1},
                       {"userId", 3},
                       {"accountId", accountId},
                       {"reviewDate", reviewDate},
                       {"marketSentiment", "平稳"},
                       {"isPublic", false},
                       {"stockSuggestions", QJsonArray{}},
                       {"reviewRemark", ""},
                       {"createTime", qint64(1700000000000)},
                       {"updateTime", qint64(1700000000000)},
                       {"isDeleted", 0}};
}
