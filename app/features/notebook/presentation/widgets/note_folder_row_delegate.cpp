#include "features/notebook/presentation/widgets/note_folder_row_delegate.h"

#include "core/utils/peer_text.h"
#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "features/notebook/presentation/widgets/notebook_icons.h"
#include "shared/theme/app_theme.h"

#include <QPainter>

#include <algorithm>

namespace {

// A row's insides: 10 px from its left, 6 from its right, 7 above and below; its parts 8 px apart.
constexpr int kFolderRowLeft = 10;
constexpr int kFolderRowRight = 6;
constexpr int kFolderRowPadY = 7;
constexpr int kFolderRowGap = 8;
constexpr qreal kFolderRowRadius = 6;
// The cross's button and its icon, the icon in the button's middle.
constexpr int kFolderCrossBox = 15;
constexpr int kFolderCrossIcon = 12;
// The count's badge: at least 22 px wide, its text 6 px from its sides.
constexpr int kFolderBadgeMinWidth = 22;
constexpr int kFolderBadgePadX = 6;
constexpr int kFolderBadgePadY = 1;
constexpr qreal kFolderBadgeRadius = 9;

// The height of a row's insides: the tallest of the icon, the name, the badge and the cross, each measured
// with its text as a label measures it (a fallback font for the signs or the characters may be taller).
int folderRowInside(const QFont &iconFont, const QModelIndex &index)
{
    const auto height = [](const QFont &font, const QString &text) {
        return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).height();
    };
    const int icon = height(iconFont, PeerText::bounded(index.data(NoteFolderList::IconRole).toString()));
    const int name = height(AppTheme::font(AppTheme::TextStyle::Body),
                            PeerText::bounded(index.data(NoteFolderList::NameRole).toString()));
    const int badge = height(AppTheme::font(AppTheme::TextStyle::Caption),
                             index.data(NoteFolderList::CountRole).toString())
                      + 2 * kFolderBadgePadY;
    return std::max({icon, name, badge, kFolderCrossBox});
}

QColor folderRowTint()
{
    QColor tint = AppTheme::accent();
    tint.setAlpha(56);
    return tint;
}

QColor folderBadgeGround()
{
    QColor ground = AppTheme::onAccent();
    ground.setAlpha(30);
    return ground;
}

} // namespace

NoteFolderRowDelegate::NoteFolderRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent),
      m_cross(NotebookIcons::pixmap(NotebookIcons::Shape::Close, AppTheme::sidebarMuted(), kFolderCrossIcon))
{
}

QRect NoteFolderRowDelegate::rowRect(const QRect &item)
{
    return item.adjusted(0, 0, 0, -rowSpacing);
}

QRect NoteFolderRowDelegate::crossRect(const QRect &item)
{
    const QRect row = rowRect(item);
    return {row.x() + row.width() - kFolderRowRight - kFolderCrossBox,
            row.y() + (row.height() - kFolderCrossBox) / 2, kFolderCrossBox, kFolderCrossBox};
}

// One height for every row, that of the row the view measures (the first).
QSize NoteFolderRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {option.rect.width(), folderRowInside(option.font, index) + 2 * kFolderRowPadY + rowSpacing};
}

void NoteFolderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const bool selected = index.data(NoteFolderList::SelectedRole).toBool();
    const bool folder = index.data(NoteFolderList::IdRole).isValid();
    const QRect row = rowRect(option.rect);
    const QRect inside = row.adjusted(kFolderRowLeft, kFolderRowPadY, -kFolderRowRight, -kFolderRowPadY);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(folderRowTint());
        painter->drawRoundedRect(QRectF(row), kFolderRowRadius, kFolderRowRadius);
    }
    // From the left, the icon; from the right, the cross and the count; the name between them.
    const QString icon = PeerText::bounded(index.data(NoteFolderList::IconRole).toString());
    const int iconWidth = QFontMetrics(option.font).boundingRect(icon).width();
    painter->setFont(option.font);
    painter->setPen(AppTheme::sidebarText());
    painter->drawText(QRect(inside.x(), inside.y(), iconWidth, inside.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, icon);

    int right = inside.x() + inside.width();
    if (folder) {
        const QRect cross = crossRect(option.rect);
        painter->drawPixmap(cross.x() + (cross.width() - kFolderCrossIcon) / 2,
                            cross.y() + (cross.height() - kFolderCrossIcon) / 2, m_cross);
        right = cross.x() - kFolderRowGap;
    }

    const QFont caption = AppTheme::font(AppTheme::TextStyle::Caption);
    const QString count = QString::number(index.data(NoteFolderList::CountRole).toInt());
    const int badgeWidth = std::max(kFolderBadgeMinWidth,
                                    QFontMetrics(caption).horizontalAdvance(count) + 2 * kFolderBadgePadX);
    const QRect badge(right - badgeWidth, inside.y(), badgeWidth, inside.height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(folderBadgeGround());
    painter->drawRoundedRect(QRectF(badge), kFolderBadgeRadius, kFolderBadgeRadius);
    painter->setFont(caption);
    painter->setPen(AppTheme::sidebarText());
    painter->drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, count);

    const int nameLeft = inside.x() + iconWidth + kFolderRowGap;
    const QRect name(nameLeft, inside.y(), badge.x() - kFolderRowGap - nameLeft, inside.height());
    const QFont body = AppTheme::font(AppTheme::TextStyle::Body);
    const QString shown = QFontMetrics(body).elidedText(
        PeerText::bounded(index.data(NoteFolderList::NameRole).toString()), Qt::ElideRight, name.width());
    painter->setFont(body);
    painter->setPen(selected ? AppTheme::onAccent() : AppTheme::sidebarText());
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    // The keys' place, when the list has the focus.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(AppTheme::accent(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), kFolderRowRadius,
                                 kFolderRowRadius);
    }
    painter->restore();
}
