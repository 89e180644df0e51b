/*
 * Redirects the Tab key of one field to a chosen widget by an event filter that is a child of the
 * field and so dies with it.
 */
#include "shared/widgets/platform_utils.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

class TabToNext : public QObject
{
public:
    TabToNext(QWidget *field, QWidget *next) : QObject(field), m_next(next) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The guarded pointer turns null once the target is deleted, and Tab then follows the
        // normal focus chain.
        if (event->type() != QEvent::KeyPress || !m_next)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab || key->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        m_next->setFocus(Qt::TabFocusReason);
        // Consuming the event stops the field from handling the same Tab and moving the focus
        // again.
        return true;
    }

private:
    QPointer<QWidget> m_next;
};

} // namespace

QObject *PlatformUtils::getWindowsFocusNode(QWidget *field, QWidget *nextFocusNode)
{
    auto *handler = new TabToNext(field, nextFocusNode);
    field->installEventFilter(handler);
    return handler;
}
