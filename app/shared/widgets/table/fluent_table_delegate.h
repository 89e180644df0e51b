#pragma once

#include <QStyledItemDelegate>

// Paints a painted cell's text: 8 px of inner space left and right, one line cut with an ellipsis.
// Has a column's own painter paint its cells in the content box, and places cell widgets there, at
// their preferred size and by the column's alignment (a widget that expands takes the whole box); a
// detail block takes the row above its 1-pixel border.
// The row's background and border are the view's.
class FluentTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where a cell's widget or own painting goes: the cell less its inner space and the row's border.
    static QRect contentBox(const QRect &cell) { return cell.adjusted(8, 0, -8, -1); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
