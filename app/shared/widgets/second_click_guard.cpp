/*
 * Filters the mouse events of a row's buttons and swallows a press that completes a double click
 * begun on another of them. A press let through is remembered with its button, time and place, and
 * the next one is measured against it; a dropped press marks its button so that the release is
 * swallowed as well.
 */
#include "shared/widgets/second_click_guard.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

SecondClickGuard::SecondClickGuard(QWidget *row) : QObject(row) {}

void SecondClickGuard::install(QWidget *row)
{
    auto *guard = new SecondClickGuard(row);
    for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
        button->installEventFilter(guard);
}

bool SecondClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease && m_releaseToDrop == watched) {
        m_releaseToDrop = nullptr;
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return false;
    const auto *press = static_cast<QMouseEvent *>(event);
    if (endsDoubleClickBegunElsewhere(watched, *press)) {
        m_releaseToDrop = watched;
        return true;
    }
    // A press that is taken may begin a double click; the double-click event Qt sends after the press
    // that ends one begins none.
    if (type == QEvent::MouseButtonPress) {
        // Clears a mark left by a dropped press whose release never came, or this press would lose
        // its own release.
        m_releaseToDrop = nullptr;
        m_pressed = watched;
        m_pressedAt = press->timestamp();
        m_pressedWhere = press->globalPosition();
    }
    return false;
}

bool SecondClickGuard::endsDoubleClickBegunElsewhere(const QObject *button, const QMouseEvent &press) const
{
    // A null m_pressed means no press yet, or a button deleted since. An earlier timestamp would
    // wrap round in the unsigned subtraction below.
    if (!m_pressed || m_pressed == button || press.timestamp() < m_pressedAt)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    // With an interval of 400 ms, a press 399 ms later is soon enough and one at 400 ms is not.
    const bool soon = press.timestamp() - m_pressedAt < quint64(hints->mouseDoubleClickInterval());
    const bool near
        = (press.globalPosition() - m_pressedWhere).manhattanLength() <= hints->mouseDoubleClickDistance();
    return soon && near;
}
