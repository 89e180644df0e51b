#include "shared/widgets/elided_row_delegate.h"

#include "shared/widgets/tool_tip_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

ElidedRowDelegate::ElidedRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// No width of its own: a list view widens its rows to the view, and never narrows them.
QSize ElidedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {0, QStyledItemDelegate::sizeHint(option, index).height()};
}

bool ElidedRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), ToolTipText::plain(index.data().toString()), view);
    return true;
}
