/*
 * Lays a layer over the host with a card for choosing a day, hour and minute. The value being
 * edited is spread over m_workingDay and the current rows of the two lists, and working() joins
 * them. Each change is reported at once through dateTimeChosen, so closing by a click beside the
 * card takes nothing back. Picking a day or pressing the button also closes the picker, while a
 * new hour or minute leaves it open. Dismissal is final, as the widget then deletes itself.
 */
#include "app_simple/widgets/trade_date_picker.h"

#include "shared/theme/app_theme.h"
#include "app_simple/widgets/trade_icons.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCardWidth = 340;
constexpr int kCalendarHeight = 300;
constexpr int kGapBelowAnchor = 4;

} // namespace

TradeDatePicker::TradeDatePicker(QWidget *host, const QRect &anchor, const QDateTime &tradeDate,
                                 const QDate &today, const QDate &earliestDay)
    : QWidget(host),
      m_card(new QFrame(this)),
      m_calendar(new QCalendarWidget),
      m_hours(ChoiceBox::twoDigits(24, JournalTime::at(tradeDate).time().hour(), QStringLiteral("hourList"))),
      m_minutes(ChoiceBox::twoDigits(60, JournalTime::at(tradeDate).time().minute(), QStringLiteral("minuteList"))),
      m_workingDay(JournalTime::at(tradeDate).date())
{
    setObjectName(QStringLiteral("tradeDatePicker"));
    setGeometry(host->rect());
    host->installEventFilter(this);

    m_card->setObjectName(QStringLiteral("tradeDateCard"));
    m_card->setStyleSheet(QStringLiteral("#tradeDateCard { background: %1; border: 1px solid %2;"
                                         " border-radius: 8px; }")
                              .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    m_calendar->setObjectName(QStringLiteral("tradeDateCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFixedHeight(kCalendarHeight);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumDate(earliestDay);
    m_calendar->setMaximumDate(today);
    m_calendar->setSelectedDate(m_workingDay);
    connect(m_calendar, &QCalendarWidget::clicked, this, &TradeDatePicker::onDayPicked);
    // One choice can raise both clicked and activated; the m_dismissed test in onDayPicked lets
    // only the first one count.
    connect(m_calendar, &QCalendarWidget::activated, this, &TradeDatePicker::onDayPicked);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::divider().name()));

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(m_calendar);
    layout->addWidget(divider);
    layout->addWidget(buildTimeRow());

    m_card->setFixedWidth(kCardWidth);
    // The size has to be settled here, because the placing below reads the card's width and
    // height.
    m_card->adjustSize();
    // Under the anchor; above it when there is no room below but room above, so that it does not
    // cover the field; else kept inside the host.
    const int x = std::clamp(anchor.left(), 0, std::max(0, host->width() - m_card->width()));
    // With a host 600 high and a card 380 high, lowest is 220. An anchor from 500 to 537 gives
    // below 542 and above 116, so the card goes to 116. An anchor from 300 to 337 gives above -84,
    // so the card stops at 220 and overlaps the field.
    const int lowest = std::max(0, host->height() - m_card->height());
    const int below = anchor.bottom() + 1 + kGapBelowAnchor;
    const int above = anchor.top() - kGapBelowAnchor - m_card->height();
    const int y = below > lowest && above >= 0 ? above : std::min(below, lowest);
    m_card->move(x, y);
}

QWidget *TradeDatePicker::buildTimeRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(6);
    auto *clock = TextLabel::plain();
    clock->setPixmap(TradeIcons::clock(AppTheme::secondaryText(), 16));
    layout->addWidget(clock);
    layout->addWidget(TextLabel::plain(QStringLiteral("时间")));
    layout->addWidget(m_hours);
    layout->addWidget(TextLabel::plain(QStringLiteral(" : ")));
    layout->addWidget(m_minutes);
    layout->addStretch(1);
    auto *confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("datePickerConfirm"));
    layout->addWidget(confirm);

    // Connected after the lists got their starting rows, so opening the picker reports nothing.
    const auto timeChanged = [this] { emit dateTimeChosen(working()); };
    connect(m_hours, &QComboBox::currentIndexChanged, this, timeChanged);
    connect(m_minutes, &QComboBox::currentIndexChanged, this, timeChanged);
    connect(confirm, &QPushButton::clicked, this, [this] {
        // Reported even when nothing was changed, so confirming always hands over the time shown,
        // with zero seconds.
        emit dateTimeChosen(working());
        dismiss();
    });
    return row;
}

// The row number is taken as the value itself: rows 9 and 5 mean 09:05, so the lists must keep one
// row per number, from 0 up.
QDateTime TradeDatePicker::working() const
{
    return JournalTime::of(m_workingDay, QTime(m_hours->currentIndex(), m_minutes->currentIndex()));
}

void TradeDatePicker::onDayPicked(const QDate &day)
{
    if (m_dismissed)
        return;
    m_workingDay = day;
    emit dateTimeChosen(working());
    dismiss();
}

// Safe to call repeatedly: the flag is set before the signal, so a slot that calls back in returns
// at once. Deletion is deferred because the call can come from a signal of the card's own button
// or calendar, which must outlive its handler.
void TradeDatePicker::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    emit dismissed();
    deleteLater();
}

void TradeDatePicker::mousePressEvent(QMouseEvent *event)
{
    // Presses that the card's children leave unhandled arrive here too, hence the test of the
    // position.
    if (!m_card->geometry().contains(event->position().toPoint()))
        dismiss();
}

bool TradeDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Only the layer follows the host's new size; the card stays where the constructor put it.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
