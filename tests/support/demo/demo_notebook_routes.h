#pragma once

#include "demo_router.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

// The notebook: directories, rich-text notes with stock tags and pinning, and the pictures embedded in
// notes. Uploaded pictures are kept in memory for the run under random names and served at the address
// handed back, like the real server's picture store.
class DemoStore;

class DemoNotebookRoutes
{
public:
    explicit DemoNotebookRoutes(const DemoStore &store);

    // The data set's notes, and made-up ones up to the store's note padding.
    bool load(QString *error);
    void install(DemoRouter &router);

private:
    struct Picture
    {
        QString name;
        QByteArray bytes;
        QByteArray contentType;
    };

    FakeReply directories(const RecordedRequest &request) const;
    FakeReply addDirectory(const RecordedRequest &request);
    FakeReply deleteDirectory(const RecordedRequest &request);
    FakeReply notes(const RecordedRequest &request) const;
    FakeReply addNote(const RecordedRequest &request);
    FakeReply updateNote(const RecordedRequest &request);
    FakeReply deleteNote(const RecordedRequest &request);
    FakeReply pinNote(const RecordedRequest &request);
    FakeReply uploadPicture(const RecordedRequest &request);
    FakeReply deletePictures(const RecordedRequest &request);
    FakeReply picture(const RecordedRequest &request) const;

    void padNotes(int count);
    // Pinned first, then the newest day.
    QJsonArray sortedNotes() const;
    qsizetype indexOfNote(qint64 id) const;
    std::optional<QJsonObject> noteOf(const QJsonObject &body, QString *refusal) const;

    const DemoStore &m_store;
    QJsonArray m_directories;
    QJsonArray m_notes;
    QList<Picture> m_pictures;
    qint64 m_nextId = 5000;
};
