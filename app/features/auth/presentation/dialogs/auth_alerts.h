#pragma once

#include <QList>
#include <QString>

#include <functional>

class Failure;
class QWidget;

// The alerts of the sign-in screens: a title, a text and buttons that close the alert and then run
// their action. They open over the context's window and return at once; a click beside an alert
// closes it.
class AuthAlerts
{
public:
    struct Button
    {
        QString label;
        std::function<void()> onPressed{};
    };

    static void show(QWidget *context, const QString &title, const QString &text, QList<Button> buttons);
    // The shared error dialog for a failure.
    static void showError(QWidget *context, const Failure &failure);
};
