/*
 * Fills a RowMenu with the trading entries, a separator and the remaining entries, ties each to
 * its callback and opens it at the given position.
 */
#include "features/dashboard/presentation/positions/position_row_menu.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/row_menu.h"

// Each callback is moved out of `actions` into its entry, so `actions` must not be used for them
// afterwards. The entries appear in the order they are added.
QMenu *PositionRowMenu::popup(QWidget *owner, QPoint globalPosition, Actions actions)
{
    RowMenu menu(owner, QStringLiteral("positionMenu"));
    menu.add(DashboardIcons::Shape::AddCircle, AppTheme::rise(), QStringLiteral("买入"), std::move(actions.buy));
    menu.add(DashboardIcons::Shape::RemoveCircle, AppTheme::fall(), QStringLiteral("卖出"), std::move(actions.sell));
    menu.addSeparator();
    menu.add(DashboardIcons::Shape::Bell, AppTheme::accent(), QStringLiteral("设置止损提醒"), std::move(actions.stopLoss));
    menu.add(DashboardIcons::Shape::ChartLine, AppTheme::accent(), QStringLiteral("查看K线图"),
             std::move(actions.kLineChart));
    menu.add(DashboardIcons::Shape::Wallet, AppTheme::accent(), QStringLiteral("录入除权"), std::move(actions.dividend));
    return menu.popup(globalPosition);
}
