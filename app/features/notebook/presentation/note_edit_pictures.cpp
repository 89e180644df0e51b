/*
 * Records the pictures uploaded while a note is edited and deletes the unused ones from the
 * server. The upload wrapper fills the record, sent() and released() bracket each save, and end()
 * fixes the saved content and starts the deletion. The record is shared with running uploads, so
 * they can outlive this object.
 */
#include "features/notebook/presentation/note_edit_pictures.h"

#include "shared/rich_text/diary_image_urls.h"

#include <QSet>

NoteEditPictures::NoteEditPictures(std::optional<qint64> noteId)
    : m_noteId(noteId),
      m_counted(std::make_shared<Counted>())
{
}

DiaryImageServer NoteEditPictures::recording(DiaryImageServer server) const
{
    DiaryImageServer counting = server;
    counting.upload = [server, counted = m_counted](QByteArray bytes, QString fileName) {
        return countedUpload(server, counted, std::move(bytes), std::move(fileName));
    };
    return counting;
}

// Takes its arguments by value so that they live in the coroutine's frame across the wait,
// whatever becomes of the caller's lambda.
QCoro::Task<DiaryImageServer::Upload> NoteEditPictures::countedUpload(DiaryImageServer server,
                                                                      std::shared_ptr<Counted> counted,
                                                                      QByteArray bytes, QString fileName)
{
    QCoro::Task<DiaryImageServer::Upload> uploading = server.upload(std::move(bytes), std::move(fileName));
    DiaryImageServer::Upload uploaded = co_await std::move(uploading);
    if (uploaded.address && !counted->ended)
        counted->uploaded.append(*uploaded.address);
    co_return uploaded;
}

int NoteEditPictures::sent(const QString &content)
{
    const int number = ++m_counted->lastSave;
    m_counted->saves.append({number, DiaryImageUrls::extractImageUrlsFromDelta(content)});
    return number;
}

void NoteEditPictures::released(int save)
{
    m_counted->saves.removeIf([save](const Save &one) { return one.number == save; });
    if (m_counted->ended)
        deleteUnused();
}

void NoteEditPictures::end(const QString &savedContent, const DiaryImageServer &server)
{
    if (m_counted->ended)
        return;
    // The stored server also marks the editing as ended: from here on each released() looks for
    // unused pictures again.
    m_counted->ended = server;
    m_counted->saved = DiaryImageUrls::extractImageUrlsFromDelta(savedContent);
    deleteUnused();
}

// With A, B and C uploaded, A in the saved content and B in a save still on its way, only C goes
// now; B stays at least until that save is released.
void NoteEditPictures::deleteUnused()
{
    QSet<QString> held(m_counted->saved.cbegin(), m_counted->saved.cend());
    for (const Save &save : std::as_const(m_counted->saves))
        held.unite(QSet<QString>(save.pictures.cbegin(), save.pictures.cend()));
    QStringList unused;
    for (const QString &picture : std::as_const(m_counted->uploaded)) {
        if (!held.contains(picture) && !m_counted->deleted.contains(picture) && !unused.contains(picture))
            unused.append(picture);
    }
    // Noted before the request, so that a later pass doesn't ask for the same deletion twice.
    m_counted->deleted.append(unused);
    DiaryImageUrls::deleteDiaryImages(*m_counted->ended, unused);
}
