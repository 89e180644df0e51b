/*
 * Draws each chip straight into its item's rectangle, so a row of names needs no widget per name.
 * The view asks sizeHint for an item's width, then paint places the chip inside that item with
 * chipRect; both use the same font, shortened text and paddings, which is what makes the text fit.
 * The one piece of state is the selected id, and setting it repaints nothing, so the owner has to
 * update the view itself.
 */
#include "features/condition/presentation/widgets/condition_chip_delegate.h"

#include "core/utils/peer_text.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/condition_list_model.h"

#include <QPainter>

namespace {

constexpr int kChipPaddingX = 16;
constexpr int kChipPaddingY = 6;
constexpr int kChipBorder = 1;
constexpr qreal kChipRadius = 16;

} // namespace

ConditionChipDelegate::ConditionChipDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

int ConditionChipDelegate::chipHeight()
{
    // Text height plus padding and border above and below: a font 17 pixels high gives 17 + 2 * (6
    // + 1) = 31.
    return QFontMetrics(AppTheme::font(AppTheme::TextStyle::Body)).height() + 2 * (kChipPaddingY + kChipBorder);
}

// At the top of its item, as high as a chip: a row's view makes its items as high as its viewport.
QRect ConditionChipDelegate::chipRect(const QRect &item)
{
    return {item.x() + gap, item.y() + gap, item.width() - 2 * gap, chipHeight()};
}

QString ConditionChipDelegate::chipText(const QString &name)
{
    return PeerText::bounded(name, nameCharacters);
}

QSize ConditionChipDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const QFontMetrics metrics(AppTheme::font(AppTheme::TextStyle::Body));
    const int textWidth = metrics.horizontalAdvance(chipText(index.data().toString()));
    // Has to allow for what chipRect takes off again. A text 50 pixels wide asks for 50 + 2 * (16
    // + 1 + 4) = 92; chipRect leaves a chip of 84, which is 17 on each side of the text.
    return {textWidth + 2 * (kChipPaddingX + kChipBorder + gap), chipHeight() + 2 * gap};
}

void ConditionChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const bool selected = m_selectedId && index.data(ConditionListModel::idRole).toLongLong() == *m_selectedId;
    const QColor ground = selected ? AppTheme::accent() : AppTheme::surface();
    const QColor text = selected ? AppTheme::onAccent() : AppTheme::textColor(AppTheme::TextStyle::Body);
    const QColor border = selected ? AppTheme::accent() : AppTheme::border();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect chip = chipRect(option.rect);
    // The pen is centred on the path, so half a pixel inwards puts the one-pixel border on whole
    // pixels inside the chip instead of blurred across its edge.
    const QRectF box = QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(border, kChipBorder));
    painter->setBrush(ground);
    painter->drawRoundedRect(box, kChipRadius, kChipRadius);
    // The key's place among the chips, when it is not on the one shown.
    if (option.state & QStyle::State_HasFocus && !selected) {
        painter->setPen(QPen(AppTheme::accent(), kChipBorder));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, kChipRadius, kChipRadius);
    }
    painter->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    painter->setPen(text);
    painter->drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, chipText(index.data().toString()));
    painter->restore();
}
