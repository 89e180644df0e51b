#pragma once

#include "shared/theme/app_theme.h"
#include "shared/widgets/image_picker_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/screenshot_picture.h"

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QMargins>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QLabel;
class RequestCancel;
class QPushButton;
class QStackedWidget;

// The frame of the dialogs that read one screenshot with the journal server's AI recognition (a
// broker's or a fund platform's holdings, a trade list): a title row; then the area to pick or drop
// the picture on, the chosen picture, or a spinner while the picture is read ("正在读取图片…") and
// while the server reads it; the message of a refusal or a failure under the area or the picture; and
// at the foot "取消" and the button that sends the picture, "开始识别" or "重试" once something failed.
// A chosen picture is checked, read and made into its preview on a worker (ScreenshotPicture): an
// 8000 x 8000 screenshot held the window for seconds. While it is read and while the server reads, the
// foot keeps "取消": it closes the dialog, as Escape does, and ends the request; a dialog closed while
// its picture is read sends nothing. The second click of a double click on the start button, which
// lands on "取消" in its place, does not close it. A click beside the dialog does not close it. Each
// dialog gives its look, what it takes and sends, and what it hands back.
class ScreenshotRecognizeDialog : public OverlayDialog
{
    Q_OBJECT
protected:
    // A message under the area or the picture: the label of its text and what shows or hides with it.
    struct MessageLine
    {
        QLabel *text = nullptr;
        QWidget *box = nullptr;
    };
    // The view while the server reads the picture: a spinner, `text` and "通常需要 10-30 秒".
    struct BusyLook
    {
        QString objectName{};
        int spinnerSize = 40;
        QString text{};
        AppTheme::TextStyle textStyle = AppTheme::TextStyle::BodyLarge;
        // Invalid: the colour around it.
        QColor noteColour{};
    };
    // The pieces a dialog gives, laid out top to bottom in `panel` (a plain rounded one when null).
    struct Parts
    {
        QWidget *panel = nullptr;
        QMargins margins{};
        int spacing = 12;
        QWidget *titleRow = nullptr;
        // A line under the title row.
        bool divided = true;
        QWidget *picker = nullptr;
        MessageLine pickerMessage{};
        QWidget *preview = nullptr;
        // The label in `preview` that shows the chosen picture (previewLabel()).
        QLabel *previewPicture = nullptr;
        MessageLine previewMessage{};
        BusyLook busy{};
        // Wired by the dialog: "取消" to reject(), the other to runRecognition().
        QPushButton *cancel = nullptr;
        QPushButton *start = nullptr;
    };
    // The file picker's title, filter and name.
    struct Picking
    {
        QString title;
        QString filter;
        QString objectName = QStringLiteral("filePicker");
    };
    // What a recognition came to: the value to close the dialog with, or the message to show.
    struct Outcome
    {
        QVariant reply{};
        std::optional<QString> failure{};
    };

    ScreenshotRecognizeDialog(QWidget *context, OverlayDialog::PanelConstraints constraints, Picking picking);

    void setParts(const Parts &parts);

    // While the chosen picture is read, or the server reads it.
    bool isBusy() const { return m_busy || m_reading; }
    // The chosen picture's path; empty before one is chosen.
    const QString &picture() const { return m_picture; }
    // The bytes the chosen picture was read as; empty for one taken unread (Rules::unreadableTaken).
    const QByteArray &pictureBytes() const { return m_pictureBytes; }
    // Reads the picture at `path` on a worker while the dialog says so, then shows it and sends it
    // (runRecognition), or shows why it is refused. Nothing is read while a picture is read or sent.
    QCoro::Task<> takePicture(QString path, ScreenshotPicture::Rules rules);
    // Shows `text` with no picture chosen (a refused one).
    void refuse(const QString &text);
    // Gives up a picture's read, still queued or waiting for memory, once the dialog finishes or goes.
    PictureMemory::Stop pictureStop();
    // Shows the state: the view, the messages and the foot.
    void refresh();

    // The area to pick or drop the picture on, with `message` under it: a click opens the file
    // picker, whose chosen path goes to picked(); dropped paths go to dropped().
    QWidget *pickerView(const ImagePickerView::Look &look, QWidget *message);
    // The label that shows the chosen picture, centred.
    static QLabel *previewLabel();

    // Opens the file picker; a chosen path goes to picked().
    QCoro::Task<> pickImage();
    // Sends the chosen picture: the spinner shows until send() has come back, then the dialog closes
    // with its reply, or shows its failure with the picture kept for "重试". The dialog closed
    // meanwhile cancels what send() started.
    QCoro::Task<> runRecognition();

    virtual void picked(const QString &path) = 0;
    // The local paths of the dropped items, in their order (empty for an item that is no local file).
    virtual void dropped(const QStringList &paths) = 0;
    virtual QCoro::Task<Outcome> send(std::shared_ptr<RequestCancel> cancel) = 0;
    // Whether "取消" shows before a picture is chosen.
    virtual bool offersCancelWithoutPicture() const { return true; }

private:
    QWidget *buildBusyView(const BusyLook &look);
    QWidget *buildFoot(QPushButton *cancel, QPushButton *start);

    Picking m_picking;
    QString m_picture;
    QByteArray m_pictureBytes;
    QString m_error;
    QString m_busyText;
    bool m_busy = false;
    bool m_reading = false;
    bool m_pickerOpen = false;

    QStackedWidget *m_views = nullptr;
    QLabel *m_previewPicture = nullptr;
    QLabel *m_busyLine = nullptr;
    QLabel *m_busyNote = nullptr;
    MessageLine m_pickerMessage;
    MessageLine m_previewMessage;
    QWidget *m_foot = nullptr;
    QPushButton *m_start = nullptr;
};
