/*
 * Lets the user pick a trade day and one of two periods, and hands the choice back to a caller
 * that awaits it. The static coroutine puts the widget into an overlay dialog and suspends. The
 * two buttons only emit signals, which the coroutine turns into closing the dialog with or without
 * a result. Until then the calendar itself holds the day and a member holds the period; both are
 * read together on confirming, so a cancelled dialog has nothing to undo.
 */
#include "features/fund/presentation/widgets/fund_trade_day_picker.h"

#include "shared/theme/app_theme.h"
#include "features/fund/presentation/widgets/fund_trade_style.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace {

// 365 days of 86400 seconds each: 365 × 86400 = 31536000.
constexpr qint64 kYearSeconds = 31536000;

// The accent colour moves from the text to the ground when the chip is chosen, so the two states
// mirror each other.
QString chipStyle(bool chosen)
{
    const QColor text = chosen ? AppTheme::onAccent() : AppTheme::accent();
    const QColor ground = chosen ? AppTheme::accent() : AppTheme::accentTint();
    return QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 14px;"
                          " padding: 5px 16px; }")
        .arg(AppTheme::css(text), AppTheme::css(ground));
}

} // namespace

// `isBuy` decides only the title and the colour of the confirm button. The period must be in its
// member before the body runs, because buildPeriodChips() reads it to mark the first chip.
FundTradeDayPicker::FundTradeDayPicker(bool isBuy, const QDate &day, FundTradeRules::Period period,
                                       const QDateTime &now, QWidget *parent)
    : QWidget(parent),
      m_calendar(new QCalendarWidget),
      m_period(period)
{
    setObjectName(QStringLiteral("fundTradeDayPicker"));
    m_calendar->setObjectName(QStringLiteral("tradeDayCalendar"));
    // Both ends can be picked: opened on 10 June 2025, the calendar runs from 10 June 2024 to 10
    // June 2025.
    m_calendar->setDateRange(now.addSecs(-kYearSeconds).date(), now.date());
    m_calendar->setSelectedDate(day);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QTextCharFormat today;
    today.setFontWeight(QFont::Bold);
    today.setForeground(AppTheme::accent());
    m_calendar->setDateTextFormat(now.date(), today);

    auto *confirm = new QPushButton(QStringLiteral("确认"));
    confirm->setObjectName(QStringLiteral("pickerConfirm"));
    // An auto-default button in a QDialog is pressed by Enter; with this off, confirming takes a
    // deliberate press.
    confirm->setAutoDefault(false);
    confirm->setStyleSheet(FundTradeStyle::filledButton(isBuy ? AppTheme::rise() : AppTheme::fall()));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    cancel->setAutoDefault(false);
    cancel->setStyleSheet(FundTradeStyle::outlinedButton(AppTheme::textColor(AppTheme::TextStyle::Body)));
    // The buttons close nothing themselves: whoever shows the picker listens to these signals and
    // ends the dialog.
    connect(confirm, &QPushButton::clicked, this, &FundTradeDayPicker::confirmed);
    connect(cancel, &QPushButton::clicked, this, &FundTradeDayPicker::cancelled);

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    body->addWidget(m_calendar);
    body->addWidget(Divider::horizontal());
    body->addWidget(buildPeriodChips());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DialogPanel::build(DialogPanel::title(isBuy ? QStringLiteral("加仓时间") : QStringLiteral("减仓时间")),
                                         content, {cancel, confirm}));
}

// Creates both chips, which are null until this has run, and marks the one for the current period.
QWidget *FundTradeDayPicker::buildPeriodChips()
{
    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_before = new QPushButton(QStringLiteral("下午3点前"));
    m_before->setObjectName(QStringLiteral("beforeThreeChip"));
    m_after = new QPushButton(QStringLiteral("下午3点后"));
    m_after->setObjectName(QStringLiteral("afterThreeChip"));
    for (QPushButton *chip : {m_before, m_after}) {
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        row->addWidget(chip);
    }
    row->addStretch(1);
    connect(m_before, &QPushButton::clicked, this, [this] { choosePeriod(FundTradeRules::Period::BeforeThree); });
    connect(m_after, &QPushButton::clicked, this, [this] { choosePeriod(FundTradeRules::Period::AfterThree); });
    // This has to come after both chips are made, since choosePeriod() restyles the two of them.
    choosePeriod(m_period);
    return chips;
}

// Stores the period and restyles both chips in one step, so the marked chip and the value choice()
// returns stay the same.
void FundTradeDayPicker::choosePeriod(FundTradeRules::Period period)
{
    m_period = period;
    m_before->setStyleSheet(chipStyle(period == FundTradeRules::Period::BeforeThree));
    m_after->setStyleSheet(chipStyle(period == FundTradeRules::Period::AfterThree));
}

FundTradeDayPicker::Choice FundTradeDayPicker::choice() const
{
    return {m_calendar->selectedDate(), m_period};
}

// Completes when the dialog closes: with the day and period after a confirmation, with nullopt
// otherwise.
QCoro::Task<std::optional<FundTradeDayPicker::Choice>>
FundTradeDayPicker::pick(QWidget *context, bool isBuy, QDate day, FundTradeRules::Period period, QDateTime now)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = 420, .maxHeight = 620});
    auto *picker = new FundTradeDayPicker(isBuy, day, period, now);
    dialog->setPanel(picker);
    // The dialog is the context object of both connections, so they end with it and its captured
    // pointer is not used afterwards.
    connect(picker, &FundTradeDayPicker::cancelled, dialog, [dialog] { dialog->pop(); });
    connect(picker, &FundTradeDayPicker::confirmed, dialog, [dialog, picker] {
        const Choice chosen = picker->choice();
        // The result travels as a list of two variants, the day and then a bool that is true for
        // the later period; the code after the await unpacks it in the same order.
        dialog->pop(QVariantList{chosen.day, chosen.period == FundTradeRules::Period::AfterThree});
    });
    const QVariant result = co_await dialog->showForResult();
    const QVariantList picked = result.toList();
    // Only a confirmation pops a list of two. Cancelling pops no value, which converts to an empty
    // list and ends here.
    if (picked.size() != 2)
        co_return std::nullopt;
    co_return Choice{picked.at(0).toDate(),
                     picked.at(1).toBool() ? FundTradeRules::Period::AfterThree : FundTradeRules::Period::BeforeThree};
}
