/*
 * Measures and paints the chips of a list view. chipText() makes the text from an entry, while
 * sizeHint() and paint() read the text from the index. Item size and chip rectangle both come from
 * folderChipSize(), with the same font as the painting, so the painted chip and the area that
 * chipRect() gives for taps agree.
 */
#include "features/notebook/presentation/widgets/note_folder_chip_delegate.h"

#include "core/utils/peer_text.h"
#include "features/notebook/presentation/widgets/note_folder_entry.h"
#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "shared/theme/app_theme.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kFolderChipPadX = 12;
constexpr int kFolderChipPadY = 5;
constexpr qreal kFolderChipRadius = 14;

QFont folderChipFont()
{
    return AppTheme::font(AppTheme::TextStyle::Caption);
}

} // namespace

NoteFolderChipDelegate::NoteFolderChipDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

QString NoteFolderChipDelegate::chipText(const NoteFolderEntry &entry)
{
    // The entry without an id stands for all notes and shows no count.
    if (!entry.id)
        return QStringLiteral("📋 全部");
    // Only the name's start is measured: more characters than the chip can show, cut with the ellipsis.
    const QString whole = PeerText::bounded(entry.icon + u' ' + entry.name, nameWidth / 2);
    // The name is cut before the count is added, so the count stays readable however long the name
    // is.
    const QString name = QFontMetrics(folderChipFont()).elidedText(whole, Qt::ElideRight, nameWidth);
    return name + QStringLiteral(" (") + QString::number(entry.count) + u')';
}

namespace {

// The chip of `text`, as a button measures its text: with the fonts that stand in for the characters its
// font lacks.
QSize folderChipSize(const QString &text)
{
    // A text measuring 60 by 16 gives a chip of 84 by 26.
    return QFontMetrics(folderChipFont()).size(Qt::TextShowMnemonic, text)
           + QSize(2 * kFolderChipPadX, 2 * kFolderChipPadY);
}

} // namespace

QRect NoteFolderChipDelegate::chipRect(const QRect &item, const QString &text)
{
    // For that 84 by 26 chip sizeHint() asks for a width of 90, and taking off the spacing of 6
    // gives 84 again. In an item 36 high the chip starts 5 below the top; in one 20 high the
    // offset would be -3, and max() makes it 0.
    const int height = folderChipSize(text).height();
    return {item.x(), item.y() + std::max(0, (item.height() - height) / 2), item.width() - chipSpacing,
            height};
}

QSize NoteFolderChipDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    return folderChipSize(index.data().toString()) + QSize(chipSpacing, 0);
}

void NoteFolderChipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const bool selected = index.data(NoteFolderList::SelectedRole).toBool();
    const QString text = index.data().toString();
    const QRect chip = chipRect(option.rect, text);
    // The view uses one painter for many items, so the changes made here must not reach the next
    // one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? AppTheme::accent() : AppTheme::switchTrack());
    painter->drawRoundedRect(QRectF(chip), kFolderChipRadius, kFolderChipRadius);
    // The keys' place, when the strip has the focus.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(selected ? AppTheme::onAccent() : AppTheme::accent(), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), kFolderChipRadius,
                                 kFolderChipRadius);
    }
    painter->setFont(folderChipFont());
    painter->setPen(selected ? AppTheme::onAccent() : AppTheme::textColor(AppTheme::TextStyle::Body));
    painter->drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}
