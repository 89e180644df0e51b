#pragma once

#include "app_simple/services/api_error.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class ApiService;

// A fund's daily NAV rows: today's cached copy, else 1500 rows from the server (kept in the cache),
// else the cached copy of any day, else what the server said: no rows, or why it could not say.
class FundNavLoader
{
public:
    static constexpr int rowLimit = 1500;

    static QCoro::Task<ApiResult<QList<QJsonObject>>> load(const ApiService &api, QString code);
};
