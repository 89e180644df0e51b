#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

// What a user sees in the overlay dialogs open over the windows: a widget of a kind (by object name
// when given) and a visible button by its text.
namespace OpenDialogs {

template <typename T> T *find(const QString &name = QString())
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !qobject_cast<OverlayDialog *>(window))
            continue;
        if (T *found = window->findChild<T *>(name))
            return found;
    }
    return nullptr;
}

// The button of the dialog that shows `content`, when several dialogs are open.
inline QPushButton *buttonBeside(const QWidget *content, const QString &text)
{
    for (QPushButton *button : content->window()->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

inline QPushButton *button(const QString &text)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !qobject_cast<OverlayDialog *>(window))
            continue;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible())
                return button;
        }
    }
    return nullptr;
}

// Deletes every dialog left open at the end of a test, except `keep`. Deleting a dialog may delete others
// with it, hence the guarded list.
inline void closeAllBut(const QWidget *keep)
{
    QList<QPointer<QWidget>> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != keep && qobject_cast<QDialog *>(widget))
            dialogs.append(widget);
    }
    for (const QPointer<QWidget> &dialog : dialogs)
        delete dialog.data();
}

} // namespace OpenDialogs
