#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

struct DiaryImageServer;
class QWidget;
class RichTextController;

// How a picture gets into a note: picked from a file or pasted from the clipboard, checked against
// the 10 MiB limit, compressed when over 1 MiB (DiaryImageCompressor), uploaded to the journal
// server and put into the controller's document at the selection that holds when the upload ends.
// Short notices tell the user how it goes, while the page that started it (`context`) is still there.
//
// The picture is read (checked, compressed) on a worker while the window turns. One whose controller
// has gone by the time it is read (the notebook closed, or another note or the reader took the
// editor's place) is dropped and never uploaded; one whose controller has gone by the time its upload
// ends is put nowhere: nothing is inserted into whatever is shown now, and the picture just uploaded
// is deleted from the server again.
class DiaryImagePicker
{
public:
    static constexpr qsizetype maxBytes = 10485760;

    static QCoro::Task<> pickAndInsertDiaryImage(DiaryImageServer server, QPointer<QWidget> context,
                                                 QPointer<RichTextController> controller);
    // The part after the file picker: reads the picked file and goes on as above.
    static QCoro::Task<> insertPickedFile(DiaryImageServer server, QPointer<QWidget> context,
                                          QPointer<RichTextController> controller, QString path);
    // True when the paste was dealt with (a picture was put in, or the user was told why not), false
    // when the clipboard holds no picture.
    static QCoro::Task<bool> pasteImageFromClipboard(DiaryImageServer server, QPointer<QWidget> context,
                                                     QPointer<RichTextController> controller);

    // Puts the picture in place of the selection (at the start without one) and the cursor right after
    // it. False when the controller is gone or read-only.
    static bool insertImageEmbed(RichTextController *controller, const QString &address);

    // "clipboard_" followed by the epoch milliseconds and ".png".
    static QString clipboardFileName(qint64 epochMsecs);
};
