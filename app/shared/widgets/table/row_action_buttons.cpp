/*
 * Builds the cell widget for a row's two actions and connects each button's click to its callback.
 * The returned cell has no parent, so the caller must give it one or delete it; the layout makes
 * both buttons its children.
 */
#include "shared/widgets/table/row_action_buttons.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/text_button.h"

#include <QHBoxLayout>

QWidget *RowActionButtons::editAndDelete(const QString &name, std::function<void()> onEdit,
                                         std::function<void()> onDelete)
{
    auto *cell = new QWidget;
    auto *edit = new TextButton(QStringLiteral("编辑"), AppTheme::accent());
    edit->setObjectName(name + QStringLiteral("Edit"));
    auto *remove = new TextButton(QStringLiteral("删除"), AppTheme::errorRed());
    remove->setObjectName(name + QStringLiteral("Delete"));
    // With the cell as context, the connection and its callback end when the cell is destroyed.
    QObject::connect(edit, &QPushButton::clicked, cell, std::move(onEdit));
    QObject::connect(remove, &QPushButton::clicked, cell, std::move(onDelete));
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    layout->addWidget(edit);
    layout->addWidget(remove);
    layout->addStretch(1);
    return cell;
}
