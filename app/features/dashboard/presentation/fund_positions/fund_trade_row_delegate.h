#pragma once

#include "domain/entities/trade_record.h"

#include <QAbstractItemDelegate>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

// Paints the trades of one fund under its expanded row, one row of a list view each (FundTradeSection):
// a badge of its kind, its day and kind, and at the right its shares (not for a subscription), amount and
// fee, with a rule under every row but the last. Only the rows in view are painted, so a reply of tens of
// thousands of trades costs a screenful.
class FundTradeRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 34;
    static constexpr int badgeSize = 22;

    // A text of a row as it is painted.
    struct Piece
    {
        QString text;
        QFont font;
        QColor colour;
        QRect box;
    };

    FundTradeRowDelegate(QList<TradeRecord> trades, QObject *parent = nullptr);

    // The texts of a trade's row, in `row` (a row's height, the list's width).
    static QList<Piece> pieces(const TradeRecord &trade, const QRect &row);
    // What a row says, in the order it is painted: "2026-01-05 申购 ¥1500.00  (费¥7.50)".
    static QString rowText(const TradeRecord &trade);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<TradeRecord> m_trades;
};
