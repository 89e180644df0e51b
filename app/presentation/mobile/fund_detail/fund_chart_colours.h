#pragma once

#include <QColor>

// The colours of the fund detail page's charts, shared by the painter and the legends: the series,
// buy, sell and dividend marks, the cost line, rules, axis labels, crosshair lines and the tooltip's
// first and trade lines.
class FundChartColours
{
public:
    enum class Role { Series, Buy, Sell, Dividend, Cost, Rule, Label, Crosshair, TooltipTitle, TooltipDetail };

    static QColor of(Role role);
};
