#pragma once

#include <QPushButton>

// "加载更多" under a part of a review card that shows its items a batch at a time (a card's plans, a
// plan's indicator tags): these lists lie inside the tab's list and have no scroll of their own, so the
// next batch comes at a press rather than as the user scrolls. A press goes to the button, not to the
// card under it. Drawn by the cards' sheet (styleRules).
class ReviewMoreButton : public QPushButton
{
    Q_OBJECT
public:
    explicit ReviewMoreButton(QWidget *parent);

    // The button's rules, a part of the review cards' sheet.
    static QString styleRules();
};
