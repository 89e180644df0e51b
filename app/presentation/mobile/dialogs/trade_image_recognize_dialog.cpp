#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "core/network/request_cancel.h"
#include "core/platform/platform_paths.h"
#include "core/utils/image_size_guard.h"
#include "core/utils/image_upload_compressor.h"
#include "domain/entities/market_code.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/file_picker.h"
#include "shared/widgets/image_picker_view.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewHeight = 260;
constexpr int kPanelMargin = 20;
constexpr int kHighlightMsecs = 150;

enum View { PickerView, PreviewView, BusyView };

const QString kFundSuffix = QStringLiteral(".OF");

// The picture at the preview's height (narrower when it is very wide), with rounded corners.
// Read as the upload reads it: a pipe or a device named like a picture is not even opened for long.
QPixmap previewOf(const QString &path, int maxWidth)
{
    const std::optional<QByteArray> bytes
        = PlatformPaths::readRegularFile(path, ImageUploadCompressor::maxFileBytes);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QImage scaled = image.scaled(maxWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap rounded(scaled.size());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rounded.rect()), 8, 8);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, scaled);
    return rounded;
}

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString().trimmed();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

QString withoutFundSuffix(QString code)
{
    return code.remove(kFundSuffix).trimmed();
}

} // namespace

struct TradeImageRecognizeDialog::CodeCheck
{
    QJsonObject reply;
    // Why the screenshot is refused; empty when it is taken.
    QString refusal;
};

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forFundTrades(QWidget *context,
                                                                                 const ApiService &api)
{
    return open(context, api, Target{Target::Kind::Funds, 0, QString(), QString()});
}

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forStock(QWidget *context, const ApiService &api,
                                                                            const QString &stockCode,
                                                                            const QString &stockName)
{
    return open(context, api, Target{Target::Kind::Stock, 0, stockCode, stockName});
}

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forFund(QWidget *context, const ApiService &api,
                                                                           qint64 accountId,
                                                                           const QString &fundCode,
                                                                           const QString &fundName)
{
    return open(context, api, Target{Target::Kind::SingleFund, accountId, fundCode, fundName});
}

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::open(QWidget *context, const ApiService &api,
                                                                        Target target)
{
    auto *dialog = new TradeImageRecognizeDialog(context, api, std::move(target));
    QCoro::Task<QVariant> showing = dialog->showForResult();
    const QVariant reply = co_await std::move(showing);
    if (!reply.isValid())
        co_return std::nullopt;
    co_return reply.toJsonObject();
}

TradeImageRecognizeDialog::TradeImageRecognizeDialog(QWidget *context, ApiService api, Target target)
    : OverlayDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .inset = 40, .fill = true,
                              .barrierDismissible = false}),
      m_api(std::move(api)),
      m_target(std::move(target))
{
    setObjectName(QStringLiteral("TradeImageRecognizeDialog"));
    setPanel(buildPanel());
    ImportDialogParts::withoutDefaultButtons(panel());
    refresh();
}

QString TradeImageRecognizeDialog::title() const
{
    if (m_target.kind == Target::Kind::Funds)
        return QStringLiteral("AI 识别基金交易记录");
    return m_target.name + QStringLiteral(" 交易记录识别");
}

int TradeImageRecognizeDialog::accountType() const
{
    return m_target.kind == Target::Kind::Stock ? stockScreenshotAccountType : fundAccountType;
}

QWidget *TradeImageRecognizeDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("recognizePanel"));
    panel->setStyleSheet(QStringLiteral("#recognizePanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPanelMargin, 16, kPanelMargin, 16);
    layout->setSpacing(12);
    layout->addWidget(buildTitleRow());
    layout->addWidget(Divider::horizontal());
    m_views = new QStackedWidget;
    m_views->insertWidget(PickerView, buildPickerView());
    m_views->insertWidget(PreviewView, buildPreviewView());
    m_views->insertWidget(BusyView, buildBusyView());
    layout->addWidget(m_views, 1);
    layout->addWidget(buildFooter());
    return panel;
}

QWidget *TradeImageRecognizeDialog::buildTitleRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = TextLabel::plain();
    icon->setPixmap(ImportIcons::pixmap(ImportIcons::Shape::Camera, AppTheme::accent(), 22));
    layout->addWidget(icon);
    auto *heading = new ElidedLabel(title());
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    layout->addWidget(heading, 1);
    QPushButton *close = ImportDialogParts::closeButton();
    close->setToolTip(QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, [this] { pop(); });
    layout->addWidget(close);
    return row;
}

QWidget *TradeImageRecognizeDialog::buildPickerView()
{
    m_pickerError = ImportDialogParts::errorBox(QStringLiteral("pickerError"));
    auto *view = new ImagePickerView(
        {.text = QStringLiteral("将交易记录截图拖入此处，或点击选择"),
         .hoverText = QStringLiteral("松开导入图片"),
         .hint = QStringLiteral("支持 PNG / JPG / WebP，单张"),
         .icon = ImportIcons::pixmap(ImportIcons::Shape::Image, AppTheme::secondaryText(), 48),
         .hoverIcon = ImportIcons::pixmap(ImportIcons::Shape::Drop, AppTheme::accent(), 48),
         .hintColour = AppTheme::secondaryText(),
         .hoverGround = AppTheme::accentTint(),
         .fadeMsecs = kHighlightMsecs},
        m_pickerError);
    connect(view, &ImagePickerView::clicked, this, [this] { pickImage(); });
    connect(view, &ImagePickerView::dropped, this, &TradeImageRecognizeDialog::onDropped);
    return view;
}

QWidget *TradeImageRecognizeDialog::buildPreviewView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_preview = TextLabel::plain();
    m_preview->setObjectName(QStringLiteral("imagePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedHeight(kPreviewHeight);
    m_previewError = ImportDialogParts::errorBox(QStringLiteral("previewError"));
    layout->addWidget(m_preview);
    layout->addWidget(m_previewError);
    layout->addStretch();
    return view;
}

QWidget *TradeImageRecognizeDialog::buildBusyView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("busyView"));
    auto *layout = new QVBoxLayout(view);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(new Spinner(view, 40), 0, Qt::AlignHCenter);
    QLabel *busy = TextLabel::create(QStringLiteral("AI 正在识别交易记录..."), AppTheme::TextStyle::BodyLarge);
    busy->setAlignment(Qt::AlignCenter);
    QLabel *note = TextLabel::coloured(QStringLiteral("通常需要 10-30 秒"), AppTheme::TextStyle::Caption,
                                       AppTheme::secondaryText());
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(busy);
    layout->addWidget(note);
    layout->addStretch();
    return view;
}

QWidget *TradeImageRecognizeDialog::buildFooter()
{
    m_footer = new QWidget;
    auto *layout = new QHBoxLayout(m_footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    auto *cancel = new PlatformButton(QStringLiteral("取消"), [this] { pop(); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_start = new PlatformButton(QStringLiteral("开始识别"), [this] { recognize(); }, true);
    m_start->setObjectName(QStringLiteral("startButton"));
    layout->addWidget(cancel);
    layout->addWidget(m_start);
    return m_footer;
}

void TradeImageRecognizeDialog::refresh()
{
    const bool chosen = !m_imagePath.isEmpty();
    ImportDialogParts::setError(m_pickerError, m_error);
    ImportDialogParts::setError(m_previewError, m_error);
    if (m_busy)
        m_views->setCurrentIndex(BusyView);
    else
        m_views->setCurrentIndex(chosen ? PreviewView : PickerView);
    // The fund-trades dialog offers "取消" before a picture is chosen; the others only the close button.
    // Every one offers it while it recognizes.
    m_footer->setVisible(m_busy || chosen || m_target.kind == Target::Kind::Funds);
    m_start->setVisible(chosen && !m_busy);
    m_start->setText(m_error.isEmpty() ? QStringLiteral("开始识别") : QStringLiteral("重试"));
}

// A dropped file is taken as it is: the user chose it deliberately, and the server says what it cannot read.
void TradeImageRecognizeDialog::onDropped(const QStringList &paths)
{
    if (m_busy || paths.isEmpty() || paths.constFirst().isEmpty())
        return;
    take(paths.constFirst());
}

void TradeImageRecognizeDialog::take(const QString &path)
{
    m_imagePath = path;
    m_error.clear();
    m_preview->setPixmap(previewOf(path, dialogWidth - 2 * kPanelMargin));
    refresh();
    recognize();
}

// An empty message would leave the failure unseen and the button reading "开始识别".
void TradeImageRecognizeDialog::fail(const QString &message)
{
    m_busy = false;
    m_error = message.trimmed().isEmpty() ? QStringLiteral("AI 识别失败") : message;
    refresh();
}

QCoro::Task<> TradeImageRecognizeDialog::pickImage()
{
    if (m_busy)
        co_return;
    QPointer guard(this);
    QCoro::Task<std::optional<QString>> picking = FilePicker::pickFile(
        this, QStringLiteral("选择交易记录截图"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp)"));
    const std::optional<QString> path = co_await std::move(picking);
    if (!guard || !isVisible() || !path || path->isEmpty())
        co_return;
    if (const std::optional<QString> refusal = ImageSizeGuard::check(*path)) {
        m_error = *refusal;
        refresh();
        co_return;
    }
    take(*path);
}

QCoro::Task<> TradeImageRecognizeDialog::recognize()
{
    if (m_imagePath.isEmpty() || m_busy)
        co_return;
    m_busy = true;
    m_error.clear();
    refresh();
    QPointer guard(this);
    QCoro::Task<UploadImage> reading = ImageUploadCompressor::compressForUpload(m_imagePath);
    const UploadImage image = co_await std::move(reading);
    if (!guard || !isVisible())
        co_return;
    if (image.bytes.isEmpty()) {
        fail(QStringLiteral("读取图片失败"));
        co_return;
    }
    // Closing the dialog meanwhile ends the request.
    const auto cancel = std::make_shared<RequestCancel>();
    connect(this, &QDialog::finished, cancel.get(), &RequestCancel::cancel);
    QCoro::Task<ApiResult<QJsonObject>> sending = m_api.recognizeTradeFromImage(
        accountType(), QString::fromLatin1(image.bytes.toBase64()), image.imageType, cancel);
    const ApiResult<QJsonObject> reply = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    if (!reply) {
        fail(ImportDialogParts::failureText(reply.error().message()));
        co_return;
    }
    QCoro::Task<CodeCheck> checking = checkCode(*reply);
    const CodeCheck checked = co_await std::move(checking);
    if (!guard || !isVisible())
        co_return;
    if (!checked.refusal.isEmpty()) {
        fail(checked.refusal);
        co_return;
    }
    pop(QVariant(checked.reply));
}

// Codes are compared without their market marks: the page may hold "sh600036" for the "600036" that
// the screenshot shows, which is the page's own stock.
QCoro::Task<TradeImageRecognizeDialog::CodeCheck> TradeImageRecognizeDialog::checkCode(QJsonObject reply) const
{
    if (m_target.kind == Target::Kind::Funds)
        co_return CodeCheck{std::move(reply), {}};
    if (m_target.kind == Target::Kind::SingleFund) {
        QCoro::Task<CodeCheck> checking = checkFundCode(std::move(reply));
        co_return co_await std::move(checking);
    }
    QString recognised = textOf(reply.value(QStringLiteral("stockCode")));
    if (!reply.contains(QStringLiteral("stockCode")) || reply.value(QStringLiteral("stockCode")).isNull())
        recognised = textOf(reply.value(QStringLiteral("fundCode")));
    if (recognised.isEmpty() || MarketCode::bare(recognised) == MarketCode::bare(m_target.code))
        co_return CodeCheck{std::move(reply), {}};
    co_return CodeCheck{{}, QStringLiteral("非该股票（识别到代码 ") + recognised +
                                QStringLiteral("），请上传本股票交易记录截图")};
}

// A code the fund search does not know is a misreading of the screenshot, not another fund; so is
// every code when the search fails.
QCoro::Task<TradeImageRecognizeDialog::CodeCheck> TradeImageRecognizeDialog::checkFundCode(QJsonObject reply) const
{
    const QString recognised = textOf(reply.value(QStringLiteral("fundCode")));
    if (recognised.isEmpty() || recognised == withoutFundSuffix(m_target.code))
        co_return CodeCheck{std::move(reply), {}};
    QCoro::Task<ApiResult<QList<StockSearchResult>>> searching = m_api.searchFund(m_target.accountId, recognised);
    const ApiResult<QList<StockSearchResult>> hits = co_await std::move(searching);
    if (hits) {
        for (const StockSearchResult &hit : *hits) {
            if (withoutFundSuffix(hit.stockCode) == recognised)
                co_return CodeCheck{{}, QStringLiteral("非该基金（识别到代码 ") + recognised +
                                            QStringLiteral("），请上传本基金交易记录截图")};
        }
    }
    reply.insert(QStringLiteral("fundCode"), QString());
    co_return CodeCheck{std::move(reply), {}};
}
