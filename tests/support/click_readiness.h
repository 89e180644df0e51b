#pragma once

#include "shared/widgets/in_window_modality.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QWidget>

// Whether a user's click at a point of a widget would reach it now, for a click sent straight to the widget
// (QTest::mouseClick), which passes by the window system: such a click reaches a widget that is disabled,
// lies under a dialog or is still being moved, and is then dropped or lands where the widget no longer is,
// where a user's hand would have waited, or clicked what covers it.
//
// ready() is looked at once a turn of the event loop; the click is sent in the same turn as the ready() that
// said yes, before the loop runs again. It says yes once the target is shown and enabled; once it and its
// ancestors have kept still (no layout request, move, resize, show or hide has reached any of them, and its
// place in the window and the point have not changed, for some turns in a row, with the layout requests
// already posted delivered); once its rectangle (for a click at a point of it, that point) lies inside the
// visible part of every ancestor, the viewport of the scroll area it lies in among them; once no dialog holds
// its window (a reminder that came up meanwhile, an error: the program's dialogs drawn over a window take its
// clicks and keys, as a window-modal dialog does); and once the widget under the point is the target or a
// part of it. Otherwise why() says what was not yet so.
//
// The target may be looked up anew at each turn (a row of buttons made again): another widget than the last
// turn's starts the count of still turns again.
class ClickReadiness : public QObject
{
public:
    // With `scroll`, a target outside its scroll area's view is scrolled into it (as a user scrolls until
    // they see it); the scroll moves it, and it must keep still again.
    explicit ClickReadiness(bool scroll = false) : m_scroll(scroll)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ClickReadiness() override { QCoreApplication::instance()->removeEventFilter(this); }

    // A click at the target's centre, the whole target in view.
    bool ready(QWidget *target) { return check(target, target ? target->rect().center() : QPoint(), true); }
    // A click at `at`, in the target's coordinates (a row in a list's viewport): that point in view.
    bool ready(QWidget *target, QPoint at) { return check(target, at, false); }

    const QByteArray &why() const { return m_why; }

    // The dialog that takes the clicks and keys of `widget`'s window now, as "objectName (Class)"; empty when
    // none does.
    static QByteArray heldBy(const QWidget *widget)
    {
        const QWidget *window = widget->window();
        if (const QDialog *dialog = InWindowModality::holderOf(window))
            return nameOf(dialog);
        const QWidget *modal = QApplication::activeModalWidget();
        for (const QWidget *w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
            if (w == modal)
                return {};
        }
        return modal ? nameOf(modal) : QByteArray();
    }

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
    // The turns in a row that the target must keep still.
    static constexpr int quietTurns = 3;

    bool check(QWidget *target, QPoint at, bool whole)
    {
        // A layout request posted and not yet delivered would move the target after the click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (target != m_target) {
            m_target = target;
            m_quiet = 0;
            m_changed = true;
        }
        if (!m_target) {
            m_why = "the target is gone";
            return false;
        }
        if (!m_target->isVisible()) {
            m_quiet = 0;
            m_why = "the target is not shown";
            return false;
        }
        if (!m_target->isEnabled()) {
            m_why = "the target is disabled";
            return false;
        }
        const QRect place = placeInWindow(m_target);
        const bool moved = m_changed || place != m_place || at != m_at;
        m_quiet = moved ? 0 : m_quiet + 1;
        m_changed = false;
        m_place = place;
        m_at = at;
        if (m_quiet < quietTurns) {
            m_why = "the target or one of its ancestors is still being laid out or moved";
            return false;
        }
        const QRect visible = visiblePart(m_target);
        const QRect needed = whole ? place : QRect(place.topLeft() + at, QSize(1, 1));
        if (!m_target->rect().contains(at) || !visible.contains(needed)) {
            // As a user scrolls until they see it; the scroll moves it, and it must keep still again.
            if (QScrollArea *area = m_scroll ? nearestArea(m_target) : nullptr)
                area->ensureWidgetVisible(m_target);
            m_why = "the target lies outside the visible part of its viewport: " + text(needed) + " in "
                    + text(visible) + ", cut by " + clipping(m_target, needed);
            return false;
        }
        if (const QByteArray holder = heldBy(m_target); !holder.isEmpty()) {
            m_why = "a dialog holds the target's window: " + holder;
            return false;
        }
        if (!underThePoint(m_target, at)) {
            m_why = "another widget lies over the point clicked";
            return false;
        }
        return true;
    }

    static QByteArray nameOf(const QWidget *widget)
    {
        return widget->objectName().toUtf8() + " (" + widget->metaObject()->className() + ')';
    }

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

    static bool underThePoint(QWidget *widget, QPoint at)
    {
        const QWidget *hit = widget->window()->childAt(widget->mapTo(widget->window(), at));
        return hit && (hit == widget || widget->isAncestorOf(hit));
    }

    bool m_scroll;
    QPointer<QWidget> m_target;
    QRect m_place;
    QPoint m_at;
    int m_quiet = 0;
    bool m_changed = true;
    QByteArray m_why;
};
