/*
 * Gets a picture of holdings from the user, has the server recognise it and hands back the
 * holdings read. recognize() opens the dialog and waits for its result. A picked or dropped path
 * reaches choose(), which checks its extension and passes it to the base class's takePicture().
 * send() encodes the picture's bytes as base64 and awaits the reply, answering with either a
 * failure text or a RecognizedHoldings inside a QVariant. recognize() tests for that same type, so
 * the two must change together.
 */
#include "app_simple/widgets/holdings_recognize_dialog.h"

#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "app_simple/widgets/recognized_holdings.h"
#include "core/utils/image_upload_compressor.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewMaxHeight = 260;
// In lower case, since extensionOf() lowers what it returns before the comparison. The file filter
// in the constructor, the picker's hint and the refusal text repeat this list and have to change
// with it.
const QStringList kImageTypes{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                              QStringLiteral("webp")};

// The part after the last dot, in lower case: "shot.PNG" gives "png". A name without a dot, or
// ending in one, gives an empty string, which unsupportedType() refuses.
QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1).toLower();
}

QLabel *aiMark()
{
    QLabel *mark = TextLabel::styled(
        QStringLiteral("AI"), QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px;"
                                             " padding: 1px 6px; font-weight: 600; font-size: %3px; }")
                                  .arg(AppTheme::css(AppTheme::onAccent()), AppTheme::css(AppTheme::accent()))
                                  .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    mark->setObjectName(QStringLiteral("aiMark"));
    return mark;
}

QString timedOutText()
{
    // The 180 seconds are plain text here; changing a request's time limit does not change them.
    return QStringLiteral("识别超时（超过 180 秒仍未完成），请稍后重试或换一张更清晰的截图");
}

} // namespace

HoldingsRecognizeDialog::HoldingsRecognizeDialog(ApiService api, int accountType, QString currencySymbol,
                                                 QWidget *context)
    : ScreenshotRecognizeDialog(
        context, {.maxWidth = 520, .maxHeight = 480},
        {QStringLiteral("选择持仓截图"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp)")}),
      m_api(std::move(api)),
      m_accountType(accountType),
      m_currencySymbol(std::move(currencySymbol))
{
    setObjectName(QStringLiteral("HoldingsRecognizeDialog"));
    // Each view has one error label, which is both placed in that view and handed to setParts()
    // for its two message slots, so a later message replaces the earlier one.
    QLabel *pickerError = ImportDialogParts::errorBox(QStringLiteral("pickerError"));
    QLabel *previewError = ImportDialogParts::errorBox(QStringLiteral("previewError"));
    // Braced initialisers run in the order written: buildPreviewView() sets m_preview before
    // `.previewPicture` reads it. Swapping the two would pass a null label.
    setParts({.margins = QMargins(24, 20, 24, 20),
              .spacing = 14,
              .titleRow = buildTitleRow(),
              .divided = false,
              .picker = buildPickerView(pickerError),
              .pickerMessage = {pickerError, pickerError},
              .preview = buildPreviewView(previewError),
              .previewPicture = m_preview,
              .previewMessage = {previewError, previewError},
              .busy
              = {.objectName = QStringLiteral("recognizingView"), .text = QStringLiteral("AI 正在识别中...")},
              .cancel = new PlatformButton(QStringLiteral("取消"), [this] { reject(); }),
              .start = new PlatformButton(
                  QStringLiteral("开始识别"), [this] { runRecognition(); }, true)});
    // Runs after setParts(), because it changes just the buttons that are already inside the
    // panel.
    ImportDialogParts::withoutDefaultButtons(panel());
}

QCoro::Task<std::optional<RecognizedHoldings>>
HoldingsRecognizeDialog::recognize(ApiService api, int accountType, QString currencySymbol, QWidget *context)
{
    auto *dialog = new HoldingsRecognizeDialog(std::move(api), accountType, std::move(currencySymbol), context);
    const QVariant result = co_await dialog->showForResult();
    // A dialog closed without a recognition leaves a variant that does not convert, which becomes
    // "none" here instead of an empty RecognizedHoldings that would look like a real result.
    if (!result.canConvert<RecognizedHoldings>())
        co_return std::nullopt;
    co_return result.value<RecognizedHoldings>();
}

// Judges by the file name alone and opens nothing, so a renamed file of another kind passes here.
std::optional<QString> HoldingsRecognizeDialog::unsupportedType(const QString &path)
{
    const QString extension = extensionOf(path);
    if (kImageTypes.contains(extension))
        return std::nullopt;
    return QStringLiteral("不支持的图片格式 .") + extension + QStringLiteral("，请使用 PNG / JPG / WebP");
}

QWidget *HoldingsRecognizeDialog::buildTitleRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(aiMark());
    layout->addWidget(TextLabel::create(QStringLiteral("AI 识别持仓图片"), AppTheme::TextStyle::Subtitle));
    layout->addStretch();
    return row;
}

QWidget *HoldingsRecognizeDialog::buildPickerView(QLabel *message)
{
    return pickerView({.text = QStringLiteral("点击选择或拖动持仓截图到这里"),
                       .hoverText = QStringLiteral("松开鼠标即可识别"),
                       .hint = QStringLiteral("支持 PNG / JPG / WebP"),
                       .icon = ImportIcons::pixmap(ImportIcons::Shape::Image, AppTheme::secondaryText(), 48),
                       .hoverIcon = ImportIcons::pixmap(ImportIcons::Shape::Drop, AppTheme::accent(), 48),
                       .dashed = true,
                       .hoverGround = AppTheme::hoverBackground()},
                      message);
}

QWidget *HoldingsRecognizeDialog::buildPreviewView(QLabel *message)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_preview = previewLabel();
    m_preview->setMinimumHeight(120);
    auto *change = new QPushButton(QStringLiteral("换一张"));
    change->setObjectName(QStringLiteral("changeImageButton"));
    change->setCursor(Qt::PointingHandCursor);
    // Alpha 200 of 255 lets a little of the picture show through the button.
    QColor ground = AppTheme::toastBackground();
    ground.setAlpha(200);
    change->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                         " border-radius: 4px; padding: 3px 10px; font-size: %3px; }")
                              .arg(AppTheme::css(AppTheme::onAccent()), AppTheme::css(ground))
                              .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)));
    connect(change, &QPushButton::clicked, this, [this] { pickImage(); });
    // Both widgets share cell 0, 0, so the button lies over the picture's top right corner and
    // takes no room of its own.
    auto *frame = new QGridLayout;
    frame->addWidget(m_preview, 0, 0);
    frame->addWidget(change, 0, 0, Qt::AlignTop | Qt::AlignRight);

    // The stretch gives spare height to the picture, while the message below keeps its natural
    // height.
    layout->addLayout(frame, 1);
    layout->addWidget(message);
    return view;
}

void HoldingsRecognizeDialog::picked(const QString &path)
{
    choose(path);
}

void HoldingsRecognizeDialog::dropped(const QStringList &paths)
{
    // A drop is ignored while a recognition runs or once a picture is held, so it cannot replace
    // the one on show; picked() has no such check. Of several dropped files the first is taken and
    // the others are ignored.
    if (isBusy() || !picture().isEmpty() || paths.isEmpty() || paths.first().isEmpty())
        return;
    choose(paths.first());
}

// A picture whose type is not taken is refused at once; one too large or that is no regular file
// before anything of it is read, and one that reads as no picture once read: the picker then shows the
// message. It is read once, for the preview and every recognition of it.
void HoldingsRecognizeDialog::choose(const QString &path)
{
    if (const std::optional<QString> wrongType = unsupportedType(path)) {
        refuse(*wrongType);
        return;
    }
    // 472 is the dialog's largest width of 520 less the 24 pixel margins at both sides, so a
    // preview within these bounds fits without being cut.
    takePicture(path, {.previewBounds = QSize(472, kPreviewMaxHeight)});
}

// Makes one recognition request from the picture held at that moment and turns the reply into an
// Outcome with one of its two fields set. `cancel` is passed on to the request, which can be given
// up through it.
QCoro::Task<ScreenshotRecognizeDialog::Outcome>
HoldingsRecognizeDialog::send(std::shared_ptr<RequestCancel> cancel)
{
    // Base64 is pure ASCII, so fromLatin1() loses nothing. As a local of the coroutine, the text
    // stays alive until the awaited request has ended.
    const QString image = QString::fromLatin1(pictureBytes().toBase64());
    QCoro::Task<ApiResult<QJsonObject>> sending = m_api.recognizePositionFromImage(
        m_accountType, m_currencySymbol, image, ImageUploadCompressor::typeByName(picture()),
        std::move(cancel));
    const ApiResult<QJsonObject> reply = co_await std::move(sending);
    if (!reply) {
        // A timeout gets its own advice to the user; other errors show the message they came with,
        // less any "Exception: " in front.
        co_return Outcome{.failure = reply.error().kind() == ApiError::Kind::Timeout
                                         ? timedOutText()
                                         : ImportDialogParts::failureText(reply.error().message())};
    }
    co_return Outcome{.reply = QVariant::fromValue(RecognizedHoldings::fromReply(*reply))};
}
