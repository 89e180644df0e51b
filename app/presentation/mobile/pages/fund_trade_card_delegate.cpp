/*
 * Lays out and paints one card per list row from the texts the model holds under the four roles.
 * The fonts set in the constructor decide the line heights, those decide cardHeight(), and both
 * cardRect() and sizeHint() build on it, so the height asked of the view matches what paint()
 * fills. In paint() the first line is placed from both ends: the kind at the left, the figure at
 * the right and the name in what remains.
 */
#include "presentation/mobile/pages/fund_trade_card_delegate.h"

#include "shared/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The list's sides, the gap above each card, the card's border, corner and padding, the room between the
// first line's parts and between the two lines, and the kind patch's padding and corner.
constexpr int kCardSide = 12;
constexpr int kCardGap = 8;
constexpr int kCardBorder = 1;
constexpr qreal kCardRadius = 8;
constexpr int kCardPadX = 12;
constexpr int kCardPadY = 10;
constexpr int kCardSpacing = 6;
constexpr int kCardLineGap = 4;
constexpr int kKindPadX = 6;
constexpr int kKindPadY = 1;
constexpr qreal kKindRadius = 4;

int heightOf(const QFont &font)
{
    return QFontMetrics(font).height();
}

} // namespace

FundTradeCardDelegate::FundTradeCardDelegate(QObject *parent)
    : QAbstractItemDelegate(parent),
      m_kind(AppTheme::font(AppTheme::TextStyle::Footnote)),
      m_name(AppTheme::font(AppTheme::TextStyle::Body)),
      m_figure(AppTheme::font(AppTheme::TextStyle::BodyStrong)),
      m_detail(AppTheme::font(AppTheme::TextStyle::Caption))
{
    m_kind.setWeight(QFont::Normal);
}

int FundTradeCardDelegate::firstLineHeight() const
{
    // The tallest of the three parts sets the line for all of them; only the kind needs extra
    // room, for its patch.
    return std::max({heightOf(m_kind) + 2 * kKindPadY, heightOf(m_name), heightOf(m_figure)});
}

int FundTradeCardDelegate::cardHeight() const
{
    // No text enters the sum, so rows have equal heights: a first line of 20 and a detail line of
    // 16 give 22 + 20 + 4 + 16 = 62, and sizeHint() adds the gap to make 70.
    return 2 * (kCardBorder + kCardPadY) + firstLineHeight() + kCardLineGap + heightOf(m_detail);
}

QRect FundTradeCardDelegate::cardRect(const QRect &row) const
{
    return QRect(row.left() + kCardSide, row.top() + kCardGap, row.width() - 2 * kCardSide, cardHeight());
}

QRect FundTradeCardDelegate::kindRect(const QRect &card, const QString &kind) const
{
    const QRect inside = card.adjusted(kCardBorder + kCardPadX, kCardBorder + kCardPadY, 0, 0);
    return QRect(inside.left(), inside.top(), QFontMetrics(m_kind).horizontalAdvance(kind) + 2 * kKindPadX,
                 firstLineHeight());
}

void FundTradeCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const auto *list = qobject_cast<const QAbstractScrollArea *>(option.widget);
    // In a scroll area the width comes from the viewport, so the card spans the view whatever
    // width the row's rectangle has; sizeHint() can therefore give a nominal width of 1.
    const int width = list ? list->viewport()->width() - option.rect.left() : option.rect.width();
    const QRect card = cardRect(QRect(option.rect.left(), option.rect.top(), width, option.rect.height()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(AppTheme::divider(), kCardBorder));
    painter->setBrush(AppTheme::surface());
    // The half pixel inwards puts the middle of the 1 wide border on pixel centres, so its
    // straight sides stay sharp under antialiasing and inside the card.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);

    const QString kind = index.data(KindRole).toString();
    const QRect kindBox = kindRect(card, kind);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppTheme::compactAccentBackground());
    painter->drawRoundedRect(QRectF(kindBox), kKindRadius, kKindRadius);
    painter->setFont(m_kind);
    painter->setPen(AppTheme::compactAccent());
    painter->drawText(kindBox, Qt::AlignCenter, kind);

    // QRect::right() is left + width - 1, hence the + 1: a card from 12 with a width of 336 has
    // right() 347, and its content ends at 335.
    const int right = card.right() + 1 - kCardBorder - kCardPadX;
    const QString figure = index.data(FigureRole).toString();
    const int figureWidth = QFontMetrics(m_figure).horizontalAdvance(figure);
    const QRect figureBox(right - figureWidth, kindBox.top(), figureWidth, kindBox.height());
    painter->setFont(m_figure);
    painter->setPen(AppTheme::textColor(AppTheme::TextStyle::BodyStrong));
    painter->drawText(figureBox, Qt::AlignLeft | Qt::AlignVCenter, figure);

    // A long kind or figure can leave a negative width here, which is why the elision below holds
    // it at 0.
    const QRect nameBox(kindBox.right() + 1 + kCardSpacing, kindBox.top(),
                        figureBox.left() - kCardSpacing - (kindBox.right() + 1 + kCardSpacing), kindBox.height());
    painter->setFont(m_name);
    painter->setPen(AppTheme::textColor(AppTheme::TextStyle::Body));
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(m_name).elidedText(index.data(NameRole).toString(), Qt::ElideRight,
                                                      std::max(0, nameBox.width())));

    const QRect detailBox(kindBox.left(), kindBox.bottom() + 1 + kCardLineGap, right - kindBox.left(),
                          heightOf(m_detail));
    painter->setFont(m_detail);
    painter->setPen(AppTheme::secondaryText());
    painter->drawText(detailBox, Qt::AlignLeft | Qt::AlignVCenter, index.data(DetailRole).toString());
    painter->restore();
}

QSize FundTradeCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {1, kCardGap + cardHeight()};
}
