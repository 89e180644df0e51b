/*
 * Leads a dialog through picking a picture, reading it on a worker and sending it for recognition,
 * each step a coroutine that gives control back while it waits. The steps share m_picture,
 * m_error, m_reading and m_busy, and refresh() derives the view, the messages and the foot from
 * them, so a change of state is followed by a refresh(). setParts() has to run first, since it
 * sets the widgets that refresh() writes to. After each wait the coroutine checks that the dialog
 * still exists before it touches a member.
 */
#include "shared/widgets/screenshot_recognize_dialog.h"

#include "core/network/request_cancel.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/second_click_guard.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The values are the page indexes in m_views: setParts() inserts the pages in this order and
// refresh() selects by them.
enum RecognizeView { PickerView, PreviewView, BusyView };

const QString kReadingText = QStringLiteral("正在读取图片…");

QWidget *plainRecognizePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("recognizePanel"));
    // The selector names the panel, so the background does not spread to the widgets inside it.
    panel->setStyleSheet(QStringLiteral("#recognizePanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    return panel;
}

// A click beside the dialog never closes it: a picture may be on its way to the server.
OverlayDialog::PanelConstraints keptOpenBesides(OverlayDialog::PanelConstraints constraints)
{
    constraints.barrierDismissible = false;
    return constraints;
}

void showRecognizeMessage(QLabel *text, QWidget *box, const QString &message)
{
    text->setText(message);
    box->setVisible(!message.isEmpty());
}

} // namespace

ScreenshotRecognizeDialog::ScreenshotRecognizeDialog(QWidget *context,
                                                     OverlayDialog::PanelConstraints constraints,
                                                     Picking picking)
    : OverlayDialog(context, keptOpenBesides(constraints)),
      m_picking(std::move(picking))
{
}

void ScreenshotRecognizeDialog::setParts(const Parts &parts)
{
    QWidget *panel = parts.panel ? parts.panel : plainRecognizePanel();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(parts.margins);
    layout->setSpacing(parts.spacing);
    layout->addWidget(parts.titleRow);
    if (parts.divided)
        layout->addWidget(Divider::horizontal());
    m_views = new QStackedWidget;
    m_views->insertWidget(PickerView, parts.picker);
    m_views->insertWidget(PreviewView, parts.preview);
    m_previewPicture = parts.previewPicture;
    m_views->insertWidget(BusyView, buildBusyView(parts.busy));
    layout->addWidget(m_views, 1);
    layout->addWidget(buildFoot(parts.cancel, parts.start));
    m_pickerMessage = parts.pickerMessage;
    m_previewMessage = parts.previewMessage;
    setPanel(panel);
    // Last, as it needs the views, the message labels and the foot built above; with no picture
    // yet it shows the picker.
    refresh();
}

// The same view says that the picture is read, with its own line and without the note on the time.
QWidget *ScreenshotRecognizeDialog::buildBusyView(const BusyLook &look)
{
    auto *view = new QWidget;
    view->setObjectName(look.objectName);
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new Spinner(view, look.spinnerSize), 0, Qt::AlignHCenter);
    // Kept apart from the label, whose text refresh() swaps for the reading line and back.
    m_busyText = look.text;
    m_busyLine = TextLabel::create(look.text, look.textStyle);
    m_busyLine->setObjectName(QStringLiteral("busyText"));
    m_busyLine->setAlignment(Qt::AlignCenter);
    m_busyNote = TextLabel::create(QStringLiteral("通常需要 10-30 秒"), AppTheme::TextStyle::Caption);
    if (look.noteColour.isValid())
        TextLabel::setColour(m_busyNote, look.noteColour);
    m_busyNote->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_busyLine);
    layout->addWidget(m_busyNote);
    layout->addStretch();
    return view;
}

QWidget *ScreenshotRecognizeDialog::buildFoot(QPushButton *cancel, QPushButton *start)
{
    m_foot = new QWidget;
    auto *layout = new QHBoxLayout(m_foot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    cancel->setObjectName(QStringLiteral("cancelButton"));
    start->setObjectName(QStringLiteral("startButton"));
    layout->addWidget(cancel);
    layout->addWidget(start);
    m_start = start;
    // "取消" moves into the place of the start button as it hides.
    SecondClickGuard::install(m_foot);
    return m_foot;
}

QWidget *ScreenshotRecognizeDialog::pickerView(const ImagePickerView::Look &look, QWidget *message)
{
    auto *view = new ImagePickerView(look, message);
    // The task returned is dropped: a QCoro task starts at once and runs on without anyone
    // awaiting it.
    connect(view, &ImagePickerView::clicked, this, [this] { pickImage(); });
    connect(view, &ImagePickerView::dropped, this, [this](const QStringList &paths) { dropped(paths); });
    return view;
}

QLabel *ScreenshotRecognizeDialog::previewLabel()
{
    QLabel *preview = TextLabel::plain();
    preview->setObjectName(QStringLiteral("imagePreview"));
    preview->setAlignment(Qt::AlignCenter);
    return preview;
}

void ScreenshotRecognizeDialog::refuse(const QString &text)
{
    // The empty path is what makes refresh() return to the picker and hide the start button.
    m_picture.clear();
    m_error = text;
    refresh();
}

void ScreenshotRecognizeDialog::refresh()
{
    const bool chosen = !m_picture.isEmpty();
    showRecognizeMessage(m_pickerMessage.text, m_pickerMessage.box, m_error);
    showRecognizeMessage(m_previewMessage.text, m_previewMessage.box, m_error);
    m_busyLine->setText(m_reading ? kReadingText : m_busyText);
    m_busyNote->setVisible(!m_reading);
    // Busy goes before chosen: an earlier picture's path may still be set while the next one is
    // read.
    if (isBusy())
        m_views->setCurrentIndex(BusyView);
    else
        m_views->setCurrentIndex(chosen ? PreviewView : PickerView);
    m_foot->setVisible(isBusy() || chosen || offersCancelWithoutPicture());
    m_start->setVisible(chosen && !isBusy());
    m_start->setText(m_error.isEmpty() ? QStringLiteral("开始识别") : QStringLiteral("重试"));
}

QCoro::Task<> ScreenshotRecognizeDialog::pickImage()
{
    // An open file picker is no busy state and shows no spinner, so it has its own flag; a second
    // click while it is open opens no other.
    if (m_pickerOpen || isBusy())
        co_return;
    QPointer guard(this);
    m_pickerOpen = true;
    QCoro::Task<std::optional<QString>> picking
        = FilePicker::pickFile(this, m_picking.title, m_picking.filter, m_picking.objectName);
    const std::optional<QString> path = co_await std::move(picking);
    if (!guard)
        co_return;
    m_pickerOpen = false;
    // A picker closed without a choice changes nothing, nor does a path that arrives after the
    // dialog was closed.
    if (isVisible() && path && !path->isEmpty())
        picked(*path);
}

// Checking, decoding and scaling an 8000 x 8000 screenshot takes seconds, which held the window: a
// worker of the pictures' pool does it. A dialog closed meanwhile takes nothing and sends nothing, and
// its read, while still queued or waiting for memory, is given up.
QCoro::Task<> ScreenshotRecognizeDialog::takePicture(QString path, ScreenshotPicture::Rules rules)
{
    if (isBusy())
        co_return;
    // Set before the first wait, so a second call made meanwhile returns at the check above.
    m_reading = true;
    m_error.clear();
    refresh();
    QPointer guard(this);
    // The worker gets its own copies of the path, the rules and the stop, and reads no member of
    // the dialog.
    QFuture<ScreenshotPicture::Reading> reading
        = QtConcurrent::run(&WorkerPools::pictures(), &ScreenshotPicture::read, path, rules, pictureStop());
    co_await EndsAtExit::finished(reading);
    if (!guard || !isVisible())
        co_return;
    // Has to be cleared before runRecognition() below, which returns at once while isBusy() holds.
    m_reading = false;
    ScreenshotPicture::Reading read = reading.result();
    if (read.refusal) {
        // Bytes of a picture taken earlier must not remain once no picture is chosen.
        m_pictureBytes.clear();
        refuse(*read.refusal);
        co_return;
    }
    m_pictureBytes = std::move(read.bytes);
    m_previewPicture->setPixmap(QPixmap::fromImage(read.preview));
    // Set even when the bytes are empty, as for an unreadable file the rules let through: the path
    // alone decides that a picture is chosen.
    m_picture = path;
    refresh();
    // Its own refresh() follows the one above within the same turn, so the spinner stays and the
    // preview is there for a failure to return to.
    runRecognition();
}

PictureMemory::Stop ScreenshotRecognizeDialog::pictureStop()
{
    const PictureMemory::Stop stop = PictureMemory::Stop::whenGone(this);
    // The dialog finishes before it is destroyed, so the stop is also given at that earlier
    // moment.
    connect(this, &QDialog::finished, this, [stop] { stop.stop(); });
    return stop;
}

QCoro::Task<> ScreenshotRecognizeDialog::runRecognition()
{
    if (m_picture.isEmpty() || isBusy())
        co_return;
    m_busy = true;
    m_error.clear();
    refresh();
    QPointer guard(this);
    const auto cancel = std::make_shared<RequestCancel>();
    // The connection ends with its receiver, so after a failure a retry makes a new RequestCancel
    // and closing the dialog cancels that one.
    connect(this, &QDialog::finished, cancel.get(), &RequestCancel::cancel);
    QCoro::Task<Outcome> sending = send(cancel);
    const Outcome outcome = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    // No failure means success, even with an empty reply. m_busy stays set while the dialog
    // closes, so nothing can be sent again.
    if (!outcome.failure) {
        pop(outcome.reply);
        co_return;
    }
    // m_picture is untouched, so refresh() shows the preview with the message and the start button
    // reads "重试".
    m_busy = false;
    m_error = *outcome.failure;
    refresh();
}
