/*
 * Builds and shows the context menu of a fund position, with three entries that buy more, sell, or
 * open the plans. Each entry carries an icon and one of the caller's actions, which runs when the
 * entry is triggered.
 */
#include "features/fund/presentation/positions/fund_position_row_menu.h"

#include "app/app_theme.h"
#include "features/dashboard/presentation/widgets/position_icons.h"

#include <QMenu>
#include <QPointer>

namespace {

constexpr int kIconSize = 16;
constexpr int kTextSize = 13;
constexpr int kLabelWidth = 90;

QString menuStyle()
{
    // The first arg call fills %1 to %4 in one pass, and the second fills the lowest marker left,
    // %5. QColor::name() gives #rrggbb, so a colour's alpha would be lost here.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }"
                          " QMenu::item { height: 48px; min-width: %5px; padding: 0 24px 0 12px; }"
                          " QMenu::item:selected { background: %3; color: %4; }"
                          " QMenu::icon { padding-left: 12px; }")
        .arg(AppTheme::surface().name(), AppTheme::divider().name(), AppTheme::hoverBackground().name(),
             AppTheme::textColor(AppTheme::TextStyle::Body).name())
        .arg(kLabelWidth);
}

} // namespace

// Returns at once, while the menu is still open. The menu deletes itself when it closes, so a
// caller that keeps the pointer must guard it. Each action must hold a callable, as an empty
// std::function throws when called.
QMenu *FundPositionRowMenu::popup(QWidget *owner, QPoint globalPosition, Actions actions)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("fundPositionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(kTextSize);
    menu->setFont(font);
    menu->setStyleSheet(menuStyle());
    const QPointer<QWidget> guard(owner);
    const auto entry = [&](PositionIcons::Shape shape, const QColor &colour, const QString &text,
                           std::function<void()> act) {
        QAction *action = menu->addAction(PositionIcons::pixmap(shape, colour, kIconSize), text);
        // The owner is the connection's context, so its destruction ends the connection; the check
        // also drops a choice made after the owner was hidden.
        QObject::connect(action, &QAction::triggered, owner, [guard, act] {
            if (guard && guard->isVisible())
                act();
        });
    };
    entry(PositionIcons::Shape::AddCircle, AppTheme::fundTab(AppTheme::FundTab::Gain), QStringLiteral("加仓"),
          std::move(actions.buy));
    entry(PositionIcons::Shape::RemoveCircle, AppTheme::fundTab(AppTheme::FundTab::Loss), QStringLiteral("减仓"),
          std::move(actions.sell));
    entry(PositionIcons::Shape::Wallet, AppTheme::accent(), QStringLiteral("定投"), std::move(actions.plans));
    menu->popup(globalPosition);
    return menu;
}
