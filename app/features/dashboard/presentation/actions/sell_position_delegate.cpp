/*
 * Paints one holding as two lines of text and tells the view how tall that row is. The constructor
 * measures both fonts once, and paint() and sizeHint() share those heights, so the space asked for
 * matches what is drawn. The texts come from the model on each paint; the delegate keeps no row
 * data.
 */
#include "features/dashboard/presentation/actions/sell_position_delegate.h"

#include "shared/theme/app_theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kSellRowSide = 16;
constexpr int kSellRowTopBottom = 10;
constexpr int kSellRowLineGap = 2;
constexpr int kSellRowRule = 1;

} // namespace

// The heights are measured from m_name and m_quantity, so the class must go on declaring the fonts
// before the heights.
SellPositionDelegate::SellPositionDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_name(AppTheme::font(AppTheme::TextStyle::BodyStrong)),
      m_quantity(AppTheme::font(AppTheme::TextStyle::Caption)),
      m_nameHeight(QFontMetrics(m_name).height()),
      m_quantityHeight(QFontMetrics(m_quantity).height())
{
}

void SellPositionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    painter->save();
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, AppTheme::hoverBackground());
    // QRect::bottom() is top + height - 1, so a rule of 1 lands on the row's last pixel line.
    painter->fillRect(QRect(row.left(), row.bottom() - kSellRowRule + 1, row.width(), kSellRowRule),
                      AppTheme::divider());
    const int width = row.width() - 2 * kSellRowSide;
    const QRect nameBox(row.left() + kSellRowSide, row.top() + kSellRowTopBottom, width, m_nameHeight);
    painter->setFont(m_name);
    painter->setPen(AppTheme::textColor(AppTheme::TextStyle::BodyStrong));
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(m_name).elidedText(index.data().toString(), Qt::ElideRight, width));
    // The + 1 steps past the name's own last pixel line before the gap is added.
    const QRect quantityBox(nameBox.left(), nameBox.bottom() + 1 + kSellRowLineGap, width, m_quantityHeight);
    painter->setFont(m_quantity);
    painter->setPen(AppTheme::secondaryText());
    painter->drawText(quantityBox, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(quantityRole).toString());
    painter->restore();
}

QSize SellPositionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // With text heights of 20 and 16 a row takes 20 + 20 + 2 + 16 + 1 = 59.
    return {option.rect.width(),
            2 * kSellRowTopBottom + m_nameHeight + kSellRowLineGap + m_quantityHeight + kSellRowRule};
}
