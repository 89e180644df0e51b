#pragma once

#include <QAbstractItemDelegate>
#include <QFont>

// Paints the rows of a fund account's trades (AdjustmentFundView), one row of a list view each: on the
// surface inside a rounded border, the kind in its colour, the day, the fund's name (cut to its room, whole
// in its tooltip) and the figure at the right. The texts are the model's, under the roles below. Only the
// rows in view are painted, so an account of thousands of trades costs a screenful.
class AdjustmentFundRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    // DisplayRole holds what the row says, its texts joined.
    enum Role { KindRole = Qt::UserRole, KindColourRole, DayRole, NameRole, FigureRole };

    explicit AdjustmentFundRowDelegate(QObject *parent = nullptr);

    // A row's framed box, without the gap below it.
    QRect frameRect(const QRect &item) const;
    // Where the fund's name lies in a row's box.
    QRect nameRect(const QRect &frame, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    int lineHeight() const;
    // The item's rectangle as wide as the list.
    static QRect itemRect(const QStyleOptionViewItem &option);

    QFont m_kind;
    QFont m_day;
    QFont m_name;
    QFont m_figure;
};
