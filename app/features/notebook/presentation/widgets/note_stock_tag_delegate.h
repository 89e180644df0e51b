#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws a note's stock keys as the reader's tags (small amber text on an amber tint) or as the editor's
// chips (an amber pill with the key and a small cross that removes it), one per row of a
// NoteStockTagModel, each as wide as its key; the editor's last row keeps the room of its "+ 添加股票"
// button, which lies over it. Every item keeps a gap to its right and below it, as the chips were spaced.
class NoteStockTagDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int gap = 6;

    // `removable`: the editor's chips, with their crosses.
    explicit NoteStockTagDelegate(bool removable, QObject *parent = nullptr);

    // The room of the add row: the button's size.
    void setAddSize(QSize size) { m_addSize = size; }
    // The height of one line of items, their gap below included.
    int lineHeight() const;
    // Where the chip of `key` in the cell `option.rect` has its cross (the editor's chips only).
    QRect crossRect(const QStyleOptionViewItem &option, const QString &key) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    // The add row's button holds no value of the model.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void removeClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    // The room the key's text takes, as a label of it measures it.
    QSize textSize(const QString &key) const;
    // The tag or chip of `key` in a line `width` wide: the key's room, cut to the line.
    QSize itemSize(const QString &key, int width) const;
    QRect itemRect(const QStyleOptionViewItem &option, const QString &key) const;
    static int lineWidth(const QStyleOptionViewItem &option);

    bool m_removable;
    QFont m_font;
    QPixmap m_cross;
    QSize m_addSize;
};
