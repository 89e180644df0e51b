/*
 * Fills the table's cells from a FluentTableModel and keeps no state of its own. For each cell,
 * paint follows one of two routes: the column's own paint function, or one line of text taken from
 * the model's cell. updateEditorGeometry gives the widgets set on cells and the detail blocks
 * their rectangles. Both methods turn the index into an item or column through the model, and do
 * nothing when the index comes from another kind of model.
 */
#include "shared/widgets/table/fluent_table_delegate.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/table/fluent_table_model.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

#include <algorithm>

void FluentTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto *model = qobject_cast<const FluentTableModel *>(index.model());
    if (!model)
        return;
    const auto &paintOwn = model->columns().at(index.column()).paint;
    // Detail rows skip the column's painter and go on to cell(), which has nothing for them, so
    // nothing is drawn beneath the block.
    if (paintOwn && !model->isDetailRow(index.row())) {
        // Clipped to the box, as a widget in the cell would be. A rectangle is also the raster engine's
        // fastest clip, where the view's paint region may be of many.
        const QRect box = contentBox(option.rect);
        painter->save();
        painter->setClipRect(box, Qt::IntersectClip);
        // The painter gets the item's index, not the view row: after a sort, row 0 may show item
        // 7.
        paintOwn(*painter, box, model->itemAt(index.row()));
        painter->restore();
        return;
    }
    const auto cell = model->cell(index);
    if (!cell || cell->text.isEmpty())
        return;
    QFont font = AppTheme::tableCellFont();
    if (cell->bold)
        font.setWeight(QFont::Bold);
    const QRect box = option.rect.adjusted(8, 0, -8, 0);
    const QString text = QFontMetrics(font).elidedText(cell->text, Qt::ElideRight, box.width());
    const auto alignment = model->columns().at(index.column()).alignment;
    painter->save();
    painter->setFont(font);
    painter->setPen(cell->color.isValid() ? cell->color : AppTheme::textColor(AppTheme::TextStyle::Body));
    painter->drawText(box, static_cast<int>(alignment) | Qt::TextSingleLine, text);
    painter->restore();
}

void FluentTableDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    const auto *model = qobject_cast<const FluentTableModel *>(index.model());
    if (!model)
        return;
    if (model->isDetailRow(index.row())) {
        // addDetailBlock makes the row one pixel taller than the block, so this gives the block
        // its exact height and leaves the border uncovered.
        editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
        return;
    }
    const QRect box = contentBox(option.rect);
    const QSize preferred = editor->sizeHint();
    const QSizePolicy policy = editor->sizePolicy();
    const bool fillWidth = policy.horizontalPolicy() & QSizePolicy::ExpandFlag;
    const bool fillHeight = policy.verticalPolicy() & QSizePolicy::ExpandFlag;
    // In a 100 by 48 cell the box is 84 by 47, so a widget that prefers 120 by 30 and does not
    // expand becomes 84 by 30.
    const int width = fillWidth ? box.width() : std::min(preferred.width(), box.width());
    const int height = fillHeight ? box.height() : std::min(preferred.height(), box.height());
    const auto alignment = model->columns().at(index.column()).alignment;
    editor->setGeometry(QStyle::alignedRect(Qt::LeftToRight, alignment, QSize(width, height), box));
}
