/*
 * Builds the right-click menu of a fund row by handing a shared row-menu builder three entries,
 * each pairing an icon and a colour with one callback, and opens it at the given point.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_row_menu.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/common/row_menu.h"

QMenu *FundPositionRowMenu::popup(QWidget *owner, QPoint globalPosition, Actions actions)
{
    constexpr int kLabelWidth = 90;
    RowMenu menu(owner, QStringLiteral("fundPositionMenu"), kLabelWidth);
    // `actions` is this call's own parameter, so its callbacks are moved out, each once.
    menu.add(DashboardIcons::Shape::AddCircle, AppTheme::fundTab(AppTheme::FundTab::Gain), QStringLiteral("加仓"),
             std::move(actions.buy));
    menu.add(DashboardIcons::Shape::RemoveCircle, AppTheme::fundTab(AppTheme::FundTab::Loss), QStringLiteral("减仓"),
             std::move(actions.sell));
    menu.add(DashboardIcons::Shape::Wallet, AppTheme::accent(), QStringLiteral("定投"), std::move(actions.plans));
    return menu.popup(globalPosition);
}
