/*
 * Lays a calendar card over the window of a date field and keeps it in place there. An event
 * filter on the window and on the calendar view places everything again when either is resized, as
 * happens when a month has another number of week rows. A press outside the card only emits a
 * signal; closing is left to the receiver.
 */
#include "features/dashboard/presentation/calendar/month_calendar_popup.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/calendar/month_calendar_view.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

MonthCalendarPopup::MonthCalendarPopup(QWidget *field, MonthCalendarView *view)
    : QWidget(field->window()), m_field(field), m_view(view), m_card(new QFrame(this))
{
    setObjectName(QStringLiteral("MonthCalendarPopup"));
    m_card->setObjectName(QStringLiteral("calendarCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, so the style does not spread to the calendar inside it.
    m_card->setStyleSheet(QStringLiteral("#calendarCard { background: %1; border-radius: 8px; }")
                              .arg(AppTheme::surface().name()));
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    m_card->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    // Ties the card's size to the layout's hint, so it grows and shrinks with the calendar.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    view->setParent(m_card);
    layout->addWidget(view);
    parentWidget()->installEventFilter(this);
    view->installEventFilter(this);
    place();
    raise();
    show();
}

bool MonthCalendarPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void MonthCalendarPopup::mousePressEvent(QMouseEvent *event)
{
    // Presses on the card that its children do not take, such as those on its padding, end up here
    // and must not dismiss.
    if (m_card->geometry().contains(event->position().toPoint()))
        return;
    emit dismissed();
}

void MonthCalendarPopup::place()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    // The field may be destroyed while the pop-up is open; the card then stays where it was.
    if (!m_field)
        return;
    // The clamps below need the card's current size.
    m_card->adjustSize();
    const QPoint below = m_field->mapTo(window, QPoint(0, m_field->height() + gapBelowField));
    // A card wider than the window would make the upper bound negative, so it is held at 0 and the
    // card starts at the left edge.
    const int x = std::clamp(below.x(), 0, std::max(0, window->width() - m_card->width()));
    const int y = std::clamp(below.y(), 0, std::max(0, window->height() - m_card->height()));
    m_card->move(x, y);
}
