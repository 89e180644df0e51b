#pragma once

#include "core/errors/error_handler.h"
#include "shared/widgets/error_views.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStringList>

// The shared error dialog as a user sees it: the one shown, its message and all of its texts.
namespace ErrorDialogProbe {

// A test program takes the application's library from a static archive, which leaves out an object that
// nothing names: built without unity batches, the error dialog's views, which install themselves as the
// library loads, were left out, and no error dialog ever showed. Named here, they are linked and installed.
inline const bool viewsInstalled = [] {
    static ErrorViews views;
    ErrorHandler::setPresenter(&views);
    return true;
}();

inline QDialog *shown()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->objectName() == QLatin1String("errorDialog") && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// "提示：" and the failure's message, or empty when no error dialog is shown.
inline QString message()
{
    const QDialog *dialog = shown();
    const auto *label = dialog ? dialog->findChild<QLabel *>(QStringLiteral("errorDialogMessage")) : nullptr;
    return label ? label->text() : QString();
}

// Every text of the shown dialog joined with '|', or empty.
inline QString texts()
{
    const QDialog *dialog = shown();
    if (!dialog)
        return {};
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('|'));
}

inline void close()
{
    if (QDialog *dialog = shown())
        dialog->reject();
}

} // namespace ErrorDialogProbe
