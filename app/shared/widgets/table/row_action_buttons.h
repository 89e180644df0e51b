#pragma once

#include <QString>

#include <functional>

class QWidget;

// The "编辑" and "删除" (red) text buttons of a table row, side by side in the middle of their cell.
// The buttons are named `name` + "Edit" / `name` + "Delete", so that a row's buttons can be found.
class RowActionButtons
{
public:
    static QWidget *editAndDelete(const QString &name, std::function<void()> onEdit,
                                  std::function<void()> onDelete);
};
