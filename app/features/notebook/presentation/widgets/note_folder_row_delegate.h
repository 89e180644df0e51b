#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Paints a row of the folder sidebar: the folder's icon, its name cut with "…", its count in a badge and, for
// a folder, the cross that deletes it; the row of the current filter tinted in the accent colour, its name in
// the accent's text colour. Rows lie `rowSpacing` apart, the space at the foot of each item.
class NoteFolderRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int rowSpacing = 2;

    explicit NoteFolderRowDelegate(QObject *parent = nullptr);

    // The row painted within an item's rectangle, and the cross within it (for a folder's row).
    static QRect rowRect(const QRect &item);
    static QRect crossRect(const QRect &item);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPixmap m_cross;
};
