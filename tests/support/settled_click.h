#pragma once

#include "support/shown_widgets.h"
#include "support/test_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <source_location>

// A click placed by position on a layout that may still be moving: a card just opened, a list grown by a
// batch, a widget that QScrollArea::ensureWidgetVisible has just scrolled to. On a loaded machine the layout
// settles some turns of the event loop after the step that changed it, and a click placed before then lands
// where the target was, or on what lies there now (a card under its "加载更多", whose own click closes it).
//
// clickWhenSettled waits until the target is shown; until it and its ancestors have stopped moving (no
// layout request, move, resize, show or hide has reached any of them, and its place in the window has not
// changed, for some turns in a row, with the layout requests already posted delivered); until its rectangle
// lies inside the visible part of every ancestor, the viewport of the scroll area it lies in among them; and
// until the widget under its centre is the target (or a part of it). Then it clicks that centre.
// scrollToAndClickWhenSettled scrolls it into its scroll area's view meanwhile. When it gives
// up, the test fails with the step's name and what was not yet so, and this gives false: the caller returns.
namespace SettledClick {

namespace Detail {

// The turns in a row that the target must keep still.
inline constexpr int quietTurns = 3;

class Settling : public QObject
{
public:
    Settling(QWidget *target, bool scroll) : m_target(target), m_scroll(scroll)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Settling() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Looked at once a turn.
    bool settled()
    {
        // A layout request posted and not yet delivered would move the target after the click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!m_target) {
            m_why = "the target is gone";
            return false;
        }
        if (!m_target->isVisible()) {
            m_quiet = 0;
            m_why = "the target is not shown";
            return false;
        }
        const QRect place = placeInWindow(m_target);
        m_quiet = (m_changed || place != m_place) ? 0 : m_quiet + 1;
        m_changed = false;
        m_place = place;
        if (m_quiet < quietTurns) {
            m_why = "the target or one of its ancestors is still being laid out or moved";
            return false;
        }
        const QRect visible = visiblePart(m_target);
        if (!visible.contains(place)) {
            // As a user scrolls until they see it; the scroll moves it, and it must keep still again.
            if (QScrollArea *area = m_scroll ? nearestArea(m_target) : nullptr)
                area->ensureWidgetVisible(m_target);
            m_why = "the target lies outside the visible part of its viewport: " + text(place) + " in "
                    + text(visible) + ", cut by " + clipping(m_target, place);
            return false;
        }
        if (!ShownWidgets::underTheMouse(m_target)) {
            m_why = "another widget lies over the target's centre";
            return false;
        }
        return true;
    }

    const QByteArray &why() const { return m_why; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (m_target && watched->isWidgetType()
                && (watched == m_target || static_cast<QWidget *>(watched)->isAncestorOf(m_target)))
                m_changed = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    static QByteArray text(const QRect &rect)
    {
        return QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ' '
               + QByteArray::number(rect.width()) + 'x' + QByteArray::number(rect.height());
    }

    static QScrollArea *nearestArea(QWidget *widget)
    {
        for (QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(ancestor))
                return area;
        }
        return nullptr;
    }

    // The nearest ancestor that does not hold the whole target, as "Class name x,y wxh" in the window.
    static QByteArray clipping(const QWidget *widget, const QRect &place)
    {
        for (const QWidget *ancestor = widget->parentWidget(); ancestor && !ancestor->isWindow();
             ancestor = ancestor->parentWidget()) {
            const QRect around = placeInWindow(ancestor);
            if (!around.contains(place))
                return QByteArray(ancestor->metaObject()->className()) + ' ' + ancestor->objectName().toUtf8()
                       + ' ' + text(around);
        }
        return "the window";
    }

    static QRect placeInWindow(const QWidget *widget)
    {
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }

    // What of the window the widget's ancestors let be seen: each clips its children, a scroll area's
    // viewport among them.
    static QRect visiblePart(const QWidget *widget)
    {
        QRect visible = widget->window()->rect();
        for (const QWidget *ancestor = widget->parentWidget(); ancestor && !ancestor->isWindow();
             ancestor = ancestor->parentWidget())
            visible &= placeInWindow(ancestor);
        return visible;
    }

    QPointer<QWidget> m_target;
    bool m_scroll;
    QRect m_place;
    int m_quiet = 0;
    bool m_changed = true;
    QByteArray m_why;
};

inline bool settle(QWidget *target, bool scroll, const char *step, std::source_location where)
{
    Settling settling(target, scroll);
    if (QTest::qWaitFor([&settling] { return settling.settled(); }, TestWait::limitMs))
        return true;
    const QByteArray message = QByteArray("stalled at step: ") + step + " (" + settling.why() + ")";
    QTest::qFail(message.constData(), where.file_name(), int(where.line()));
    return false;
}

inline bool click(QWidget *target, bool scroll, const char *step, std::source_location where)
{
    QPointer<QWidget> clicked(target);
    if (!settle(target, scroll, step, where))
        return false;
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    return true;
}

} // namespace Detail

[[nodiscard]] inline bool clickWhenSettled(QWidget *target, const char *step,
                                           std::source_location where = std::source_location::current())
{
    return Detail::click(target, false, step, where);
}

// The same, the target scrolled into the view of the nearest scroll area it lies in
// (QScrollArea::ensureWidgetVisible) at each turn it lies outside it, as a user scrolls until they see it: a
// layout that grows after a scroll can move it out again.
[[nodiscard]] inline bool scrollToAndClickWhenSettled(QWidget *target, const char *step,
                                                      std::source_location where
                                                      = std::source_location::current())
{
    return Detail::click(target, true, step, where);
}

// Only the wait of scrollToAndClickWhenSettled, for a test that starts watching what the click changes once
// the layout has settled and clicks in the same turn.
[[nodiscard]] inline bool scrollToAndWaitUntilSettled(QWidget *target, const char *step,
                                                      std::source_location where
                                                      = std::source_location::current())
{
    return Detail::settle(target, true, step, where);
}

} // namespace SettledClick
