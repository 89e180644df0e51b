/*
 * Takes one picture from the file picker or a drop, sends it as Base64 text for recognition as
 * fund holdings, and hands the JSON reply to the caller awaiting recognize(). The constructor
 * builds the views and gives them to the base class, which comes back through picked(), dropped()
 * and send(). Both ways in end in choose(), a dropped file only after its extension was accepted.
 * send() works on the path and bytes the base class holds, so a picture has to be taken first.
 */
#include "features/fund/presentation/snapshot/fund_image_recognize_sub_dialog.h"

#include "domain/entities/account_type.h"
#include "features/fund/presentation/widgets/fund_dialog_parts.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text after the last dot, in lower case and without the dot: "fund.JPG" gives "jpg", while a
// path with no dot, or one ending in a dot, gives an empty string.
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
    // Tested before the conversion, since toJsonObject() makes an empty object of an invalid
    // result and the caller could no longer tell a closed dialog from a reply without holdings.
    if (!reply.isValid())
        co_return std::nullopt;
    co_return reply.toJsonObject();
}

// The file filter lists each pattern in both cases because a file dialog may match names
// case-sensitively.
FundImageRecognizeSubDialog::FundImageRecognizeSubDialog(QWidget *context, ApiService api)
    : ScreenshotRecognizeDialog(context, {.maxWidth = dialogWidth, .maxHeight = dialogHeight, .fill = true},
                                {QStringLiteral("选择基金持仓截图"),
                                 QStringLiteral("图片 (*.png *.jpg *.jpeg *.webp *.PNG *.JPG *.JPEG *.WEBP)"),
                                 QStringLiteral("recognizeFileDialog")}),
      m_api(std::move(api))
{
    setObjectName(QStringLiteral("FundImageRecognizeSubDialog"));
    // A refused drop is told on the picker as well, so that the user knows why nothing happened.
    QLabel *pickerError = TextLabel::plain();
    pickerError->setObjectName(QStringLiteral("pickerError"));
    QWidget *pickerBox = FundDialogParts::errorBox(pickerError);
    QLabel *previewError = TextLabel::plain();
    previewError->setObjectName(QStringLiteral("previewError"));
    QWidget *previewBox = FundDialogParts::errorBox(previewError);
    QPushButton *cancel = DialogPanel::textButton(QStringLiteral("取消"));
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto *start = PlatformButton::dialogAction(QStringLiteral("开始识别"), [this] { runRecognition(); });
    // The braced values are evaluated in the order written, so buildPreviewView() has set
    // m_preview by the time previewPicture reads it. With the two swapped, a null label would be
    // handed over.
    setParts({.panel = FundDialogParts::roundedPanel(QStringLiteral("recognizePanel")),
              .margins = QMargins(20, 16, 20, 16),
              .titleRow = buildTitleRow(),
              .picker = buildPickerView(pickerBox),
              .pickerMessage = {pickerError, pickerBox},
              .preview = buildPreviewView(previewBox),
              .previewPicture = m_preview,
              .previewMessage = {previewError, previewBox},
              .busy = {.spinnerSize = 36,
                       .text = QStringLiteral("AI 正在识别中..."),
                       .textStyle = AppTheme::TextStyle::Body,
                       .noteColour = AppTheme::secondaryText()},
              .cancel = cancel,
              .start = start});
}

QWidget *FundImageRecognizeSubDialog::buildTitleRow()
{
    auto *titleLine = new QWidget;
    auto *titleLayout = new QHBoxLayout(titleLine);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(FundDialogParts::icon(FundScreenIcons::Shape::Image, AppTheme::deepBlue(), 20));
    QLabel *title = TextLabel::create(QStringLiteral("AI 识别基金图片"), AppTheme::TextStyle::BodyStrong);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleLayout->addWidget(FundDialogParts::titleBar(title, this), 1);
    return titleLine;
}

// Goes by the end of the name and never looks at the bytes. "A.PNG" is lowered first and gives
// "png"; "a.jpg" matches neither test and falls through to "jpeg".
QString FundImageRecognizeSubDialog::imageTypeOf(const QString &path)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("png");
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("webp");
    return QStringLiteral("jpeg");
}

// Compares the lowered extension, so "a.PNG" passes, while "a.gif" gets a message naming ".gif".
std::optional<QString> FundImageRecognizeSubDialog::formatRefusal(const QString &path)
{
    static const QStringList accepted{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                      QStringLiteral("webp")};
    const QString extension = extensionOf(path);
    if (accepted.contains(extension))
        return std::nullopt;
    return QStringLiteral("不支持的图片格式 .") + extension + QStringLiteral("，请使用 PNG / JPG / WebP");
}

QWidget *FundImageRecognizeSubDialog::buildPickerView(QWidget *message)
{
    return pickerView(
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
        message);
}

QWidget *FundImageRecognizeSubDialog::buildPreviewView(QWidget *message)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_preview = previewLabel();
    // A label's size hint follows its pixmap. The tiny minimum and the ignored policy let the
    // layout alone decide the size, so that a large picture cannot push the panel wider or taller.
    m_preview->setMinimumSize(1, 1);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A child of the picture label rather than of the view, so the button lies over the picture;
    // the layout below holds it in the top right corner.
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
    layout->addWidget(message);
    return view;
}

// The first path decides alone: "a.gif" dropped together with "b.png" is refused, and "b.png" is
// not tried in its place.
void FundImageRecognizeSubDialog::handleDroppedFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const QString path = paths.constFirst();
    if (path.isEmpty())
        return;
    // A refused file never reaches choose(), so nothing of it is read.
    if (const std::optional<QString> refusal = formatRefusal(path)) {
        refuse(*refusal);
        return;
    }
    choose(path);
}

// The picture is read once, within the size guard's bounds, for the preview and every recognition:
// a pipe or a device named like a picture is refused before anything of it is read, and a file that
// reads as no picture before anything is sent.
void FundImageRecognizeSubDialog::choose(const QString &path)
{
    // While a recognition runs another file is ignored, which keeps the picture on show the one
    // that was sent.
    if (path.isEmpty() || isBusy())
        return;
    // The preview bounds come to 480 by 320, from 520 - 40 and 480 - 160; the 40 equals the
    // panel's left and right margins of 20 each.
    takePicture(path, {.previewBounds = QSize(dialogWidth - 40, dialogHeight - 160)});
}

void FundImageRecognizeSubDialog::picked(const QString &path)
{
    choose(path);
}

void FundImageRecognizeSubDialog::dropped(const QStringList &paths)
{
    handleDroppedFiles(paths);
}

QCoro::Task<ScreenshotRecognizeDialog::Outcome>
FundImageRecognizeSubDialog::send(std::shared_ptr<RequestCancel> cancel)
{
    // Base64 is plain ASCII, so reading it as Latin-1 loses nothing. The text is about a third
    // longer than the picture: 3000 bytes become 4000 characters.
    const QString image = QString::fromLatin1(pictureBytes().toBase64());
    QCoro::Task<ApiResult<QJsonObject>> sending = m_api.recognizePositionFromImage(
        AccountType::Fund, AccountType::currencySymbol(AccountType::Fund), image, imageTypeOf(picture()),
        std::move(cancel));
    const ApiResult<QJsonObject> reply = co_await std::move(sending);
    // A failed request becomes an outcome carrying the error's message, with no reply set.
    if (!reply)
        co_return Outcome{.failure = reply.error().message()};
    // Wrapped in a QVariant, the form in which recognize() gets the dialog's result and unwraps it
    // with toJsonObject().
    co_return Outcome{.reply = QVariant(*reply)};
}
