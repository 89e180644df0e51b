#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

// A scrolling column of cards that the user drags into another order, each by its own handle only.
// The card under drag is lifted with a shadow and takes the place under the pointer as it moves; the
// list reports every move. No drag-and-drop session is opened, so nothing waits in a nested loop.
class ReorderableCardList : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReorderableCardList(int spacing, QWidget *parent = nullptr);

    // Appends a card; a drag starts only on `handle`, a widget inside the card.
    void addCard(QWidget *card, QWidget *handle);
    int count() const { return int(m_cards.size()); }
    QWidget *cardAt(int index) const { return m_cards.value(index); }
    bool isDragging() const { return m_dragged != nullptr; }

    // Takes the card out of its place `from` and puts it at `to`, its place after the move.
    void moveCard(int from, int to);

signals:
    void cardMoved(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDrag(QWidget *card);
    void dragTo(const QPoint &globalPosition);
    void endDrag();

    QWidget *m_content;
    QVBoxLayout *m_layout;
    QList<QWidget *> m_cards;
    QHash<QObject *, QWidget *> m_cardOfHandle;
    QPointer<QWidget> m_dragged;
};
