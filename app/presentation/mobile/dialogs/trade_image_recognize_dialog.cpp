/*
 * Takes one trade screenshot through choice, preview, upload and code check, and gives the reply's
 * JSON to the awaiting caller. The three entry points differ only in the Target they build, which
 * later decides the title, the account type sent and the check applied to the recognised code.
 * picked() and dropped() both lead to take(); send() compresses the picture, asks for the
 * recognition and passes the reply through checkCode(). Failures found on the way travel as text
 * in the Outcome. The dialog can close during the compression or the request, so send() looks
 * again after each of them.
 */
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"

#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "core/utils/image_upload_compressor.h"
#include "domain/entities/market_code.h"
#include "presentation/mobile/rules/fund_code_check.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_stop.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Used for the label's height and for the picture's bounds in take(), which have to agree.
constexpr int kPreviewHeight = 260;
constexpr int kPanelMargin = 20;
constexpr int kPreviewCornerRadius = 8;
constexpr int kHighlightMsecs = 150;

} // namespace

// Result of a code check. With a refusal the reply is left empty, so the refusal has to be tested
// first.
struct TradeImageRecognizeDialog::CodeCheck
{
    QJsonObject reply;
    // Why the screenshot is refused; empty when it is taken.
    QString refusal;
};

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forFundTrades(QWidget *context,
                                                                                 const ApiService &api)
{
    // The zero account and the empty code and name are never read: the Funds kind has a fixed
    // title and skips the code check.
    return open(context, api, Target{Target::Kind::Funds, 0, QString(), QString()});
}

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forStock(QWidget *context, const ApiService &api,
                                                                            const QString &stockCode,
                                                                            const QString &stockName)
{
    // The account stays 0 because a stock's code is compared locally; only the fund search needs
    // an account.
    return open(context, api, Target{Target::Kind::Stock, 0, stockCode, stockName});
}

QCoro::Task<std::optional<QJsonObject>> TradeImageRecognizeDialog::forFund(QWidget *context, const ApiService &api,
                                                                           qint64 accountId,
                                                                           const QString &fundCode,
                                                                           const QString &fundName)
{
    return open(context, api, Target{Target::Kind::SingleFund, accountId, fundCode, fundName});
}

// `api` is a reference but is used only before the first suspension, when the dialog takes its own
// copy. An invalid QVariant means that the dialog closed without a reply and becomes nullopt,
// which keeps it distinct from a reply with an empty object.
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

// The base class is constructed before the members, so DialogStop::of() already has a dialog to
// work on when m_api is bound to its stop.
TradeImageRecognizeDialog::TradeImageRecognizeDialog(QWidget *context, ApiService api, Target target)
    : ScreenshotRecognizeDialog(
        context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .inset = 40, .fill = true},
        {QStringLiteral("选择交易记录截图"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp)")}),
      m_api(api.stoppedBy(DialogStop::of(*this))),
      m_target(std::move(target))
{
    setObjectName(QStringLiteral("TradeImageRecognizeDialog"));
    QLabel *pickerError = ImportDialogParts::errorBox(QStringLiteral("pickerError"));
    QLabel *previewError = ImportDialogParts::errorBox(QStringLiteral("previewError"));
    // The order matters: braced initialisers are evaluated from first to last, so
    // buildPreviewView() has set m_preview by the time `previewPicture` reads it. Each error label
    // goes both into its view and into the matching message field, so that view and base class
    // work on the same widget.
    setParts({.margins = QMargins(kPanelMargin, 16, kPanelMargin, 16),
              .titleRow = buildTitleRow(),
              .picker = buildPickerView(pickerError),
              .pickerMessage = {pickerError, pickerError},
              .preview = buildPreviewView(previewError),
              .previewPicture = m_preview,
              .previewMessage = {previewError, previewError},
              .busy = {.objectName = QStringLiteral("busyView"),
                       .text = QStringLiteral("AI 正在识别交易记录..."),
                       .noteColour = AppTheme::secondaryText()},
              .cancel = new PlatformButton(QStringLiteral("取消"), [this] { reject(); }),
              .start = new PlatformButton(
                  QStringLiteral("开始识别"), [this] { runRecognition(); }, true)});
    ImportDialogParts::withoutDefaultButtons(panel());
}

QString TradeImageRecognizeDialog::title() const
{
    if (m_target.kind == Target::Kind::Funds)
        return QStringLiteral("AI 识别基金交易记录");
    return m_target.name + QStringLiteral(" 交易记录识别");
}

// Both fund kinds send the fund type; only a stock's screenshot sends the other.
int TradeImageRecognizeDialog::accountType() const
{
    return m_target.kind == Target::Kind::Stock ? stockScreenshotAccountType : fundAccountType;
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
    // The heading takes all the spare width, so a long security name is shortened instead of
    // pushing the close button out of the row.
    layout->addWidget(heading, 1);
    QPushButton *close = ImportDialogParts::closeButton();
    close->setToolTip(QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(close);
    return row;
}

QWidget *TradeImageRecognizeDialog::buildPickerView(QLabel *message)
{
    // The idle and the hover icon share the size 48, so swapping them does not shift the text.
    return pickerView({.text = QStringLiteral("将交易记录截图拖入此处，或点击选择"),
                       .hoverText = QStringLiteral("松开导入图片"),
                       .hint = QStringLiteral("支持 PNG / JPG / WebP，单张"),
                       .icon = ImportIcons::pixmap(ImportIcons::Shape::Image, AppTheme::secondaryText(), 48),
                       .hoverIcon = ImportIcons::pixmap(ImportIcons::Shape::Drop, AppTheme::accent(), 48),
                       .hintColour = AppTheme::secondaryText(),
                       .hoverGround = AppTheme::accentTint(),
                       .fadeMsecs = kHighlightMsecs},
                      message);
}

// Also sets m_preview, which the constructor reads right after this call. The stretch at the end
// keeps picture and message at the top.
QWidget *TradeImageRecognizeDialog::buildPreviewView(QLabel *message)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_preview = previewLabel();
    m_preview->setFixedHeight(kPreviewHeight);
    layout->addWidget(m_preview);
    layout->addWidget(message);
    layout->addStretch();
    return view;
}

// A dropped file passes no size check: the user chose it deliberately.
void TradeImageRecognizeDialog::dropped(const QStringList &paths)
{
    // A drop during a running recognition is ignored, so the picture being sent is not exchanged.
    // Of several files only the first counts: with a.png and b.png, a.png is taken.
    if (isBusy() || paths.isEmpty() || paths.constFirst().isEmpty())
        return;
    take(paths.constFirst(), false);
}

// A picked picture over the size guard's limit is refused; a dropped one is not.
void TradeImageRecognizeDialog::picked(const QString &path)
{
    take(path, true);
}

// A file that reads as no picture is refused before anything is sent, however it came. One that cannot
// be read at all is taken: its recognition then fails with "读取图片失败". It is read as the upload reads
// it: a pipe or a device named like a picture is not even opened for long.
void TradeImageRecognizeDialog::take(const QString &path, bool sizeGuarded)
{
    // The preview is bounded by the panel's inner width: 520 less two margins of 20 gives 480, by
    // 260 high.
    takePicture(path, {.sizeGuarded = sizeGuarded,
                       .unreadableTaken = true,
                       .previewBounds = QSize(dialogWidth - 2 * kPanelMargin, kPreviewHeight),
                       .cornerRadius = kPreviewCornerRadius});
}

// An empty message would leave the failure unseen and the button reading "开始识别".
QCoro::Task<ScreenshotRecognizeDialog::Outcome>
TradeImageRecognizeDialog::send(std::shared_ptr<RequestCancel> cancel)
{
    // Only the test is trimmed, not the text: a message of blanks becomes "AI 识别失败", while any
    // other is passed on unchanged.
    const auto failed = [](const QString &message) {
        return Outcome{.failure = message.trimmed().isEmpty() ? QStringLiteral("AI 识别失败") : message};
    };
    QPointer guard(this);
    QCoro::Task<UploadImage> reading = ImageUploadCompressor::compressForUpload(picture(), pictureStop());
    const UploadImage image = co_await std::move(reading);
    // The guard is tested first, since isVisible() on a destroyed dialog would be invalid. The
    // empty Outcome carries neither reply nor failure, so a closed dialog reports nothing.
    if (!guard || !isVisible())
        co_return Outcome{};
    // A file that take() accepted although it could not be read ends here, before any request is
    // made.
    if (image.bytes.isEmpty())
        co_return failed(QStringLiteral("读取图片失败"));
    // Base64 is pure ASCII, so fromLatin1() loses nothing; the text is about a third longer than
    // the bytes. `cancel` is moved because this is its last use.
    QCoro::Task<ApiResult<QJsonObject>> sending = m_api.recognizeTradeFromImage(
        accountType(), QString::fromLatin1(image.bytes.toBase64()), image.imageType, std::move(cancel));
    const ApiResult<QJsonObject> reply = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return Outcome{};
    if (!reply)
        co_return failed(ImportDialogParts::failureText(reply.error().message()));
    // The check gets its own copy of the reply and may change it, so the result has to come from
    // `checked`, not from `reply`. It may wait for a fund search, and after that wait only locals
    // are used here.
    QCoro::Task<CodeCheck> checking = checkCode(*reply);
    const CodeCheck checked = co_await std::move(checking);
    if (!checked.refusal.isEmpty())
        co_return failed(checked.refusal);
    co_return Outcome{.reply = QVariant(checked.reply)};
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
    // `stockCode` comes first; `fundCode` is read only when the former is absent or null. Both
    // tests are needed, because an absent key yields an undefined value, for which isNull() is
    // false. A `stockCode` that is present but blank does not switch to `fundCode`.
    QString recognised = FundCodeCheck::text(reply.value(QStringLiteral("stockCode")));
    if (!reply.contains(QStringLiteral("stockCode")) || reply.value(QStringLiteral("stockCode")).isNull())
        recognised = FundCodeCheck::text(reply.value(QStringLiteral("fundCode")));
    // A screenshot without a recognised code is accepted, since there is nothing to hold against
    // the target.
    if (recognised.isEmpty() || MarketCode::bare(recognised) == MarketCode::bare(m_target.code))
        co_return CodeCheck{std::move(reply), {}};
    co_return CodeCheck{{}, QStringLiteral("非该股票（识别到代码 ") + recognised +
                                QStringLiteral("），请上传本股票交易记录截图")};
}

// A code the fund search does not know is a misreading of the screenshot, not another fund; so is
// every code when the search fails.
QCoro::Task<TradeImageRecognizeDialog::CodeCheck> TradeImageRecognizeDialog::checkFundCode(QJsonObject reply) const
{
    const QString recognised = FundCodeCheck::text(reply.value(QStringLiteral("fundCode")));
    if (recognised.isEmpty() || FundCodeCheck::bare(recognised) == FundCodeCheck::bare(m_target.code))
        co_return CodeCheck{std::move(reply), {}};
    QCoro::Task<bool> checking = FundCodeCheck::isAnotherFund(m_api, m_target.accountId, m_target.code, recognised);
    if (co_await std::move(checking))
        co_return CodeCheck{{}, QStringLiteral("非该基金（识别到代码 ") + recognised +
                                    QStringLiteral("），请上传本基金交易记录截图")};
    // Replaces the value and keeps the key, so the caller finds an empty code instead of the
    // misread one.
    reply.insert(QStringLiteral("fundCode"), QString());
    co_return CodeCheck{std::move(reply), {}};
}
