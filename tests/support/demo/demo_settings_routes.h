#pragma once

#include "demo_router.h"

#include <QHash>
#include <QString>

// The user's synchronised settings record, one per platform, kept for this run only: a pull before any
// push finds no record, as for a user who never changed a setting.
class DemoSettingsRoutes
{
public:
    void install(DemoRouter &router);

private:
    FakeReply settings(const RecordedRequest &request) const;
    FakeReply saveSettings(const RecordedRequest &request);

    // Platform to the settings text the client sent.
    QHash<QString, QString> m_records;
};
