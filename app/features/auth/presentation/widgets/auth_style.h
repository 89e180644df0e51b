#pragma once

#include <QString>

class BusyButton;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The look shared by the sign-in, registration and WeChat screens and their dialogs.
class AuthStyle
{
public:
    // Outlined, filled text fields: light border, blue when focused, red when the field's
    // "invalid" property is true.
    static QString fieldStyleSheet();
    // Filled blue buttons, grey when disabled.
    static QString primaryButtonStyleSheet(int radius = 10);
    static QString wechatButtonStyleSheet();
    static QString textButtonStyleSheet();

    // A white card with rounded corners and a soft shadow, at most `maxWidth` wide.
    static QFrame *card(int maxWidth, QWidget *parent = nullptr);
    // Lays `page` out as a light blue-grey background that scrolls vertically when the window is
    // low, with the returned card centred on it.
    static QFrame *cardPage(QWidget *page, int maxWidth);
    // The foot of the dialogs that ask for an SMS code: "取消" as a text button and the blue submit button,
    // both children of `dialog`, at the right of `row`.
    struct DialogActions
    {
        QPushButton *cancel;
        BusyButton *submit;
        QHBoxLayout *row;
    };
    static DialogActions dialogActions(const QString &submitText, QWidget *dialog);
    // Re-applies the style sheet after a dynamic property changed.
    static void repolish(QWidget *widget);
};
