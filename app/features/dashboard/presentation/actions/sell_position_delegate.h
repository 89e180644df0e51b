#pragma once

#include <QFont>
#include <QStyledItemDelegate>

// Draws a row of the sell dialog's holdings: the name and code in bold (DisplayRole) over the held quantity
// in small grey (`quantityRole`), inset 16 by 10, on the hover ground under the pointer, a rule below. Every
// row has one height.
class SellPositionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int quantityRole = Qt::UserRole;

    explicit SellPositionDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_name;
    QFont m_quantity;
    int m_nameHeight;
    int m_quantityHeight;
};
