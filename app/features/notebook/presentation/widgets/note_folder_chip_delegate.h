#pragma once

#include <QStyledItemDelegate>

struct NoteFolderEntry;

// Paints a chip of the notebook's narrow folder strip, "📋 全部" or "📁 复盘 (3)": grey with the body's text
// colour, the current filter's filled in the accent colour. Chips lie `chipSpacing` apart, the space at the
// right of each item; a chip stands at the middle of its item's height, or at its top when the item is lower
// than a chip (the strip's bar covers the chips' lower edge).
class NoteFolderChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int chipSpacing = 6;
    // The widest a folder's name shows on its chip, cut with an ellipsis: a name as long as a paste made a
    // chip wider than the strip.
    static constexpr int nameWidth = 240;

    explicit NoteFolderChipDelegate(QObject *parent = nullptr);

    // The chip's text for `entry`.
    static QString chipText(const NoteFolderEntry &entry);
    // Where the chip of `text` lies within its item's rectangle.
    static QRect chipRect(const QRect &item, const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
