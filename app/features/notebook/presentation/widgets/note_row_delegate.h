#pragma once

#include "features/notebook/presentation/widgets/note_list_row.h"
#include "features/notebook/presentation/widgets/note_preview_lines.h"

#include <QAbstractItemDelegate>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>

class NoteListModel;

class QAbstractItemView;

// Draws the rows of the notebook's note lists as cards and lines (see NoteListRow), and measures
// them for the view's width. Only the rows on screen are drawn; a row's height is worked out once
// per width and kept by the model.
class NoteRowDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit NoteRowDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The part of a row's rectangle that takes a click (the card or line, not the gap above it);
    // empty for a row that takes none.
    QRect clickArea(const QRect &itemRect, const QModelIndex &index) const;
    // The pin of a recent card; empty for other rows.
    QRect pinArea(const QRect &itemRect, const QModelIndex &index) const;

private:
    struct Gaps
    {
        int above = 0;
        int below = 0;
    };

    const NoteListModel *model(const QModelIndex &index) const;
    Gaps gaps(const QModelIndex &index) const;
    QRect body(const QRect &itemRect, const QModelIndex &index) const;
    int width() const;
    int bodyHeight(const QModelIndex &index, int width) const;
    int cardTextHeight(const QModelIndex &index, int textWidth) const;
    int previewLines(const QModelIndex &index, int width) const;
    int tagInset() const;
    int tagWidth(const QString &key) const;
    int tagsHeight(const QStringList &keys, int width) const;

    void paintCard(QPainter *painter, const QRect &card, const QModelIndex &index, const QPalette &palette) const;
    void paintCardTexts(QPainter *painter, const QRect &column, int top, const NoteListRow &row, int spare) const;
    void paintTags(QPainter *painter, const QRect &area, const QStringList &keys) const;
    void paintStockHeader(QPainter *painter, const QRect &area, const NoteListRow &row) const;
    void paintStockNote(QPainter *painter, const QRect &area, const NoteListRow &row) const;
    void paintStockPick(QPainter *painter, const QRect &area, const NoteListRow &row) const;

    QAbstractItemView *m_view;
    QFont m_day;
    QFont m_title;
    QFont m_caption;
    QFont m_badge;
    QFont m_body;
    QFontMetrics m_captionMetrics;
    NotePreviewLines m_previewLines;
    int m_dayHeight;
    int m_titleHeight;
    int m_captionHeight;
    int m_bodyHeight;
    QPixmap m_pin;
    QPixmap m_pinned;
    QPixmap m_chevronOpen;
    QPixmap m_chevronClosed;
    mutable QHash<QString, int> m_tagWidths;
};
