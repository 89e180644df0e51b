#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;

// A pop-over: a transparent layer over the whole window with a card on it. A click on the layer beside
// the card, or Escape, asks the owner to close it (the owner decides how it goes); the layer follows the
// window's size and the card keeps its right edge and top, inside the window even when that edge lies
// near the window's left. The card is a rounded, shadowed frame that the pop-over fills.
class PopOverLayer : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardBorder = 1;
    static constexpr int cardRadius = 10;

    struct Card
    {
        // The card's object name, which its frame style is bound to.
        QString name;
        int width = 0;
        // In the coordinates of the window that the layer covers.
        int right = 0;
        int top = 0;
        QColor border;
    };

    PopOverLayer(QWidget *window, const Card &card, std::function<void()> close);

    QFrame *card() const { return m_card; }

protected:
    // Covers the window, shows the layer and gives it the keyboard: called once the card is filled.
    void open();
    // Gives the card the height its content asks for, at its place.
    void placeCard();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void coverWindow();

    QPointer<QWidget> m_window;
    QFrame *m_card;
    int m_cardWidth;
    int m_right;
    int m_top;
    std::function<void()> m_close;
};
