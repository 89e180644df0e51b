#pragma once

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

// The right-click menu of a fund row: "加仓", "减仓" and "定投", on a white ground with entries 48 px
// high.
class FundPositionRowMenu
{
public:
    struct Actions
    {
        std::function<void()> buy;
        std::function<void()> sell;
        std::function<void()> plans;
    };

    // Opens at the pointer without waiting for a choice. A choice acts only while `owner` is still
    // shown; closing the menu without one does nothing.
    static QMenu *popup(QWidget *owner, QPoint globalPosition, Actions actions);
};
