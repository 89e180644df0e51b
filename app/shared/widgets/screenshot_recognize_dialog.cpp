#include "shared/widgets/screenshot_recognize_dialog.h"

#include "core/network/request_cancel.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/second_click_guard.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

enum RecognizeView { PickerView, PreviewView, BusyView };

QWidget *plainRecognizePanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("recognizePanel"));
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
    m_views->insertWidget(BusyView, buildBusyView(parts.busy));
    layout->addWidget(m_views, 1);
    layout->addWidget(buildFoot(parts.cancel, parts.start));
    m_pickerMessage = parts.pickerMessage;
    m_previewMessage = parts.previewMessage;
    setPanel(panel);
    refresh();
}

QWidget *ScreenshotRecognizeDialog::buildBusyView(const BusyLook &look) const
{
    auto *view = new QWidget;
    view->setObjectName(look.objectName);
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new Spinner(view, look.spinnerSize), 0, Qt::AlignHCenter);
    QLabel *busy = TextLabel::create(look.text, look.textStyle);
    busy->setAlignment(Qt::AlignCenter);
    QLabel *note = TextLabel::create(QStringLiteral("通常需要 10-30 秒"), AppTheme::TextStyle::Caption);
    if (look.noteColour.isValid())
        TextLabel::setColour(note, look.noteColour);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(busy);
    layout->addWidget(note);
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

void ScreenshotRecognizeDialog::choosePicture(const QString &path)
{
    m_picture = path;
    m_error.clear();
    refresh();
}

void ScreenshotRecognizeDialog::refuse(const QString &text)
{
    m_picture.clear();
    m_error = text;
    refresh();
}

void ScreenshotRecognizeDialog::refresh()
{
    const bool chosen = !m_picture.isEmpty();
    showRecognizeMessage(m_pickerMessage.text, m_pickerMessage.box, m_error);
    showRecognizeMessage(m_previewMessage.text, m_previewMessage.box, m_error);
    if (m_busy)
        m_views->setCurrentIndex(BusyView);
    else
        m_views->setCurrentIndex(chosen ? PreviewView : PickerView);
    m_foot->setVisible(m_busy || chosen || offersCancelWithoutPicture());
    m_start->setVisible(chosen && !m_busy);
    m_start->setText(m_error.isEmpty() ? QStringLiteral("开始识别") : QStringLiteral("重试"));
}

QCoro::Task<> ScreenshotRecognizeDialog::pickImage()
{
    if (m_pickerOpen || m_busy)
        co_return;
    QPointer guard(this);
    m_pickerOpen = true;
    QCoro::Task<std::optional<QString>> picking
        = FilePicker::pickFile(this, m_picking.title, m_picking.filter, m_picking.objectName);
    const std::optional<QString> path = co_await std::move(picking);
    if (!guard)
        co_return;
    m_pickerOpen = false;
    if (isVisible() && path && !path->isEmpty())
        picked(*path);
}

QCoro::Task<> ScreenshotRecognizeDialog::runRecognition()
{
    if (m_picture.isEmpty() || m_busy)
        co_return;
    m_busy = true;
    m_error.clear();
    refresh();
    QPointer guard(this);
    const auto cancel = std::make_shared<RequestCancel>();
    connect(this, &QDialog::finished, cancel.get(), &RequestCancel::cancel);
    QCoro::Task<Outcome> sending = send(cancel);
    const Outcome outcome = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    if (!outcome.failure) {
        pop(outcome.reply);
        co_return;
    }
    m_busy = false;
    m_error = *outcome.failure;
    refresh();
}
