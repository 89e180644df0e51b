#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

struct DiaryImageServer;

// The uploaded pictures of a note, for deleting them with the note.
class DiaryImageUrls
{
public:
    // The addresses of the picture embeds of a note's stored content, in document order with
    // duplicates kept; only data that begins with "http" counts. Content that is not a JSON array
    // gives none.
    static QStringList extractImageUrlsFromDelta(const QString &content);

    // Asks the server to delete the pictures; nothing is sent for none, and every failure is ignored.
    static QCoro::Task<> deleteDiaryImages(DiaryImageServer server, QStringList urls);
};
