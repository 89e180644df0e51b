/*
 * Builds a styled menu entry by entry and opens it without blocking. The menu is a child of the
 * owner widget and deletes itself on closing, so one RowMenu serves one opening: add the entries
 * first, then call popup(), and leave the object alone once the menu has closed.
 */
#include "features/dashboard/presentation/common/row_menu.h"

#include "shared/theme/app_theme.h"

#include <QMenu>

namespace {

constexpr int kMenuIconSize = 16;

QString rowMenuStyle(int labelWidth)
{
    // A labelWidth of 120 adds " min-width: 120px;" to the item rule through %5; 0 puts nothing
    // there.
    const QString width = labelWidth > 0 ? QStringLiteral(" min-width: %1px;").arg(labelWidth) : QString();
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }"
                          " QMenu::item { height: 48px;%5 padding: 0 24px 0 12px; }"
                          " QMenu::item:selected { background: %3; color: %4; }"
                          " QMenu::icon { padding-left: 12px; }"
                          " QMenu::separator { height: 1px; background: %2; margin: 4px 0; }")
        .arg(AppTheme::surface().name(), AppTheme::divider().name(), AppTheme::hoverBackground().name(),
             AppTheme::textColor(AppTheme::TextStyle::Body).name(), width);
}

} // namespace

RowMenu::RowMenu(QWidget *owner, const QString &objectName, int labelWidth)
    : m_menu(new QMenu(owner)),
      m_owner(owner)
{
    m_menu->setObjectName(objectName);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setFont(AppTheme::font(AppTheme::TextStyle::BodySmall));
    m_menu->setStyleSheet(rowMenuStyle(labelWidth));
}

void RowMenu::add(DashboardIcons::Shape shape, const QColor &colour, const QString &text, std::function<void()> act)
{
    QAction *action = m_menu->addAction(DashboardIcons::pixmap(shape, colour, kMenuIconSize), text);
    // Captures a copy of the QPointer and not `this`, so the RowMenu itself may be gone when an
    // entry is triggered.
    QObject::connect(action, &QAction::triggered, m_menu, [owner = m_owner, act = std::move(act)] {
        if (owner && owner->isVisible())
            act();
    });
}

void RowMenu::addSeparator()
{
    m_menu->addSeparator();
}

QMenu *RowMenu::popup(QPoint globalPosition)
{
    m_menu->popup(globalPosition);
    return m_menu;
}
