#include "shared/widgets/dialog_enter_key.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

DialogEnterKey::DialogEnterKey(QDialog *dialog) : QObject(dialog) {}

void DialogEnterKey::install(QDialog *dialog)
{
    dialog->installEventFilter(new DialogEnterKey(dialog));
}

// The dialog sees an Enter only when the widget with the keys left it unused: a field after its own
// handling, or a button that does not take Enter by itself.
bool DialogEnterKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget *focus = static_cast<QDialog *>(watched)->focusWidget();
    const bool isButton = qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus);
    if (isButton && focus->isEnabled())
        static_cast<QAbstractButton *>(focus)->click();
    return true;
}
