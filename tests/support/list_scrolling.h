#pragma once

#include "support/scroll_to_end.h"

#include <QAbstractItemView>
#include <QStringList>

// Brings a list to its last record as a user does: holds its bar at the end, turning the event loop, until
// the record lies whole in its view; and reads what a painted list's rows say.
namespace ListScrolling {

// The view's last row once it lies whole in the view, or an invalid index.
inline QModelIndex toLastRow(QAbstractItemView *view)
{
    if (!view || !view->model() || view->model()->rowCount() == 0)
        return {};
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    const auto shown = [view, &last] {
        return view->isVisible() && view->viewport()->rect().contains(view->visualRect(last));
    };
    return ScrollToEnd::until(view, shown) ? last : QModelIndex();
}

// What each row of the view says under `role`.
inline QStringList rows(const QAbstractItemView *view, int role = Qt::DisplayRole)
{
    QStringList texts;
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(); ++row)
        texts.append(model->index(row, 0).data(role).toString());
    return texts;
}

} // namespace ListScrolling
