#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

// Finding what the windows show, as a user sees it: dialogs by object name, the floating notes, buttons and
// labels.
namespace ShownWidgets {

template<typename T = QWidget>
inline T *visibleDialog(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == name)
            return qobject_cast<T *>(widget);
    }
    return nullptr;
}

inline bool noteShown(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->objectName() == QLatin1String("floatingNote") && label->isVisible()
            && label->text() == text)
            return true;
    }
    return false;
}

// The visible button of any open window that reads `text`.
inline QAbstractButton *visibleButton(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

inline QString labelText(QWidget *within, const QString &name)
{
    auto *label = within->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

} // namespace ShownWidgets
