#pragma once

#include <QObject>

class QDialog;

// What Enter does in one of our dialogs: it presses the button that has the keys, and nothing else.
//
// Qt's dialog presses its default button for every Enter a field leaves unused, and makes a button its
// default by itself (the first one after the focused field when it opens, and any button while it has
// the keys): the Enter typed to finish a number would fold a card, close the dialog or send a code. A
// field whose Enter submits its form says so itself (QLineEdit::returnPressed).
//
//     DialogEnterKey::install(this);   // in the dialog's constructor
class DialogEnterKey : public QObject
{
    Q_OBJECT
public:
    static void install(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogEnterKey(QDialog *dialog);
};
