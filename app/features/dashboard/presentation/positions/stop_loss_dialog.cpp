/*
 * Lets the user edit or clear a position's stop-loss values in a modal overlay. The constructor
 * fills the fields from the position, read() turns their text into values or a refusal, and save()
 * sends the values and closes the dialog only on success. Saving and clearing share save(),
 * clearing being a request with neither value. While a request runs, the buttons are locked; the
 * dialog may still disappear meanwhile, which save() checks before touching it again.
 */
#include "features/dashboard/presentation/positions/stop_loss_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/formatting/fixed_decimals.h"
#include "core/formatting/filled_figure.h"
#include "shared/widgets/floating_note.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"
#include "shared/window/tray_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::chrono::seconds kStopLossNoticeTime{4};
constexpr int kStopLossPanelPadding = 48;
constexpr int kSmallRing = 14;

// The price is kept in thousandths; the ratio is shown again with two decimals.
constexpr int kStopPriceDecimals = 3;
constexpr int kStopRatioDecimals = 2;

// Unreadable text, zero and negative numbers all come back as none, so the caller needs a single
// check.
std::optional<double> positiveNumber(const QString &text, int decimals)
{
    const std::optional<double> value = TypedNumber::value(text, decimals);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

bool hasTooManyDecimals(const QString &text, int decimals)
{
    return TypedNumber::faultOf(text, decimals) == TypedNumber::Fault::TooManyDecimals;
}

// Wrapping lets the longer note fit the fixed content width.
QLabel *greyText(const QString &text, AppTheme::TextStyle style)
{
    auto *label = TextLabel::plain(text);
    label->setFont(AppTheme::font(style));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppTheme::secondaryText());
    label->setPalette(palette);
    return label;
}

// An outlined field with its label above it and the hint inside.
QWidget *labelledField(const QString &label, const QString &hint, QLineEdit *field)
{
    // The box has no parent yet; the layouts take ownership, of the field too, when the widgets
    // are added.
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *title = TextLabel::plain(label);
    title->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    field->setPlaceholderText(hint);
    field->setMinimumHeight(36);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px; }"
                                        " QLineEdit:focus { border-color: %2; }")
                             .arg(AppTheme::divider().darker(115).name(), AppTheme::accent().name()));
    layout->addWidget(title);
    layout->addWidget(field);
    return box;
}

QString title(const StockPosition &position)
{
    return QStringLiteral("止损提醒 — ") + position.stockName + QLatin1Char('(') + position.stockCode
        + QLatin1Char(')');
}

} // namespace

QCoro::Task<bool> StopLossDialog::open(QWidget *context, ApiService api, StockPosition position)
{
    auto *dialog = new StopLossDialog(context, std::move(api), std::move(position));
    // Suspends until the dialog closes. An empty result, as an invalid QVariant, converts to
    // false, so a cancelled dialog counts as not saved.
    const QVariant saved = co_await dialog->showForResult();
    co_return saved.toBool();
}

// The panel may be 360 + 48 = 408 pixels wide, which leaves the content its fixed width inside the
// padding.
StopLossDialog::StopLossDialog(QWidget *context, ApiService api, StockPosition position, TrayService *tray)
    : OverlayDialog(context, {.maxWidth = contentWidth + kStopLossPanelPadding, .maxHeight = 756}),
      m_api(std::move(api)),
      m_position(std::move(position))
{
    setObjectName(QStringLiteral("StopLossDialog"));
    QList<QWidget *> buttons;
    // Offered whenever a value is stored, even 0.
    if (m_position.stopLossPrice || m_position.stopLossRatio) {
        // Created only in this case, so m_clear stays null for a position without stored values
        // and setSaving has to test it.
        m_clear = DialogPanel::textButton(QStringLiteral("清除止损"), AppTheme::errorRed());
        m_clear->setObjectName(QStringLiteral("clearButton"));
        connect(m_clear, &QPushButton::clicked, this, [this] { save(true); });
        buttons.append(m_clear);
    }
    m_cancel = DialogPanel::textButton(QStringLiteral("取消"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The task returned by save() is not kept: a QCoro task starts at once and runs on by itself,
    // and save() reports its own outcome.
    m_save = PlatformButton::dialogAction(QStringLiteral("保存"), [this] { save(false); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setRingDiameter(kSmallRing);
    buttons.append(m_cancel);
    buttons.append(m_save);

    // Uses m_position because the parameter has been moved from.
    QLabel *heading = DialogPanel::title(title(m_position));
    heading->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    const bool trayUsable = (tray ? tray : &TrayService::instance())->canKeepWindow();
    setPanel(DialogPanel::build(heading, buildContent(trayUsable), buttons));
}

QWidget *StopLossDialog::buildContent(bool trayUsable)
{
    auto *content = new QWidget;
    content->setFixedWidth(contentWidth);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(greyText(QStringLiteral("现价：") + FixedDecimals::text(m_position.currentPrice, 3)
                                   + QStringLiteral(" 元    成本：")
                                   + FixedDecimals::text(m_position.averageCost, 3) + QStringLiteral(" 元"),
                               AppTheme::TextStyle::Caption));
    // Whether a value is stored decides, not its size, so a stored 0 is filled in as well. The
    // decimals are those read() accepts, so an untouched figure is not refused for having too
    // many.
    m_price = new QLineEdit(m_position.stopLossPrice ? FilledFigure::text(*m_position.stopLossPrice, kStopPriceDecimals,
                                                                          FilledFigure::Zeros::Kept)
                                                     : QString());
    m_price->setObjectName(QStringLiteral("priceField"));
    m_ratio = new QLineEdit(m_position.stopLossRatio ? FilledFigure::text(*m_position.stopLossRatio, kStopRatioDecimals,
                                                                          FilledFigure::Zeros::Kept)
                                                     : QString());
    m_ratio->setObjectName(QStringLiteral("ratioField"));
    layout->addWidget(labelledField(QStringLiteral("止损价格（元）"), QStringLiteral("股价跌破该价格时提醒"), m_price));
    layout->addWidget(
        labelledField(QStringLiteral("止损比例（%）"), QStringLiteral("相对成本价下跌该比例时提醒"), m_ratio));
    // The tray flashes only where the program has one.
    const QString alert = QStringLiteral("两项可任填其一；触发条件满足时 App 将弹出提醒窗口并记入消息通知");
    const QString tray = trayUsable ? QStringLiteral("，托盘图标同时闪动。") : QStringLiteral("。");
    layout->addWidget(greyText(alert + tray, AppTheme::TextStyle::Footnote));
    return content;
}

// Reports one problem at a time, the price's before the ratio's. "9.5" with a blank ratio gives a
// price of 9.5 and no ratio.
std::expected<StopLossDialog::Values, QString> StopLossDialog::read(const QString &priceText,
                                                                    const QString &ratioText)
{
    const QString price = priceText.trimmed();
    const QString ratio = ratioText.trimmed();
    if (price.isEmpty() && ratio.isEmpty())
        return std::unexpected(QStringLiteral("请至少填写止损价格或止损比例"));
    Values values;
    if (!price.isEmpty()) {
        // Checked before parsing, so that "12.3456" is told about its fourth decimal rather than
        // called malformed.
        if (hasTooManyDecimals(price, kStopPriceDecimals))
            return std::unexpected(
                TypedNumber::tooManyDecimals(QStringLiteral("止损价格"), kStopPriceDecimals));
        values.price = positiveNumber(price, kStopPriceDecimals);
        if (!values.price)
            return std::unexpected(QStringLiteral("止损价格格式不正确"));
        // The range check dereferences the price, so it has to follow the check that there is one.
        if (const std::optional<QString> tooLarge
            = MoneyInput::firstRangeError({{*values.price, QStringLiteral("止损价格")}}))
            return std::unexpected(*tooLarge);
    }
    if (!ratio.isEmpty()) {
        if (hasTooManyDecimals(ratio, kStopRatioDecimals))
            return std::unexpected(
                TypedNumber::tooManyDecimals(QStringLiteral("止损比例"), kStopRatioDecimals));
        values.ratio = positiveNumber(ratio, kStopRatioDecimals);
        // The bounds are exclusive: 99.99 passes, while 0 is already none from positiveNumber and
        // 100 is refused here.
        if (!values.ratio || *values.ratio >= 100)
            return std::unexpected(QStringLiteral("止损比例应为 0-100 之间的数字"));
    }
    return values;
}

QCoro::Task<> StopLossDialog::save(bool clear)
{
    // Both values start as none. Clearing sends them that way and ignores the fields, so
    // unfinished text in them cannot block it.
    Values values;
    if (!clear) {
        const auto typed = read(m_price->text(), m_ratio->text());
        if (!typed) {
            // Nothing has been locked or sent yet, so the user can correct the input straight
            // away.
            FloatingNote::show(this, typed.error(), kStopLossNoticeTime);
            co_return;
        }
        values = *typed;
    }
    // The dialog can be destroyed while the request is awaited. After the co_await no member may
    // be used until this guard has been checked.
    QPointer guard(this);
    // Locked before the request goes out, so a second click cannot send another one while the
    // first is under way.
    setSaving(true);
    const auto saved = co_await m_api.setPositionStopLoss(m_position.id, values.price, values.ratio);
    if (!guard)
        co_return;
    if (saved) {
        // Hands true to the waiting open(). The buttons stay locked, as the dialog is closing.
        pop(true);
        co_return;
    }
    // Unlocks first, so that the user can try again with the typed text still in the fields.
    setSaving(false);
    FloatingNote::show(this, QStringLiteral("保存失败：") + saved.error().printed(), kStopLossNoticeTime);
}

void StopLossDialog::setSaving(bool saving)
{
    m_save->setBusy(saving);
    m_cancel->setEnabled(!saving);
    if (m_clear)
        m_clear->setEnabled(!saving);
}
