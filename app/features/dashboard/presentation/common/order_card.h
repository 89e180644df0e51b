#pragma once

#include <QFrame>

class QLabel;

// One card of the order dialogs: a drag handle, a title over a grey subtitle, and its place "#n" at
// the right. The title and subtitle take the width the handle and the place leave them, whatever their
// length: a long one ends in "…" and shows whole in its tooltip.
class OrderCard : public QFrame
{
    Q_OBJECT
public:
    OrderCard(const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QWidget *handle() const;
    // Counted from 1.
    void setPlace(int place);
    QString placeText() const;

private:
    QLabel *m_handle;
    QLabel *m_place;
};
