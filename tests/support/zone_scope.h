#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QtGlobal>

#include <ctime>
#include <utility>

// Sets the process's time zone (TZ, in the POSIX form, which needs no zone database) for its scope, and
// puts back the one before: a case that runs in another zone leaves the next case in the zone the tests
// run in, the journal's (tests/support/test_runner_main.cpp).
class ZoneScope
{
public:
    explicit ZoneScope(const QByteArray &zone) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }

    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }

    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

    // Computers far from the journal's zone either way: its day begins on their day before (00:30 in
    // Beijing is 16:30 the day before in UTC) or is long under way on their next.
    static QList<std::pair<const char *, QByteArray>> farZones()
    {
        return {{"UTC", "UTC0"}, {"UTC-8", "PST8"}, {"UTC+14", "<+14>-14"}};
    }

    // The moment of a date and time of day in Beijing, written out here rather than taken from the code
    // under test.
    static QDateTime beijing(const QDate &day, const QTime &time = QTime(0, 0))
    {
        return QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600);
    }

private:
    QByteArray m_before;
    bool m_had;
};
