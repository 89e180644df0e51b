#pragma once

#include <QList>
#include <QScrollArea>

class QHBoxLayout;

// The top bars' row of account buttons, which scrolls sideways when it is wider than its room. The buttons
// are made anew whenever the account list changes, also from inside one of their own click handlers.
class AccountStrip : public QScrollArea
{
    Q_OBJECT
public:
    AccountStrip(int spacing, QWidget *parent = nullptr);

    // What new buttons belong to.
    QWidget *row() const;
    // Shows `buttons` from the left instead of the buttons shown until now.
    void setButtons(const QList<QWidget *> &buttons);

private:
    void clear();

    QHBoxLayout *m_buttons;
};
