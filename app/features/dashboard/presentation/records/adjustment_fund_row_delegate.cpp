/*
 * Lays out and paints one framed line per item, and answers tooltip requests for the name in it.
 * Painting and the tooltip test take the same path from itemRect through frameRect to nameRect, so
 * the area that reacts is the area where the name was drawn. The kind and the day have fixed
 * widths, the figure takes what its text needs, and the name gets what is left between them.
 * sizeHint adds up the same border, padding and line height as frameRect, plus the gap, so these
 * must change together.
 */
#include "features/dashboard/presentation/records/adjustment_fund_row_delegate.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/tool_tip_text.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// The gap under each row, the row's border, corner and padding, the room between its parts, and the kind's
// and the day's widths.
constexpr int kFundRowGap = 6;
constexpr int kFundRowBorder = 1;
constexpr qreal kFundRowRadius = 6;
constexpr int kFundRowPadX = 12;
constexpr int kFundRowPadY = 10;
constexpr int kFundRowSpacing = 8;
constexpr int kFundKindWidth = 52;
constexpr int kFundDayWidth = 100;

QRect inside(const QRect &frame, int lineHeight)
{
    // A frame 400 wide at left 0 gives a line that starts at 1 + 12 = 13 and is 400 - 2 * 13 = 374
    // wide.
    return QRect(frame.left() + kFundRowBorder + kFundRowPadX, frame.top() + kFundRowBorder + kFundRowPadY,
                 frame.width() - 2 * (kFundRowBorder + kFundRowPadX), lineHeight);
}

} // namespace

AdjustmentFundRowDelegate::AdjustmentFundRowDelegate(QObject *parent)
    : QAbstractItemDelegate(parent),
      m_kind(AppTheme::font(AppTheme::TextStyle::BodyStrong)),
      m_day(AppTheme::font(AppTheme::TextStyle::Caption)),
      m_name(AppTheme::font(AppTheme::TextStyle::Body)),
      m_figure(AppTheme::font(AppTheme::TextStyle::BodyStrong))
{
}

int AdjustmentFundRowDelegate::lineHeight() const
{
    // The figure's font is not measured because it has the same text style as the kind's.
    return std::max({QFontMetrics(m_kind).height(), QFontMetrics(m_day).height(), QFontMetrics(m_name).height()});
}

QRect AdjustmentFundRowDelegate::itemRect(const QStyleOptionViewItem &option)
{
    const auto *list = qobject_cast<const QAbstractItemView *>(option.widget);
    // sizeHint asks for a width of 1, so the width is taken from the viewport: from the item's
    // left to the viewport's right edge. Without a list the item's own width has to do.
    const int width = list ? list->viewport()->width() - option.rect.left() : option.rect.width();
    return QRect(option.rect.left(), option.rect.top(), width, option.rect.height());
}

QRect AdjustmentFundRowDelegate::frameRect(const QRect &item) const
{
    // Leaves out the gap that sizeHint adds, which therefore stays unpainted below the frame.
    return QRect(item.left(), item.top(), item.width(), 2 * (kFundRowBorder + kFundRowPadY) + lineHeight());
}

QRect AdjustmentFundRowDelegate::nameRect(const QRect &frame, const QModelIndex &index) const
{
    const QRect line = inside(frame, lineHeight());
    const int figureWidth = QFontMetrics(m_figure).horizontalAdvance(index.data(FigureRole).toString());
    const int left = line.left() + kFundKindWidth + kFundRowSpacing + kFundDayWidth + kFundRowSpacing;
    // QRect::right() is the last pixel inside, hence the + 1. With a line from 13 to 386 and a
    // figure 60 wide, left is 13 + 52 + 8 + 100 + 8 = 181 and the width is 387 - 60 - 8 - 181 =
    // 138. A long figure in a narrow list would make it negative, so it stops at 0.
    return QRect(left, line.top(), std::max(0, line.right() + 1 - figureWidth - kFundRowSpacing - left),
                 line.height());
}

void AdjustmentFundRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const QRect frame = frameRect(itemRect(option));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(AppTheme::divider(), kFundRowBorder));
    painter->setBrush(AppTheme::surface());
    // Moved in by half a pixel, so that the pen, 1 wide, covers whole pixels and the border stays
    // inside the frame.
    painter->drawRoundedRect(QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5), kFundRowRadius, kFundRowRadius);

    const QRect line = inside(frame, lineHeight());
    // Cuts each text to its box with an ellipsis, so that a long one does not run into its
    // neighbour.
    const auto text = [painter](const QRect &box, const QFont &font, const QColor &colour, const QString &shown) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(shown, Qt::ElideRight, std::max(0, box.width())));
    };
    text(QRect(line.left(), line.top(), kFundKindWidth, line.height()), m_kind,
         index.data(KindColourRole).value<QColor>(), index.data(KindRole).toString());
    text(QRect(line.left() + kFundKindWidth + kFundRowSpacing, line.top(), kFundDayWidth, line.height()), m_day,
         AppTheme::secondaryText(), index.data(DayRole).toString());
    text(nameRect(frame, index), m_name, AppTheme::textColor(AppTheme::TextStyle::Body),
         index.data(NameRole).toString());
    // The figure takes the room it needs, at the right.
    painter->setFont(m_figure);
    painter->setPen(AppTheme::textColor(AppTheme::TextStyle::BodyStrong));
    // Drawn over the whole line but aligned right; nameRect has already kept this width and the
    // spacing free.
    painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, index.data(FigureRole).toString());
    painter->restore();
}

QSize AdjustmentFundRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Only the height counts, as itemRect finds the width itself. A line height of 20 gives 2 * (1
    // + 10) + 20 + 6 = 48.
    return {1, 2 * (kFundRowBorder + kFundRowPadY) + lineHeight() + kFundRowGap};
}

// The name's tooltip, where the name lies.
bool AdjustmentFundRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                          const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    const QString name = index.data(NameRole).toString();
    // Over any other part of the row, or with no name, a tooltip still showing is hidden. The
    // event counts as handled either way.
    if (name.isEmpty() || !nameRect(frameRect(itemRect(option)), index).contains(event->pos())) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), ToolTipText::plain(name), view->viewport());
    return true;
}
