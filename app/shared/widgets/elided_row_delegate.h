#pragma once

#include <QStyledItemDelegate>

// Paints a list's row no wider than its view, its text cut with "…" where the view ends, and names it
// whole in its tooltip (the model's tooltip, else the row's text). A list view makes every row as wide as
// the widest one asks: one long name gave the whole list a sideways scroll bar and ran off its edge.
class ElidedRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ElidedRowDelegate(QObject *parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
