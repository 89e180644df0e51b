#pragma once

class QVBoxLayout;
class QWidget;

// The white rounded cards of the fund detail page.
class FundCard
{
public:
    // A card with a vertical layout of the given inner margin.
    static QWidget *create(QVBoxLayout **layout, int margin = 12);
    // A tab page on the page's grey ground; its vertical layout receives the cards. It takes the height
    // of its cards: the detail page scrolls as one, so that no table or chart sits in a strip of its own.
    static QWidget *tabPage(QVBoxLayout **layout);
};
