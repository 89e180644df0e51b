#pragma once

#include "demo_router.h"

#include <QJsonArray>

class DemoStore;

// Periodic fund investment plans: saving, listing and the actions of the plan list (delete, pause, resume,
// and marking the current period paid, which moves the next payment day on by one cycle).
class DemoPlanRoutes
{
public:
    explicit DemoPlanRoutes(const DemoStore &store);

    bool load(QString *error);
    void install(DemoRouter &router);

private:
    FakeReply save(const RecordedRequest &request);
    FakeReply list(const RecordedRequest &request) const;
    FakeReply action(const RecordedRequest &request);

    qsizetype indexOf(qint64 id) const;

    const DemoStore &m_store;
    QJsonArray m_plans;
    qint64 m_nextId = 600;
};
