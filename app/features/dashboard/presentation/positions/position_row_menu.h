#pragma once

#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

// The context menu of a position row: 买入, 卖出, then 设置止损提醒, 查看K线图 and 录入除权, each with
// its icon, on a white ground with entries 48 px high.
class PositionRowMenu
{
public:
    struct Actions
    {
        std::function<void()> buy;
        std::function<void()> sell;
        std::function<void()> stopLoss;
        std::function<void()> kLineChart;
        std::function<void()> dividend;
    };

    // Opens at the pointer, inside the screen. A choice acts only while `owner` is still shown; closing
    // the menu without a choice does nothing.
    static QMenu *popup(QWidget *owner, QPoint globalPosition, Actions actions);
};
