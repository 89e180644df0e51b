/*
 * Lets the user choose a day and a time in a sheet at the bottom of the window. The calendar
 * writes m_day, the two lists hold hour and minute, and chosen() joins them for both the summary
 * line and the result. The sheet itself merely emits confirmed() or cancelled(); pick() puts it in
 * an OverlayDialog, turns these signals into the dialog's result and waits for it. Dragging the
 * sheet down counts as cancelling.
 */
#include "features/account/presentation/widgets/create_time_sheet.h"

#include "shared/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"
#include "core/utils/journal_time.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetHeight = 560;
constexpr int cornerRadius = 16;
// How far a press on the sheet must be dragged down to close it.
constexpr int swipeDistance = 80;
const QDate earliestDay(2000, 1, 1);

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::divider().name()));
    return line;
}

QPushButton *headerButton(const QString &text, const QString &name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 12px; }")
                              .arg(AppTheme::accent().name()));
    return button;
}

// The new box takes over the list as its child through the layout.
QWidget *captioned(const QString &caption, QComboBox *list)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = TextLabel::plain(caption);
    label->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    layout->addWidget(label);
    layout->addWidget(list);
    return box;
}

} // namespace

// Day, hour and minute are all taken from JournalTime::at(initial), the counterpart of
// JournalTime::of() in chosen(), so that they belong to the same clock.
CreateTimeSheet::CreateTimeSheet(const QDateTime &initial, const QDate &today, QWidget *parent)
    : QWidget(parent),
      m_calendar(new QCalendarWidget),
      m_hours(ChoiceBox::twoDigits(24, JournalTime::at(initial).time().hour(), QStringLiteral("hourList"))),
      m_minutes(ChoiceBox::twoDigits(60, JournalTime::at(initial).time().minute(), QStringLiteral("minuteList"))),
      m_summary(TextLabel::plain()),
      m_day(JournalTime::at(initial).date())
{
    setObjectName(QStringLiteral("createTimeSheet"));
    m_calendar->setObjectName(QStringLiteral("createTimeCalendar"));
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range is set before the day is selected, so that the selection is held to it.
    m_calendar->setMinimumDate(earliestDay);
    m_calendar->setMaximumDate(lastDay(today));
    m_calendar->setSelectedDate(m_day);
    // Reads back the day the calendar took. An initial day outside the range is not selected as
    // given, and m_day must agree with what is shown.
    m_day = m_calendar->selectedDate();
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &day) {
        m_day = day;
        updateSummary();
    });
    // Also covers changes made without a click, as with the arrow keys. A click on another day may
    // run both handlers, which set the same day. They are connected after the initial selection,
    // so building the sheet does not trigger them.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] {
        m_day = m_calendar->selectedDate();
        updateSummary();
    });
    m_summary->setObjectName(QStringLiteral("createTimeSummary"));
    m_summary->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::accent().name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 16);
    layout->setSpacing(10);
    layout->addWidget(buildHeader());
    layout->addWidget(divider());
    layout->addWidget(m_calendar, 1);
    layout->addWidget(divider());
    layout->addWidget(buildTimeLists());
    layout->addWidget(m_summary);
    updateSummary();
}

// The dates are taken by value because this is a coroutine: references to the caller's temporaries
// could be gone after co_await. The result is empty when the dialog closes without a choice.
QCoro::Task<std::optional<QDateTime>> CreateTimeSheet::pick(QWidget *context, QDateTime initial, QDate today)
{
    // The sheet spans the window of the context; 400 serves when there is no context.
    const int width = context && context->window() ? context->window()->width() : 400;
    auto *dialog = new OverlayDialog(context, {.maxWidth = width,
                                               .maxHeight = sheetHeight,
                                               .inset = 0,
                                               .fill = true,
                                               .alignBottom = true});
    auto *sheet = new CreateTimeSheet(initial, today);
    dialog->setPanel(sheet);
    // The sheet paints its own rounded ground.
    sheet->setAutoFillBackground(false);
    // The chosen time travels through the dialog as a QVariant. Cancelling passes no value, and
    // the check for a valid result below tells the two apart.
    QObject::connect(sheet, &CreateTimeSheet::confirmed, dialog,
            [dialog](const QDateTime &chosen) { dialog->pop(QVariant(chosen)); });
    QObject::connect(sheet, &CreateTimeSheet::cancelled, dialog, [dialog] { dialog->pop(); });
    const QVariant result = co_await dialog->showForResult();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.toDateTime();
}

QDate CreateTimeSheet::lastDay(const QDate &today)
{
    // The same day one year later, counted from the first of the month so that the date is valid
    // in every year. 2025-05-10 gives 2026-05-10; 2024-02-29 gives 2025-02-01 plus 28 days, which
    // is 2025-03-01, where building 2025-02-29 directly would give an invalid date.
    return QDate(today.year() + 1, today.month(), 1).addDays(today.day() - 1);
}

QDateTime CreateTimeSheet::chosen() const
{
    // The position in each list is used as the number itself, entry 9 being hour 9, so the lists
    // must start at 0 and have no gaps. Seconds of the initial time are dropped.
    return JournalTime::of(m_day, QTime(m_hours->currentIndex(), m_minutes->currentIndex()));
}

QWidget *CreateTimeSheet::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *cancel = headerButton(QStringLiteral("取消"), QStringLiteral("sheetCancel"));
    auto *confirm = headerButton(QStringLiteral("确定"), QStringLiteral("sheetConfirm"));
    auto *title = TextLabel::plain(QStringLiteral("选择日期和时间"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(cancel);
    // The title takes all the spare width, which pushes the buttons to the two edges.
    layout->addWidget(title, 1);
    layout->addWidget(confirm);
    connect(cancel, &QPushButton::clicked, this, &CreateTimeSheet::cancelled);
    // The time is read at the moment of the click, not when the header is built.
    connect(confirm, &QPushButton::clicked, this, [this] { emit confirmed(chosen()); });
    return header;
}

QWidget *CreateTimeSheet::buildTimeLists()
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *heading = TextLabel::plain(QStringLiteral("选择时间"));
    heading->setFont(AppTheme::font(AppTheme::TextStyle::BodyStrong));
    layout->addWidget(heading);
    auto *lists = new QHBoxLayout;
    lists->setSpacing(16);
    lists->addWidget(captioned(QStringLiteral("小时"), m_hours), 1);
    lists->addWidget(captioned(QStringLiteral("分钟"), m_minutes), 1);
    layout->addLayout(lists);
    // The lists already have their initial entries by now, so these connections report just later
    // changes; the constructor fills the summary itself at its end.
    connect(m_hours, &QComboBox::currentIndexChanged, this, &CreateTimeSheet::updateSummary);
    connect(m_minutes, &QComboBox::currentIndexChanged, this, &CreateTimeSheet::updateSummary);
    return box;
}

void CreateTimeSheet::updateSummary()
{
    m_summary->setText(QStringLiteral("已选: ") + chosen().toString(DateUtils::minuteFormat));
}

void CreateTimeSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath ground;
    // The shape reaches 16 pixels below the widget, so its lower round corners are clipped away
    // and just the upper two show. A sheet 560 high is painted as a shape 576 high.
    ground.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, cornerRadius), cornerRadius, cornerRadius);
    painter.fillPath(ground, AppTheme::surface());
}

void CreateTimeSheet::mousePressEvent(QMouseEvent *event)
{
    // Records just the presses that arrive at the sheet itself; a press that a child such as the
    // calendar accepts starts no drag here.
    m_pressY = int(event->position().y());
    QWidget::mousePressEvent(event);
}

void CreateTimeSheet::mouseMoveEvent(QMouseEvent *event)
{
    // A press at 100 closes the sheet once the pointer is past 180; upward moves give a negative
    // distance and do nothing. The start is cleared before the signal, so the rest of the same
    // drag cannot cancel a second time.
    if (m_pressY && event->position().y() - *m_pressY > swipeDistance) {
        m_pressY.reset();
        emit cancelled();
        return;
    }
    QWidget::mouseMoveEvent(event);
}
