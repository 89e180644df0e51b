#pragma once

#include "core/network/diary_image_server.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The pictures one editing of a note (a new note, or a change of a saved one) uploaded, so that the
// pictures only it used leave the server when it ends: given up (取消, another note or the list opened,
// the notebook closed) or saved without some of them. Never a picture the saved note holds, nor one in
// the content of a save the server may have kept: a save on its way when the editing ends keeps its
// pictures until the server refuses it.
//
// Copies share what they count, so that a save that ends after the editing still counts. An upload that
// ends after it is not counted: its picker finds no note to put it in and deletes it.
class NoteEditPictures
{
public:
    // An editing of the saved note `noteId`; none for a new note.
    explicit NoteEditPictures(std::optional<qint64> noteId);

    std::optional<qint64> noteId() const { return m_noteId; }

    // `server`, with every picture it uploads counted as this editing's.
    DiaryImageServer recording(DiaryImageServer server) const;

    // A save of this editing sends `content`: once the server has it, its pictures are the note's. The
    // number names the save for released().
    int sent(const QString &content);
    // The server refused the save: its content is nobody's. Once the editing has ended, the pictures
    // that only that save held are deleted.
    void released(int save);

    // The editing ends: the pictures it uploaded that neither `savedContent` (what the saved note holds,
    // as last read) nor a save that was not refused holds are deleted through `server`.
    void end(const QString &savedContent, const DiaryImageServer &server);

private:
    struct Save
    {
        int number = 0;
        QStringList pictures;
    };
    struct Counted
    {
        QStringList uploaded;
        QList<Save> saves;
        int lastSave = 0;
        // Set once the editing ended: where its pictures are deleted, what the saved note held then,
        // and what was deleted.
        std::optional<DiaryImageServer> ended;
        QStringList saved;
        QStringList deleted;
    };

    // What the server answered, counted while the editing lasts when it is a picture's address. Holds what
    // it needs by value, whatever becomes of the server it was reached through.
    static QCoro::Task<DiaryImageServer::Upload> countedUpload(DiaryImageServer server,
                                                               std::shared_ptr<Counted> counted,
                                                               QByteArray bytes, QString fileName);
    // Deletes the uploaded pictures that nothing holds and that were not deleted yet.
    void deleteUnused();

    std::optional<qint64> m_noteId;
    std::shared_ptr<Counted> m_counted;
};
