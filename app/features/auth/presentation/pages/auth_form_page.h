#pragma once

#include "features/auth/presentation/widgets/auth_icons.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AuthBloc;
class AuthTextField;
class BusyButton;
class QLabel;

// The frame of the sign-in and registration screens: a form that works through the application-wide
// AuthBloc, the one given or else the one its root provides once the page is shown. The page redraws
// on every state and every change of the running request, and reacts to the states that arrive while
// it is shown and has not left. Closing it ends the SMS code's countdown.
class AuthFormPage : public QWidget
{
    Q_OBJECT
protected:
    explicit AuthFormPage(QWidget *parent);
    ~AuthFormPage() override;

    // Called once the page's form is built: attaches `bloc` now, or the root's once shown.
    void attachWhenShown(AuthBloc *bloc);
    AuthBloc *bloc() const { return m_bloc; }
    bool isBusy() const;
    // Whether a state that arrives now is the page's to react to.
    bool reactsNow() const;
    // Replaces the page by `route`; the states that follow are no longer its own.
    void leave(const QString &route);

    // The bloc is known; the page may build what follows it.
    virtual void attached(AuthBloc &bloc);
    virtual void redraw() = 0;
    virtual void react() = 0;

    // The accent tile with a white icon at the head of the form.
    static QLabel *tile(AuthIcons::Shape shape, int side, int radius, int iconSize, QWidget *card);
    // "手机号", checked as a phone number.
    static AuthTextField *phoneField(QWidget *card);
    // The form's filled button, 48 high, with a spinner while the request runs.
    static BusyButton *submitButton(const QString &text, const QString &objectName, QWidget *card);

private:
    void attach(AuthBloc &bloc);

    QPointer<AuthBloc> m_bloc;
    bool m_left = false;
};
