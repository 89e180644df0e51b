#include "features/notebook/presentation/widgets/note_stock_tag_delegate.h"

#include "features/notebook/presentation/widgets/note_stock_tag_model.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Around the key: a tag's text sits 9 px from each side and 2 px from its top and bottom; a chip's 11 px
// from its left, then 4 px and its 15 px cross, 7 px from its right, and 4 px from its top and bottom.
constexpr int kStockTagSides = 18;
constexpr int kStockTagEnds = 4;
constexpr int kStockChipTextLeft = 11;
constexpr int kStockChipSides = kStockChipTextLeft + 4 + 15 + 7;
constexpr int kStockChipEnds = 8;
constexpr int kStockChipCross = 15;
constexpr int kStockChipCrossRight = 7;
constexpr int kStockChipCrossIcon = 12;
constexpr int kStockTagRadius = 4;
constexpr int kStockChipRadius = 12;

} // namespace

NoteStockTagDelegate::NoteStockTagDelegate(bool removable, QObject *parent)
    : QStyledItemDelegate(parent),
      m_removable(removable),
      m_font(AppTheme::font(AppTheme::TextStyle::Caption)),
      m_cross(removable ? NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::stockTag(),
                                                kStockChipCrossIcon)
                        : QPixmap())
{
}

int NoteStockTagDelegate::lineHeight() const
{
    const int item = textSize(QStringLiteral("0")).height() + (m_removable ? kStockChipEnds : kStockTagEnds);
    return std::max(item, m_addSize.height()) + gap;
}

QRect NoteStockTagDelegate::itemRect(const QStyleOptionViewItem &option, const QString &key) const
{
    return {option.rect.topLeft(), itemSize(key, lineWidth(option))};
}

QRect NoteStockTagDelegate::crossRect(const QStyleOptionViewItem &option, const QString &key) const
{
    const QRect chip = itemRect(option, key);
    return {chip.right() + 1 - kStockChipCrossRight - kStockChipCross,
            chip.top() + (chip.height() - kStockChipCross) / 2, kStockChipCross, kStockChipCross};
}

// The room of a line for one item: the view's, less the gap after it. The same whether the view lays its
// items out or draws them.
int NoteStockTagDelegate::lineWidth(const QStyleOptionViewItem &option)
{
    const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget);
    return view ? view->viewport()->width() - gap : 0;
}

QSize NoteStockTagDelegate::textSize(const QString &key) const
{
    return QFontMetrics(m_font)
        .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::TextSingleLine, key)
        .size();
}

QSize NoteStockTagDelegate::itemSize(const QString &key, int width) const
{
    const QSize room
        = m_removable ? QSize(kStockChipSides, kStockChipEnds) : QSize(kStockTagSides, kStockTagEnds);
    const QSize size = textSize(key) + room;
    return width > 0 ? size.boundedTo(QSize(width, size.height())) : size;
}

QSize NoteStockTagDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(NoteStockTagModel::AddRole).toBool())
        return m_addSize + QSize(gap, gap);
    return itemSize(index.data().toString(), lineWidth(option)) + QSize(gap, gap);
}

void NoteStockTagDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    if (index.data(NoteStockTagModel::AddRole).toBool())
        return;
    const QString key = index.data().toString();
    const QRect item = itemRect(option, key);
    const int textWidth = item.width() - (m_removable ? kStockChipSides : kStockTagSides);
    // The key names a stock the user tagged: drawn as plain text, cut only when wider than the line.
    const QString text = textSize(key).width() > textWidth
                             ? QFontMetrics(m_font).elidedText(key, Qt::ElideRight, textWidth)
                             : key;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(m_font);
    if (m_removable) {
        const bool current = option.state.testFlag(QStyle::State_HasFocus);
        painter->setPen(QPen(current ? AppTheme::accent() : AppTheme::stockTag(), 1));
        painter->setBrush(AppTheme::stockTagBackground());
        painter->drawRoundedRect(QRectF(item).adjusted(0.5, 0.5, -0.5, -0.5), kStockChipRadius,
                                 kStockChipRadius);
        painter->setPen(AppTheme::stockTag());
        painter->drawText(QRect(item.left() + kStockChipTextLeft, item.top(), textWidth, item.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const QRect cross = crossRect(option, key);
        const QRect icon(QPoint(0, 0), QSize(kStockChipCrossIcon, kStockChipCrossIcon));
        painter->drawPixmap(icon.translated(cross.center() - icon.center()), m_cross);
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::stockTagBackground());
        painter->drawRoundedRect(item, kStockTagRadius, kStockTagRadius);
        painter->setPen(AppTheme::stockTag());
        painter->drawText(item, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

void NoteStockTagDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    editor->setGeometry(QRect(option.rect.topLeft(), m_addSize));
}

void NoteStockTagDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {}

// A release on a chip's cross removes it: the view hands the delegate the release only when the press was on
// the same chip.
bool NoteStockTagDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!m_removable || event->type() != QEvent::MouseButtonRelease
        || index.data(NoteStockTagModel::AddRole).toBool())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton
        || !crossRect(option, index.data().toString()).contains(mouse->position().toPoint()))
        return false;
    emit removeClicked(index);
    return true;
}
