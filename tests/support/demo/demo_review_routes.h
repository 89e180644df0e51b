#pragma once

#include "demo_router.h"

#include <QHash>
#include <QJsonArray>
#include <QStringList>

class DemoStore;

// The daily review diary (its list on the main screen, writing and changing an entry) and the reminder
// types the user silenced for a day.
class DemoReviewRoutes
{
public:
    explicit DemoReviewRoutes(const DemoStore &store);

    bool load(QString *error);
    void install(DemoRouter &router);

private:
    FakeReply diaries(const RecordedRequest &request) const;
    FakeReply addDiary(const RecordedRequest &request);
    FakeReply updateDiary(const RecordedRequest &request);
    FakeReply suppressedTypes(const RecordedRequest &request) const;
    FakeReply suppress(const RecordedRequest &request);

    // The entry's fields from a body; none with the refusal in `refusal` when they are not usable.
    std::optional<QJsonObject> entryOf(const QJsonObject &body, QString *refusal) const;

    const DemoStore &m_store;
    QJsonArray m_diaries;
    qint64 m_nextId = 3100;
    // Day key (yyyyMMdd) to the reminder types silenced that day.
    QHash<QString, QStringList> m_suppressed;
};
