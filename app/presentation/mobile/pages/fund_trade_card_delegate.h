#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

// Paints the compact fund trade list's cards, one row of a list view each (MobileFundTradeListPage): on the
// surface inside a rounded border, the kind on its accent patch, the fund's name (cut to its room) and the
// figure at the right, and below them the day and the amount. The texts are the model's, under the roles
// below. Only the cards in view are painted, so a fund of thousands of trades costs a screenful.
class FundTradeCardDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    // DisplayRole holds what the card says, the four texts below joined.
    enum Role { KindRole = Qt::UserRole, NameRole, FigureRole, DetailRole };

    explicit FundTradeCardDelegate(QObject *parent = nullptr);

    // A card, without the gap above it, in a row of `rowWidth`.
    QRect cardRect(const QRect &row) const;
    // The kind's patch in a card.
    QRect kindRect(const QRect &card, const QString &kind) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int firstLineHeight() const;
    int cardHeight() const;

    QFont m_kind;
    QFont m_name;
    QFont m_figure;
    QFont m_detail;
};
