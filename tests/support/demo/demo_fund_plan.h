#pragma once

#include <QJsonArray>

// The fund account's holding of 易方达中小盘混合 bought by a twice-weekly plan rather than at once, so
// that its trade history runs over several pages of the trade list.
class DemoFundPlan
{
public:
    // Buys every Tuesday and Friday from 2026-02-10 to 2026-11-27, 8000 shares in all, with ids from 6001.
    static QJsonArray buys();
};
