/*
 * Builds the context menu of a position row and shows it without blocking. Each entry pairs an
 * icon and a text with one callback, which runs later from the event loop if the owner is still
 * there.
 */
#include "features/dashboard/presentation/widgets/position_row_menu.h"

#include "app/app_theme.h"
#include "features/dashboard/presentation/widgets/position_icons.h"

#include <QMenu>
#include <QPointer>

namespace {

constexpr int kIconSize = 16;
constexpr int kTextSize = 13;

QString menuStyle()
{
    // The four colours go in as %1 to %4 in the order listed; the divider colour serves both
    // border and separator.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }"
                          " QMenu::item { height: 48px; padding: 0 24px 0 12px; }"
                          " QMenu::item:selected { background: %3; color: %4; }"
                          " QMenu::icon { padding-left: 12px; }"
                          " QMenu::separator { height: 1px; background: %2; margin: 4px 0; }")
        .arg(AppTheme::surface().name(), AppTheme::divider().name(), AppTheme::hoverBackground().name(),
             AppTheme::textColor(AppTheme::TextStyle::Body).name());
}

} // namespace

QMenu *PositionRowMenu::popup(QWidget *owner, QPoint globalPosition, Actions actions)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("positionMenu"));
    // The menu deletes itself on closing, so the returned pointer must not be used after that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QFont font = AppTheme::font(AppTheme::TextStyle::Body);
    font.setPixelSize(kTextSize);
    menu->setFont(font);
    menu->setStyleSheet(menuStyle());
    const QPointer<QWidget> guard(owner);
    const auto entry = [&](PositionIcons::Shape shape, const QColor &colour, const QString &text,
                           std::function<void()> act) {
        QAction *action = menu->addAction(PositionIcons::pixmap(shape, colour, kIconSize), text);
        // `act` and `guard` are captured by value, because popup() has returned by the time an
        // entry is clicked. A click is ignored when the owner has been hidden meanwhile.
        QObject::connect(action, &QAction::triggered, owner, [guard, act] {
            if (guard && guard->isVisible())
                act();
        });
    };
    entry(PositionIcons::Shape::AddCircle, AppTheme::rise(), QStringLiteral("买入"), std::move(actions.buy));
    entry(PositionIcons::Shape::RemoveCircle, AppTheme::fall(), QStringLiteral("卖出"), std::move(actions.sell));
    menu->addSeparator();
    entry(PositionIcons::Shape::Bell, AppTheme::accent(), QStringLiteral("设置止损提醒"),
          std::move(actions.stopLoss));
    entry(PositionIcons::Shape::ChartLine, AppTheme::accent(), QStringLiteral("查看K线图"),
          std::move(actions.kLineChart));
    entry(PositionIcons::Shape::Wallet, AppTheme::accent(), QStringLiteral("录入除权"), std::move(actions.dividend));
    // QMenu::popup() returns at once, unlike exec(), so the caller gets the menu while it is open.
    menu->popup(globalPosition);
    return menu;
}
