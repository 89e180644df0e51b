#include "features/fund/presentation/snapshot/fund_image_recognize_sub_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/network/request_cancel.h"
#include "core/utils/image_size_guard.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/image_picker_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// An off-exchange fund account, as the recognition service knows it.
constexpr int kFundAccountType = 6;

enum View { PickerView, PreviewView, RecognizingView };

QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> FundImageRecognizeSubDialog::recognize(QWidget *context, ApiService api)
{
    auto *dialog = new FundImageRecognizeSubDialog(context, std::move(api));
    const QVariant reply = co_await dialog->showForResult();
    if (!reply.isValid())
        co_return std::nullopt;
    co_return reply.toJsonObject();
}

FundImageRecognizeSubDialog::FundImageRecognizeSubDialog(QWidget *context, ApiService api)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true,
                              .barrierDismissible = false}),
      m_api(std::move(api))
{
    setObjectName(QStringLiteral("FundImageRecognizeSubDialog"));
    QWidget *panel = FundDialogParts::roundedPanel(QStringLiteral("recognizePanel"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto *titleLine = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleLine);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Image, AppTheme::deepBlue(), 20));
    QLabel *title = TextLabel::create(QStringLiteral("AI 识别基金图片"), AppTheme::TextStyle::BodyStrong);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleLayout->addWidget(FundDialogParts::titleBar(title, this), 1);
    layout->addWidget(titleLine);
    layout->addWidget(Divider::horizontal());

    m_views = new QStackedWidget;
    m_views->insertWidget(PickerView, buildPickerView());
    m_views->insertWidget(PreviewView, buildPreviewView());
    m_views->insertWidget(RecognizingView, buildRecognizingView());
    layout->addWidget(m_views, 1);

    auto *buttonRow = new QWidget;
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    QPushButton *cancel = DialogPanel::textButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, [this] { pop(); });
    buttons->addWidget(cancel);
    m_start = new QPushButton(QStringLiteral("开始识别"));
    m_start->setObjectName(QStringLiteral("startButton"));
    DialogPanel::styleFilled(m_start);
    connect(m_start, &QPushButton::clicked, this, [this] { run(); });
    buttons->addWidget(m_start);
    layout->addWidget(buttonRow);
    setPanel(panel);
    showView();
}

QString FundImageRecognizeSubDialog::imageTypeOf(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("png");
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("webp");
    return QStringLiteral("jpeg");
}

std::optional<QString> FundImageRecognizeSubDialog::formatRefusal(const QString &path)
{
    static const QStringList accepted{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("webp")};
    const QString extension = extensionOf(path);
    if (accepted.contains(extension))
        return std::nullopt;
    return QStringLiteral("不支持的图片格式 .") + extension + QStringLiteral("，请使用 PNG / JPG / WebP");
}

QWidget *FundImageRecognizeSubDialog::buildPickerView()
{
    // A refused drop is told here as well, so that the user knows why nothing happened.
    m_pickerError = TextLabel::plain();
    m_pickerError->setObjectName(QStringLiteral("pickerError"));
    auto *view = new ImagePickerView(
        {.text = QStringLiteral("点击选择或拖动基金持仓截图到这里"),
         .hoverText = QStringLiteral("松开鼠标即可识别"),
         .hint = QStringLiteral("支持 PNG / JPG / WebP"),
         .icon = FundScreenIcons::pixmap(FundScreenIcons::Shape::Image, AppTheme::deepBlue(), 48),
         .hoverIcon = FundScreenIcons::pixmap(FundScreenIcons::Shape::Image, AppTheme::accent(), 48),
         .textStyle = AppTheme::TextStyle::Body,
         .hintColour = AppTheme::secondaryText(),
         .hintWhileHovering = false,
         .radius = 12,
         .hoverGround = AppTheme::infoBackground()},
        FundDialogParts::errorBox(m_pickerError));
    connect(view, &ImagePickerView::clicked, this, [this] { pickImage(); });
    connect(view, &ImagePickerView::dropped, this, &FundImageRecognizeSubDialog::handleDroppedFiles);
    return view;
}

QWidget *FundImageRecognizeSubDialog::buildPreviewView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = TextLabel::plain();
    m_preview->setObjectName(QStringLiteral("imagePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(1, 1);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *other = new QPushButton(QStringLiteral("换一张"), m_preview);
    other->setObjectName(QStringLiteral("otherImageButton"));
    other->setCursor(Qt::PointingHandCursor);
    other->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px;"
                                        " padding: 2px 10px; }")
                             .arg(AppTheme::css(AppTheme::toastBackground()), AppTheme::css(AppTheme::onAccent())));
    connect(other, &QPushButton::clicked, this, [this] { pickImage(); });
    auto *previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(8, 8, 8, 8);
    previewLayout->addWidget(other, 0, Qt::AlignRight | Qt::AlignTop);
    previewLayout->addStretch(1);
    layout->addWidget(m_preview, 1);
    m_previewError = TextLabel::plain();
    m_previewError->setObjectName(QStringLiteral("previewError"));
    m_previewErrorBox = FundDialogParts::errorBox(m_previewError);
    layout->addWidget(m_previewErrorBox);
    return view;
}

QWidget *FundImageRecognizeSubDialog::buildRecognizingView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(new Spinner(nullptr, 36), 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::create(QStringLiteral("AI 正在识别中..."), AppTheme::TextStyle::Body), 0,
                      Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("通常需要 10-30 秒"), AppTheme::TextStyle::Caption,
                                          AppTheme::secondaryText()),
                      0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}

void FundImageRecognizeSubDialog::handleDroppedFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const QString path = paths.constFirst();
    if (path.isEmpty())
        return;
    if (const std::optional<QString> refusal = formatRefusal(path)) {
        setError(*refusal);
        return;
    }
    choose(path);
}

// The picture is read once, within the size guard's bounds, for the preview and every recognition:
// a pipe or a device named like a picture is refused before anything of it is read.
void FundImageRecognizeSubDialog::choose(const QString &path)
{
    if (path.isEmpty() || m_recognizing)
        return;
    const std::expected<QByteArray, QString> bytes = ImageSizeGuard::readChecked(path);
    if (!bytes) {
        m_image.clear();
        m_imageBytes.clear();
        setError(bytes.error());
        return;
    }
    m_image = path;
    m_imageBytes = *bytes;
    QPixmap preview;
    preview.loadFromData(m_imageBytes);
    m_preview->setPixmap(preview.scaled(QSize(dialogWidth - 40, dialogHeight - 160), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    setError(QString());
    run();
}

QCoro::Task<> FundImageRecognizeSubDialog::pickImage()
{
    QPointer self(this);
    QCoro::Task<std::optional<QString>> picking
        = FilePicker::pickFile(this, QStringLiteral("选择基金持仓截图"),
                               QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp *.PNG *.JPG *.JPEG *.WEBP)"),
                               QStringLiteral("recognizeFileDialog"));
    const std::optional<QString> path = co_await std::move(picking);
    if (!self || !path)
        co_return;
    choose(*path);
}

QCoro::Task<> FundImageRecognizeSubDialog::run()
{
    if (m_image.isEmpty() || m_recognizing)
        co_return;
    m_recognizing = true;
    m_error.clear();
    showView();
    QPointer guard(this);
    const QString image = QString::fromLatin1(m_imageBytes.toBase64());
    // "取消" and Escape close the dialog also while the picture is recognized, and end its request.
    const auto cancel = std::make_shared<RequestCancel>();
    connect(this, &QDialog::finished, cancel.get(), &RequestCancel::cancel);
    const ApiResult<QJsonObject> reply = co_await m_api.recognizePositionFromImage(
        kFundAccountType, QStringLiteral("¥"), image, imageTypeOf(m_image), cancel);
    if (!guard)
        co_return;
    if (reply) {
        pop(QVariant(*reply));
        co_return;
    }
    m_recognizing = false;
    setError(reply.error().message());
}

void FundImageRecognizeSubDialog::setError(const QString &error)
{
    m_error = error;
    showView();
}

void FundImageRecognizeSubDialog::showView()
{
    m_views->setCurrentIndex(m_recognizing ? RecognizingView : m_image.isEmpty() ? PickerView : PreviewView);
    m_pickerError->setText(m_error);
    m_pickerError->parentWidget()->setVisible(!m_error.isEmpty());
    m_previewError->setText(m_error);
    m_previewErrorBox->setVisible(!m_error.isEmpty());
    m_start->setVisible(!m_image.isEmpty() && !m_recognizing);
    m_start->setText(m_error.isEmpty() ? QStringLiteral("开始识别") : QStringLiteral("重试"));
}
