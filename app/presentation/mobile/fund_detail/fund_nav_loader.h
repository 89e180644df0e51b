#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

class ApiService;

// A fund's daily NAV rows: today's cached copy, else 1500 rows from the server (kept in the cache),
// else the cached copy of any day, else nothing. It never fails.
class FundNavLoader
{
public:
    static constexpr int rowLimit = 1500;

    static QCoro::Task<QList<QJsonObject>> load(const ApiService &api, QString code);
};
