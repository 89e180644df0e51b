#pragma once

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

// Name look-up for the IPv4-first connector. The system resolver serves the application; tests
// give their own table so that one name has addresses of both families.
class HostResolver
{
public:
    struct Lookup
    {
        QList<QHostAddress> addresses; // in the resolver's order
        QString error; // non-empty when the look-up itself failed
    };

    virtual ~HostResolver() = default;
    virtual QCoro::Task<Lookup> lookup(QString host) = 0;
};
