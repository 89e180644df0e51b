/*
 * Every action on the panel writes a part of its state and then calls rebuild(), the one place
 * where that state reaches the child widgets. The state is the tab key, the calendar's month, the
 * picked day, the notes and the selected id. A tap on a day comes back from the calendar and is
 * handled here; a chosen note, a pin or a new note only goes out as a signal, and the selection
 * moves when setNotes() brings another id.
 */
#include "features/notebook/presentation/widgets/note_list_panel.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/domain/note_dates.h"
#include "features/notebook/presentation/widgets/note_calendar_view.h"
#include "features/notebook/presentation/widgets/note_recent_view.h"
#include "features/notebook/presentation/widgets/note_stock_view.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSquareButton = 30;

// The button has no parent yet: the layout of the month row gives it one. The theme's colours are
// written into the icon and the style sheet here, when the button is made.
QToolButton *monthButton(NotebookIcons::Shape shape, const char *name)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kSquareButton, kSquareButton);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(NotebookIcons::pixmap(shape, AppTheme::textColor(AppTheme::TextStyle::Body), 16)));
    button->setIconSize(QSize(16, 16));
    button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 6px; background: %2; }"
                                         " QToolButton:hover { background: %3; }")
                              .arg(AppTheme::divider().name(), AppTheme::surface().name(),
                                   AppTheme::hoverBackground().name()));
    return button;
}

} // namespace

const QString NoteListPanel::calendarTab = QStringLiteral("calendar");
const QString NoteListPanel::recentTab = QStringLiteral("recent");
const QString NoteListPanel::stockTab = QStringLiteral("stock");

// The starting month goes through movedMonth() with a step of 0, so that it has the same form as
// the months changeMonth() stores later. The views are made without a parent and are owned by the
// stack once added to it.
NoteListPanel::NoteListPanel(QWidget *parent)
    : QWidget(parent),
      m_tab(calendarTab),
      m_calendarMonth(NoteCalendar::movedMonth(Clock::today(), 0)),
      m_views(new QStackedWidget),
      m_calendar(new NoteCalendarView),
      m_recent(new NoteRecentView),
      m_stock(new NoteStockView),
      m_folderBarSlot(new QWidget)
{
    setObjectName(QStringLiteral("noteListPanel"));
    m_views->addWidget(m_calendar);
    m_views->addWidget(m_recent);
    m_views->addWidget(m_stock);
    // The picked day is the panel's own state, so this signal ends in a slot; the ones below are
    // passed straight on as the panel's signals.
    connect(m_calendar, &NoteCalendarView::dayTapped, this, &NoteListPanel::tapDay);
    connect(m_calendar, &NoteCalendarView::noteChosen, this, &NoteListPanel::noteChosen);
    connect(m_recent, &NoteRecentView::noteChosen, this, &NoteListPanel::noteChosen);
    connect(m_recent, &NoteRecentView::pinToggled, this, &NoteListPanel::pinToggled);
    connect(m_stock, &NoteStockView::noteChosen, this, &NoteListPanel::noteChosen);

    // setFolderBar() uses this layout without checking for it, so it has to exist from the start.
    auto *slotLayout = new QVBoxLayout(m_folderBarSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);

    auto *create = new PlatformButton(QStringLiteral("新建笔记"), [this] { emit newNoteRequested(); });
    create->setObjectName(QStringLiteral("newNoteButton"));
    create->setIcon(QIcon(NotebookIcons::pixmap(NotebookIcons::Shape::Plus, AppTheme::accent(), 14)));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 0);
    bottom->addWidget(create);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(8);
    layout->addWidget(m_folderBarSlot);
    layout->addWidget(buildMonthRow());
    layout->addWidget(buildSwitch());
    layout->addWidget(m_views, 1);
    layout->addLayout(bottom);
    // Comes last: rebuild() writes to m_monthTitle and walks m_segments, which are filled only by
    // buildMonthRow() and buildSwitch() above.
    rebuild();
}

QWidget *NoteListPanel::buildMonthRow()
{
    auto *row = new QWidget;
    QToolButton *previous = monthButton(NotebookIcons::Shape::ChevronLeft, "previousMonthButton");
    QToolButton *next = monthButton(NotebookIcons::Shape::ChevronRight, "nextMonthButton");
    connect(previous, &QToolButton::clicked, this, [this] { changeMonth(-1); });
    connect(next, &QToolButton::clicked, this, [this] { changeMonth(1); });
    m_monthTitle = TextLabel::plain();
    m_monthTitle->setObjectName(QStringLiteral("monthTitle"));
    m_monthTitle->setFont(AppTheme::font(AppTheme::TextStyle::Subtitle));
    m_monthTitle->setAlignment(Qt::AlignCenter);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 0);
    layout->addWidget(previous);
    layout->addWidget(m_monthTitle, 1);
    layout->addWidget(next);
    return row;
}

QWidget *NoteListPanel::buildSwitch()
{
    auto *outer = new QWidget;
    auto *track = new QFrame;
    track->setObjectName(QStringLiteral("viewSwitch"));
    track->setStyleSheet(QStringLiteral("#viewSwitch { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::switchTrack().name()));
    auto *trackLayout = new QHBoxLayout(track);
    trackLayout->setContentsMargins(3, 3, 3, 3);
    trackLayout->setSpacing(2);
    const QList<std::pair<QString, QString>> segments{
        {QStringLiteral("日历"), calendarTab}, {QStringLiteral("最近更新"), recentTab},
        {QStringLiteral("按股票分类"), stockTab}};
    for (const auto &[label, key] : segments) {
        auto *segment = new QPushButton(label);
        segment->setObjectName(QStringLiteral("viewSegment"));
        // restyleSwitch() reads this key back to find the segment of the tab shown.
        segment->setProperty("tabKey", key);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
        segment->setMinimumHeight(28);
        // The key is copied into the lambda, since the list it refers to is gone when this method
        // returns.
        connect(segment, &QPushButton::clicked, this, [this, key = key] { switchTab(key); });
        trackLayout->addWidget(segment, 1);
        m_segments.append(segment);
    }
    auto *layout = new QHBoxLayout(outer);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(track);
    return outer;
}

// The month and the picked day stay as they are. Without a selected id no note is marked as open.
void NoteListPanel::setNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId)
{
    m_notes = notes;
    m_selectedId = selectedId;
    rebuild();
}

// The slot's layout takes ownership of the bar. A second bar would be placed below the first, not
// in its stead.
void NoteListPanel::setFolderBar(QWidget *bar)
{
    m_folderBarSlot->layout()->addWidget(bar);
}

void NoteListPanel::switchTab(const QString &key)
{
    m_tab = key;
    rebuild();
}

void NoteListPanel::changeMonth(int delta)
{
    m_calendarMonth = NoteCalendar::movedMonth(m_calendarMonth, delta);
    // A picked day belongs to the month it was tapped in, so it is dropped even for a step of 0.
    m_selectedDate.reset();
    rebuild();
}

void NoteListPanel::tapDay(const QString &dayKey)
{
    // An empty pick equals no key, so a first tap always picks. Tapping day A, then B, then B
    // again leaves A, then B, then nothing picked.
    if (m_selectedDate == dayKey)
        m_selectedDate.reset();
    else
        m_selectedDate = dayKey;
    rebuild();
}

// Only the view shown is filled; the others keep their old rows until switchTab() comes through
// here again. Each view gets its rows before it is brought to the front, so its old ones do not
// appear first.
void NoteListPanel::rebuild()
{
    m_monthTitle->setText(NoteDates::monthTitle(m_calendarMonth));
    restyleSwitch();
    if (m_tab == calendarTab) {
        m_calendar->showMonth(m_notes, m_calendarMonth, m_selectedDate, m_selectedId);
        m_views->setCurrentWidget(m_calendar);
    } else if (m_tab == recentTab) {
        m_recent->showNotes(m_notes, m_selectedId);
        m_views->setCurrentWidget(m_recent);
    } else {
        // Unlike the other two views, this one is not told which note is selected.
        m_stock->showNotes(m_notes);
        m_views->setCurrentWidget(m_stock);
    }
}

// The segment of the view shown is raised: white with a faint shadow and dark text. Only a segment whose
// state changes is styled again: a style sheet set is parsed and the button polished anew, and the panel is
// rebuilt at every change of its notes, a click on a note among them.
void NoteListPanel::restyleSwitch()
{
    // Follows the last branch of rebuild(): an unknown key raises the stock segment, while m_tab
    // keeps the key as given.
    const QString shownKey = m_tab == calendarTab || m_tab == recentTab ? m_tab : stockTab;
    for (QPushButton *segment : std::as_const(m_segments)) {
        const bool raised = segment->property("tabKey").toString() == shownKey;
        // The property is not set before the first pass, and an unset one would read as false;
        // without the isValid() test the two segments that start lowered would never get a style.
        // Going from the calendar to the recent view later restyles those two segments and skips
        // the stock one.
        const QVariant styled = segment->property("raised");
        if (styled.isValid() && styled.toBool() == raised)
            continue;
        segment->setProperty("raised", raised);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: 6px; padding: 4px 6px; background: %1;"
                           " color: %2; }")
                .arg(raised ? AppTheme::surface().name() : QStringLiteral("transparent"),
                     raised ? AppTheme::textColor(AppTheme::TextStyle::Body).name()
                            : AppTheme::secondaryText().name()));
        // The button owns its effect and deletes the old one when another, or null, is set, so no
        // pointer to the shadow is kept.
        if (raised) {
            auto *shadow = new QGraphicsDropShadowEffect(segment);
            shadow->setBlurRadius(6);
            shadow->setOffset(0, 1);
            shadow->setColor(AppTheme::shadow(40));
            segment->setGraphicsEffect(shadow);
        } else {
            segment->setGraphicsEffect(nullptr);
        }
    }
}
