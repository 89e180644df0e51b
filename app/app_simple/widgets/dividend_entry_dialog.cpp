/*
 * Takes a cash dividend or a number of bonus shares for one holding, previews the cost price that
 * follows from it, and posts the entry to the server. The chosen type steers the rest:
 * selectType() marks its chip, rewords the amount field and recomputes the preview, and save()
 * takes the allowed number of decimals from it. save() checks the input in steps, reports the
 * first problem as a floating note and sends only an entry that passed them. The dialog pops true
 * when the server answers with code 200; after a failure it stays open with what was typed.
 */
#include "app_simple/widgets/dividend_entry_dialog.h"

#include "core/utils/date_utils.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/account_name_line.h"
#include "shared/widgets/floating_note.h"
#include "app_simple/widgets/trade_date_picker.h"
#include "app_simple/widgets/trade_icons.h"
#include "core/network/ordered_json_object.h"
#include "core/utils/clock.h"
#include "core/validation/money_input.h"
#include "core/validation/typed_number.h"
#include "core/formatting/decimal_text.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/remark_counter.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Compared with the whole window's width: at 599 the narrow limits below apply, at 600 the wide
// ones.
constexpr int kNarrowWindow = 600;
constexpr int kSmallRing = 14;
constexpr std::chrono::seconds kErrorTime{4};

OverlayDialog::PanelConstraints constraintsFor(const QWidget *parent)
{
    // The width of the top-level window counts, not that of the parent, which may be a small
    // widget inside it; without a parent the wide limits apply.
    const QWidget *window = parent ? parent->window() : nullptr;
    if (window && window->width() < kNarrowWindow)
        return {.maxWidth = 340, .maxHeight = 540, .inset = 16};
    return {.maxWidth = 440, .maxHeight = 500, .inset = 16};
}

QString fieldStyle()
{
    return QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }"
                          " QLineEdit:focus { border-color: %2; }")
        .arg(AppTheme::divider().darker(115).name(), AppTheme::accent().name());
}

// Money is kept in thousandths and shares are whole: an amount that would have to be rounded is refused.
int amountDecimals(int dividendType)
{
    return dividendType == DividendEntryDialog::bonusShares ? 0 : 3;
}

} // namespace

// The form has to exist before selectType() and setExDate() run, because they write to the chips,
// labels and preview built there. These two calls also fill the texts that the build methods leave
// empty, so that the dialog opens on a cash dividend at the current time.
DividendEntryDialog::DividendEntryDialog(ApiService api, Holding holding, bool, QWidget *parent)
    : OverlayDialog(parent, constraintsFor(parent)),
      m_api(std::move(api)),
      m_holding(std::move(holding)),
      m_exDate(Clock::now())
{
    setObjectName(QStringLiteral("DividendEntryDialog"));
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("dividendPanel"));
    panel->setStyleSheet(QStringLiteral("#dividendPanel { background: %1; }").arg(AppTheme::surface().name()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(buildForm(), 1);
    layout->addWidget(buildButtons());
    selectType(cashDividend);
    setExDate(m_exDate);
    setPanel(panel);
}

// The total cost is spread anew: 1000 shares at 10 with a cash dividend of 500 give (10000 - 500)
// / 1000 = 9.5, and with 100 bonus shares 10000 / 1100, about 9.09. A dividend that equals or
// exceeds the whole cost gives 0, not a negative price.
double DividendEntryDialog::estimatedNewCost(const Holding &holding, int dividendType,
                                             const QString &amountText)
{
    // Without a whole share there is nothing to divide by, so the price is returned as it is.
    if (holding.holdQuantity < 1)
        return holding.costPrice;
    // Text that is empty or not a usable number counts as 0, so a positive cost price is previewed
    // unchanged while the user is still typing.
    const double amount = TypedNumber::value(amountText, amountDecimals(dividendType)).value_or(0);
    const double quantity = double(holding.holdQuantity);
    if (dividendType == bonusShares)
        return holding.costPrice * quantity / (quantity + amount);
    const double rest = holding.costPrice * quantity - amount;
    return rest > 0 ? rest / quantity : 0;
}

QWidget *DividendEntryDialog::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    layout->addWidget(new AccountNameLine(m_holding.accountName));
    layout->addWidget(buildTypeChips());
    layout->addWidget(TextLabel::create(QStringLiteral("除权日期"), AppTheme::TextStyle::Caption));
    layout->addWidget(buildDateRow());
    layout->addWidget(buildAmountField());

    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("remarkField"));
    m_remark->setPlaceholderText(QStringLiteral("如：2025年度分红"));
    m_remark->setMinimumHeight(36);
    m_remark->setStyleSheet(fieldStyle());
    layout->addWidget(TextLabel::create(QStringLiteral("备注（可选）"), AppTheme::TextStyle::Caption));
    layout->addWidget(m_remark);
    layout->addWidget(new RemarkCounter(m_remark));

    m_preview = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::accent());
    m_preview->setObjectName(QStringLiteral("costPreview"));
    // Its room is kept while it is hidden, so that the dialog does not squeeze the fields when it comes.
    QSizePolicy policy = m_preview->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_preview->setSizePolicy(policy);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 6px; padding: 8px 12px; }")
                                 .arg(AppTheme::hoverBackground().name()));
    layout->addWidget(m_preview);
    layout->addStretch(1);
    return form;
}

QWidget *DividendEntryDialog::buildHeader()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = TextLabel::plain();
    icon->setPixmap(TradeIcons::wallet(AppTheme::accent(), 20));
    layout->addWidget(icon);
    layout->addWidget(TextLabel::create(QStringLiteral("录入除权"), AppTheme::TextStyle::Subtitle));
    layout->addStretch(1);
    // A holding without a name shows no label at all, even if it has a code.
    if (!m_holding.stockName.isEmpty()) {
        QLabel *stock = TextLabel::elided(m_holding.stockName + QStringLiteral(" (") + m_holding.stockCode
                                              + QLatin1Char(')'),
                                          AppTheme::TextStyle::Caption, AppTheme::secondaryText());
        stock->setObjectName(QStringLiteral("stockLabel"));
        // As wide as the name when it fits; narrower, cut, when the title leaves it less.
        stock->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        layout->addWidget(stock);
    }
    return row;
}

QWidget *DividendEntryDialog::buildTypeChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // selectType() takes the chip at index i to stand for type i + 1, so this list must follow the
    // type numbers from 1 upwards without a gap.
    const QList<std::pair<int, QString>> types{{cashDividend, QStringLiteral("现金分红")},
                                               {bonusShares, QStringLiteral("送股")}};
    for (const auto &[type, text] : types) {
        auto *chip = new QPushButton(text);
        chip->setObjectName(QStringLiteral("typeChip%1").arg(type));
        chip->setCheckable(true);
        // Otherwise Enter in a text field could press this button, as QDialog does with
        // auto-default buttons.
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(30);
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 15px; padding: 0 16px;"
                                           " background: %2; color: %3; }"
                                           " QPushButton:checked { background: %4; border-color: %4; color: %5; }")
                                .arg(AppTheme::divider().name(), AppTheme::surface().name(),
                                     AppTheme::textColor(AppTheme::TextStyle::Body).name(),
                                     AppTheme::accent().name(), AppTheme::onAccent().name()));
        // clicked comes after the button has toggled itself, so a click on the chip already chosen
        // unchecks it first; selectType() then checks it again.
        connect(chip, &QPushButton::clicked, this, [this, type] { selectType(type); });
        layout->addWidget(chip);
        m_chips.append(chip);
    }
    layout->addStretch(1);
    return row;
}

// A button with a layout of its own, so that icon, date and tag form one clickable row. m_dateRow
// is kept because showCalendar() places the calendar by it.
QWidget *DividendEntryDialog::buildDateRow()
{
    auto *row = new QPushButton;
    row->setObjectName(QStringLiteral("exDateRow"));
    row->setAutoDefault(false);
    row->setCursor(Qt::PointingHandCursor);
    row->setMinimumHeight(38);
    row->setStyleSheet(QStringLiteral("#exDateRow { background: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(8);
    auto *icon = TextLabel::plain();
    icon->setPixmap(TradeIcons::calendar(AppTheme::secondaryText(), 16));
    m_dateText = TextLabel::create(QString(), AppTheme::TextStyle::Body);
    m_dateText->setObjectName(QStringLiteral("exDateText"));
    QLabel *tag
        = TextLabel::coloured(QStringLiteral("除权日"), AppTheme::TextStyle::Caption, AppTheme::accent());
    tag->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; padding: 2px 6px; }")
                           .arg(AppTheme::hoverBackground().name()));
    layout->addWidget(icon);
    layout->addWidget(m_dateText, 1);
    layout->addWidget(tag);
    connect(row, &QPushButton::clicked, this, &DividendEntryDialog::showCalendar);
    m_dateRow = row;
    return row;
}

QWidget *DividendEntryDialog::buildAmountField()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_amountLabel = TextLabel::create(QString(), AppTheme::TextStyle::Caption);
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setMinimumHeight(36);
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->setStyleSheet(fieldStyle());
    m_amountSuffix = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText());
    // buildForm() creates m_preview only after this method returns, so no text may be set on the
    // field between this connection and that point: refreshPreview() would use a label that does
    // not exist yet.
    connect(m_amount, &QLineEdit::textChanged, this, &DividendEntryDialog::refreshPreview);
    auto *field = new QHBoxLayout;
    field->setSpacing(8);
    field->addWidget(m_amount, 1);
    field->addWidget(m_amountSuffix);
    layout->addWidget(m_amountLabel);
    layout->addLayout(field);
    return box;
}

QWidget *DividendEntryDialog::buildButtons()
{
    m_cancel = DialogPanel::textButton(QStringLiteral("取消"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_confirm = PlatformButton::dialogAction(QStringLiteral("确认录入"), [this] { save(); });
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setRingDiameter(kSmallRing);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_cancel);
    layout->addWidget(m_confirm);
    return row;
}

// The typed amount stays; its wording and the preview follow the type.
void DividendEntryDialog::selectType(int type)
{
    m_type = type;
    // Type 2 checks the chip at index 1 and unchecks the one at index 0, which keeps a single chip
    // checked without a button group.
    for (int index = 0; index < m_chips.size(); ++index)
        m_chips.at(index)->setChecked(index + 1 == type);
    refreshAmountTexts();
    refreshPreview();
}

void DividendEntryDialog::refreshAmountTexts()
{
    const bool cash = m_type == cashDividend;
    m_amountLabel->setText(cash ? QStringLiteral("请输入分红金额") : QStringLiteral("请输入送股数量"));
    m_amount->setPlaceholderText(cash ? QStringLiteral("如：150.00") : QStringLiteral("如：100"));
    m_amountSuffix->setText(cash ? QStringLiteral("元") : QStringLiteral("股"));
}

// Runs on a change of the text and of the type, because the same digits mean money in one case and
// shares in the other: 100 on 1000 shares at 10 previews 9.9 for cash and about 9.09 for shares.
void DividendEntryDialog::refreshPreview()
{
    m_preview->setVisible(!m_amount->text().isEmpty());
    m_preview->setText(QStringLiteral("调整后预估成本：¥")
                       + FixedDecimals::text(estimatedNewCost(m_holding, m_type, m_amount->text()), 3));
}

// Keeps the row and the field in step. The row shows the date in the minute format, while m_exDate
// holds the value in full, and that is what save() sends.
void DividendEntryDialog::setExDate(const QDateTime &exDate)
{
    m_exDate = exDate;
    m_dateText->setText(exDate.toString(DateUtils::minuteFormat));
}

void DividendEntryDialog::showCalendar()
{
    // An open calendar is dismissed first, so that a second click on the row does not leave two of
    // them open.
    hideCalendar();
    if (!m_dateRow->isVisible())
        return;
    // The calendar is a child of the dialog, so the row's rectangle is converted to the dialog's
    // coordinates.
    const QRect anchor(m_dateRow->mapTo(this, QPoint(0, 0)), m_dateRow->size());
    m_calendar = new TradeDatePicker(this, anchor, m_exDate, Clock::today());
    m_calendar->setObjectName(QStringLiteral("exDateCalendar"));
    connect(m_calendar, &TradeDatePicker::dateTimeChosen, this, &DividendEntryDialog::setExDate);
    m_calendar->show();
    m_calendar->raise();
}

void DividendEntryDialog::hideCalendar()
{
    if (m_calendar)
        m_calendar->dismiss();
}

QCoro::Task<> DividendEntryDialog::save()
{
    const QString amountText = m_amount->text().trimmed();
    // Blanks alone count as no entry and get the prompt that fits the chosen type.
    if (amountText.isEmpty()) {
        showError(m_type == cashDividend ? QStringLiteral("请输入分红金额") : QStringLiteral("请输入送股数量"));
        co_return;
    }
    const QString amountName
        = m_type == cashDividend ? QStringLiteral("分红金额") : QStringLiteral("送股数量");
    const int decimals = amountDecimals(m_type);
    // Asked before value(), so that the user learns of the excess decimals instead of getting the
    // general message below: 1.5 is refused here for shares, which allow 0 decimals, but not for
    // cash, which allows 3.
    if (TypedNumber::faultOf(amountText, decimals) == TypedNumber::Fault::TooManyDecimals) {
        showError(TypedNumber::tooManyDecimals(amountName, decimals));
        co_return;
    }
    const std::optional<double> amount = TypedNumber::value(amountText, decimals);
    if (!amount || *amount <= 0) {
        showError(QStringLiteral("请输入有效的正数"));
        co_return;
    }
    if (const std::optional<QString> tooLarge = MoneyInput::firstRangeError({{*amount, amountName}})) {
        showError(*tooLarge);
        co_return;
    }
    const QString remark = m_remark->text().trimmed();
    // The date goes out as milliseconds since the epoch, and an empty remark as null rather than
    // as empty text.
    OrderedJsonObject record;
    record.add(QStringLiteral("positionId"), m_holding.positionId)
        .add(QStringLiteral("accountId"), m_holding.accountId)
        .add(QStringLiteral("stockCode"), m_holding.stockCode)
        .add(QStringLiteral("stockName"), m_holding.stockName)
        .add(QStringLiteral("dividendType"), m_type)
        .add(QStringLiteral("dividendAmount"), *amount)
        .add(QStringLiteral("exDate"), m_exDate.toMSecsSinceEpoch())
        .addOrNull(QStringLiteral("remark"), remark.isEmpty() ? std::nullopt : std::optional(remark));

    // The dialog may be destroyed while the request runs, so the guard is tested before a member
    // is touched again.
    QPointer guard(this);
    setSaving(true);
    const ApiResult<QJsonObject> reply = co_await m_api.addDividend(record);
    if (!guard)
        co_return;
    // Comes ahead of the result checks, so that each failure path below leaves the buttons usable
    // for another try.
    setSaving(false);
    if (!reply) {
        showError(QString(reply.error().message()).remove(QStringLiteral("Exception: ")));
        co_return;
    }
    // A reply that arrived can still be a refusal: success needs code 200 in the body, and a
    // missing code reads as 0 and fails.
    if (reply->value(QStringLiteral("code")).toInt() == 200) {
        hideCalendar();
        pop(true);
        co_return;
    }
    const QString message = reply->value(QStringLiteral("msg")).toString();
    showError(message.isEmpty() ? QStringLiteral("操作失败") : message);
}

void DividendEntryDialog::showError(const QString &message)
{
    FloatingNote::show(this, message, kErrorTime, FloatingNote::Tone::Error);
}

void DividendEntryDialog::setSaving(bool saving)
{
    m_confirm->setBusy(saving);
    m_cancel->setEnabled(!saving);
}
