#include "app_simple/widgets/holdings_recognize_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "app_simple/widgets/recognized_holdings.h"
#include "core/network/request_cancel.h"
#include "core/utils/image_size_guard.h"
#include "core/utils/image_upload_compressor.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/image_picker_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewMaxHeight = 260;
const QStringList kImageTypes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                              QStringLiteral("webp")};

enum View { PickerView, PreviewView, RecognizingView };

QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

QLabel *aiMark()
{
    QLabel *mark = TextLabel::styled(QStringLiteral("AI"),
                                     QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                                                    " padding: 1px 6px; font-weight: 600; font-size: 12px; }")
                                         .arg(AppTheme::css(AppTheme::onAccent()),
                                              AppTheme::css(AppTheme::accent())));
    mark->setObjectName(QStringLiteral("aiMark"));
    return mark;
}

QString timedOutText()
{
    return QStringLiteral("识别超时（超过 180 秒仍未完成），请稍后重试或换一张更清晰的截图");
}

} // namespace

HoldingsRecognizeDialog::HoldingsRecognizeDialog(ApiService api, int accountType, QString currencySymbol,
                                                 QWidget *context)
    : OverlayDialog(context, {.maxWidth = 520, .maxHeight = 480, .barrierDismissible = false}),
      m_api(std::move(api)),
      m_accountType(accountType),
      m_currencySymbol(std::move(currencySymbol))
{
    setObjectName(QStringLiteral("HoldingsRecognizeDialog"));
    setPanel(buildPanel());
    ImportDialogParts::withoutDefaultButtons(panel());
    refresh();
}

QCoro::Task<std::optional<RecognizedHoldings>>
HoldingsRecognizeDialog::recognize(ApiService api, int accountType, QString currencySymbol, QWidget *context)
{
    auto *dialog = new HoldingsRecognizeDialog(std::move(api), accountType, std::move(currencySymbol), context);
    const QVariant result = co_await dialog->showForResult();
    if (!result.canConvert<RecognizedHoldings>())
        co_return std::nullopt;
    co_return result.value<RecognizedHoldings>();
}

std::optional<QString> HoldingsRecognizeDialog::unsupportedType(const QString &path)
{
    const QString extension = extensionOf(path);
    if (kImageTypes.contains(extension))
        return std::nullopt;
    return QStringLiteral("不支持的图片格式 .") + extension + QStringLiteral("，请使用 PNG / JPG / WebP");
}

QWidget *HoldingsRecognizeDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("recognizePanel"));
    panel->setStyleSheet(QStringLiteral("#recognizePanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);

    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(aiMark());
    title->addWidget(TextLabel::create(QStringLiteral("AI 识别持仓图片"), AppTheme::TextStyle::Subtitle));
    title->addStretch();
    layout->addLayout(title);

    m_views = new QStackedWidget;
    m_views->addWidget(buildPickerView());
    m_views->addWidget(buildPreviewView());
    m_views->addWidget(buildRecognizingView());
    layout->addWidget(m_views, 1);

    auto *actionRow = new QWidget;
    auto *actions = new QHBoxLayout(actionRow);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch();
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { reject(); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_retry = new PlatformButton(QStringLiteral("重试"), [this] { recognizeImage(); }, true);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    actions->addWidget(cancel);
    actions->addWidget(m_retry);
    layout->addWidget(actionRow);
    return panel;
}

QWidget *HoldingsRecognizeDialog::buildPickerView()
{
    m_pickerError = ImportDialogParts::errorBox(QStringLiteral("pickerError"));
    auto *view = new ImagePickerView(
        {.text = QStringLiteral("点击选择或拖动持仓截图到这里"),
         .hoverText = QStringLiteral("松开鼠标即可识别"),
         .hint = QStringLiteral("支持 PNG / JPG / WebP"),
         .icon = ImportIcons::pixmap(ImportIcons::Shape::Image, AppTheme::secondaryText(), 48),
         .hoverIcon = ImportIcons::pixmap(ImportIcons::Shape::Drop, AppTheme::accent(), 48),
         .dashed = true,
         .hoverGround = AppTheme::hoverBackground()},
        m_pickerError);
    connect(view, &ImagePickerView::clicked, this, [this] { pickImage(); });
    connect(view, &ImagePickerView::dropped, this, &HoldingsRecognizeDialog::onDropped);
    return view;
}

QWidget *HoldingsRecognizeDialog::buildPreviewView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_preview = TextLabel::plain();
    m_preview->setObjectName(QStringLiteral("imagePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumHeight(120);
    auto *change = new QPushButton(QStringLiteral("换一张"));
    change->setObjectName(QStringLiteral("changeImageButton"));
    change->setCursor(Qt::PointingHandCursor);
    QColor ground = AppTheme::toastBackground();
    ground.setAlpha(200);
    change->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                         " border-radius: 4px; padding: 3px 10px; font-size: 12px; }")
                              .arg(AppTheme::css(AppTheme::onAccent()), AppTheme::css(ground)));
    connect(change, &QPushButton::clicked, this, [this] { pickImage(); });
    auto *frame = new QGridLayout;
    frame->addWidget(m_preview, 0, 0);
    frame->addWidget(change, 0, 0, Qt::AlignTop | Qt::AlignRight);

    m_previewError = ImportDialogParts::errorBox(QStringLiteral("previewError"));
    layout->addLayout(frame, 1);
    layout->addWidget(m_previewError);
    return view;
}

QWidget *HoldingsRecognizeDialog::buildRecognizingView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("recognizingView"));
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(12);
    layout->addStretch();
    auto *spinner = new Spinner(view, 40);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    QLabel *busy = TextLabel::create(QStringLiteral("AI 正在识别中..."), AppTheme::TextStyle::BodyLarge);
    busy->setAlignment(Qt::AlignCenter);
    QLabel *note = TextLabel::create(QStringLiteral("通常需要 10-30 秒"), AppTheme::TextStyle::Caption);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(busy);
    layout->addWidget(note);
    layout->addStretch();
    return view;
}

void HoldingsRecognizeDialog::refresh()
{
    ImportDialogParts::setError(m_pickerError, m_error);
    ImportDialogParts::setError(m_previewError, m_error);
    if (m_recognizing)
        m_views->setCurrentIndex(RecognizingView);
    else
        m_views->setCurrentIndex(m_imagePath ? PreviewView : PickerView);
    m_retry->setVisible(m_imagePath && !m_error.isEmpty());
}

void HoldingsRecognizeDialog::setError(const QString &text)
{
    m_error = text;
    refresh();
}

QCoro::Task<> HoldingsRecognizeDialog::pickImage()
{
    if (m_picking || m_recognizing)
        co_return;
    QPointer guard(this);
    m_picking = true;
    const std::optional<QString> path = co_await FilePicker::pickFile(
        this, QStringLiteral("选择持仓截图"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp)"));
    if (!guard)
        co_return;
    m_picking = false;
    if (path)
        choose(*path);
}

void HoldingsRecognizeDialog::onDropped(const QStringList &paths)
{
    if (m_recognizing || m_views->currentIndex() != PickerView || paths.isEmpty() || paths.first().isEmpty())
        return;
    choose(paths.first());
}

// A picture is refused, before anything of it is read, when its type is not taken, it is too large
// or it is no regular file; the picker then shows the message. It is read once, for the preview and
// every recognition of it.
void HoldingsRecognizeDialog::choose(const QString &path)
{
    const std::optional<QString> wrongType = unsupportedType(path);
    const std::expected<QByteArray, QString> bytes
        = wrongType ? std::unexpected(*wrongType) : ImageSizeGuard::readChecked(path);
    if (!bytes) {
        m_imagePath.reset();
        setError(bytes.error());
        return;
    }
    m_imagePath = path;
    m_imageBytes = *bytes;
    m_error.clear();
    QBuffer buffer(&m_imageBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    m_preview->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image.scaled(472, kPreviewMaxHeight,
                                                                          Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
    refresh();
    recognizeImage();
}

QCoro::Task<> HoldingsRecognizeDialog::recognizeImage()
{
    if (!m_imagePath || m_recognizing)
        co_return;
    const QString path = *m_imagePath;
    m_recognizing = true;
    m_error.clear();
    refresh();

    const QString image = QString::fromLatin1(m_imageBytes.toBase64());
    QPointer guard(this);
    // "取消" and Escape close the dialog also while the picture is recognized, and end its request.
    const auto cancel = std::make_shared<RequestCancel>();
    connect(this, &QDialog::finished, cancel.get(), &RequestCancel::cancel);
    const ApiResult<QJsonObject> reply = co_await m_api.recognizePositionFromImage(
        m_accountType, m_currencySymbol, image, ImageUploadCompressor::typeByName(path), cancel);
    if (!guard)
        co_return;
    m_recognizing = false;
    if (!reply) {
        setError(reply.error().kind() == ApiError::Kind::Timeout
                     ? timedOutText()
                     : ImportDialogParts::failureText(reply.error().message()));
        co_return;
    }
    pop(QVariant::fromValue(RecognizedHoldings::fromReply(*reply)));
}
