/*
 * Paints a fund's trades as list rows: a tinted badge with a letter, then the day and kind of
 * trade from the left, and shares, amount and fee packed against the right. The layout is worked
 * out apart from the drawing, as text pieces that carry their own font, colour and box. The
 * delegate keeps its own list of trades and takes only the row number from the model index, so the
 * model's rows must match that list in order.
 */
#include "features/dashboard/presentation/fund_positions/fund_trade_row_delegate.h"

#include "features/dashboard/presentation/fund_positions/fund_position_format.h"
#include "features/dashboard/presentation/fund_positions/fund_trade_section.h"
#include "shared/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr qreal kFundBadgeRadius = 4;
constexpr int kFundRowGap = 10;
constexpr int kFundRowRightMargin = 12;
constexpr int kFundRowRule = 1;

QFont fundRowFont(AppTheme::TextStyle style, bool bold = false)
{
    QFont font = AppTheme::font(style);
    font.setBold(bold);
    return font;
}

// A piece as wide as its text, from `left` in the row.
FundTradeRowDelegate::Piece pieceFrom(int left, const QString &text, const QFont &font, const QColor &colour,
                                      const QRect &row)
{
    return {text, font, colour, QRect(left, row.top(), QFontMetrics(font).horizontalAdvance(text), row.height())};
}

// A piece as wide as its text, ending at `right` in the row.
FundTradeRowDelegate::Piece pieceTo(int right, const QString &text, const QFont &font, const QColor &colour,
                                    const QRect &row)
{
    // `right` is exclusive while QRect::right() is the last pixel inside, hence the minus one:
    // with `right` 388 and a text 50 wide, the box covers 338 to 387.
    FundTradeRowDelegate::Piece piece = pieceFrom(0, text, font, colour, row);
    piece.box.moveRight(right - 1);
    return piece;
}

// The width of the list the row lies in: a list view lays its rows out as wide as their hint.
int listWidth(const QStyleOptionViewItem &option)
{
    // sizeHint() asks for a width of one pixel, so the option's rect cannot tell how far the row
    // reaches; the viewport's width less the row's left edge does. Without a scroll area the
    // option's own width has to do.
    const auto *list = qobject_cast<const QAbstractScrollArea *>(option.widget);
    return list ? list->viewport()->width() - option.rect.left() : option.rect.width();
}

} // namespace

FundTradeRowDelegate::FundTradeRowDelegate(QList<TradeRecord> trades, QObject *parent)
    : QAbstractItemDelegate(parent), m_trades(std::move(trades))
{
}

QList<FundTradeRowDelegate::Piece> FundTradeRowDelegate::pieces(const TradeRecord &trade, const QRect &row)
{
    const QColor muted = AppTheme::fundTab(AppTheme::FundTab::Muted);
    const QColor title = AppTheme::fundTab(AppTheme::FundTab::Title);
    const FundTradeSection::Badge badge = FundTradeSection::badgeOf(trade.tradeType);
    const Piece day = pieceFrom(row.left() + badgeSize + kFundRowGap, FundPositionFormat::tradeDay(trade.tradeDate),
                                fundRowFont(AppTheme::TextStyle::Caption), muted, row);
    const Piece kind = pieceFrom(day.box.right() + 1 + kFundRowGap, badge.label,
                                 fundRowFont(AppTheme::TextStyle::Caption), title, row);
    // The right end, from the right: the fee, the amount, the shares.
    const FundTradeSection::RightEnd end = FundTradeSection::rightEndOf(trade);
    QList<Piece> rightEnd;
    // An exclusive edge: a row 400 wide that starts at 0 gives 388.
    int right = row.right() + 1 - kFundRowRightMargin;
    // Each piece ends where the one to its right begins, and is prepended so that the list reads
    // left to right although it is built from the right. An empty text adds no piece and leaves
    // the edge where it is, so without a fee the amount moves up to the margin.
    const auto add = [&rightEnd, &right, &row](const QString &text, const QFont &font, const QColor &colour) {
        if (text.isEmpty())
            return;
        rightEnd.prepend(pieceTo(right, text, font, colour, row));
        right = rightEnd.first().box.left();
    };
    add(end.fee, fundRowFont(AppTheme::TextStyle::Footnote), muted);
    add(end.amount, fundRowFont(AppTheme::TextStyle::Caption, true), title);
    add(end.shares, fundRowFont(AppTheme::TextStyle::Footnote), muted);
    return QList<Piece>{day, kind} + rightEnd;
}

// Joins the texts in the order they are painted; an empty part of the right end simply adds
// nothing.
QString FundTradeRowDelegate::rowText(const TradeRecord &trade)
{
    const FundTradeSection::RightEnd end = FundTradeSection::rightEndOf(trade);
    return FundPositionFormat::tradeDay(trade.tradeDate) + u' ' + FundTradeSection::badgeOf(trade.tradeType).label
        + u' ' + end.shares + end.amount + end.fee;
}

void FundTradeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    // Guards the at() below, which needs an index inside the stored list.
    if (index.row() < 0 || index.row() >= m_trades.size())
        return;
    const TradeRecord &trade = m_trades.at(index.row());
    // One pixel shorter than the height in sizeHint(); the pixel left below the row holds the
    // divider.
    const QRect row(option.rect.left(), option.rect.top(), listWidth(option), rowHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const FundTradeSection::Badge badge = FundTradeSection::badgeOf(trade.tradeType);
    const QRect badgeBox(row.left(), row.top() + (rowHeight - badgeSize) / 2, badgeSize, badgeSize);
    QColor ground = badge.colour;
    // The badge's ground is its own colour at 12 % opacity, and the letter on it has the full
    // colour.
    ground.setAlphaF(0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ground);
    painter->drawRoundedRect(QRectF(badgeBox), kFundBadgeRadius, kFundBadgeRadius);
    painter->setFont(fundRowFont(AppTheme::TextStyle::Caption, true));
    painter->setPen(badge.colour);
    painter->drawText(badgeBox, Qt::AlignCenter, badge.letter);
    for (const Piece &piece : pieces(trade, row)) {
        painter->setFont(piece.font);
        painter->setPen(piece.colour);
        painter->drawText(piece.box, Qt::AlignLeft | Qt::AlignVCenter, piece.text);
    }
    // Drawn between rows only: with three trades, rows 0 and 1 get a divider and row 2 does not.
    if (index.row() + 1 < m_trades.size())
        painter->fillRect(QRect(row.left(), row.bottom() + 1, row.width(), kFundRowRule), AppTheme::divider());
    painter->restore();
}

QSize FundTradeRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is a token, as listWidth() finds the real one when painting; the height adds the
    // divider's pixel to the row.
    return {1, rowHeight + kFundRowRule};
}
