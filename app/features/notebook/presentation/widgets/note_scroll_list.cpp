/*
 * Keeps a vertical scrolling column whose rows sit in an inner layout above a stretch, so a few
 * rows stay at the top instead of spreading out. A caller empties it with clear, then fills it
 * with add or addHint; both append to the same layout, so clear takes hints away too.
 */
#include "features/notebook/presentation/widgets/note_scroll_list.h"

#include "app/app_theme.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

NoteScrollList::NoteScrollList(QWidget *parent, int spacing) : QScrollArea(parent), m_rows(new QVBoxLayout)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("noteRows"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(0);
    layout->addLayout(m_rows);
    layout->addStretch();
    m_rows->setSpacing(spacing);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
}

void NoteScrollList::clear()
{
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // takeAt only detaches the layout item, and the widget stays a child of the content until
        // deleteLater runs, so it is hidden at once to keep it from showing among the new rows.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
}

void NoteScrollList::add(QWidget *row)
{
    m_rows->addWidget(row);
}

void NoteScrollList::addHint(const QString &text)
{
    QLabel *hint = TextLabel::coloured(text, AppTheme::TextStyle::Body, AppTheme::secondaryText());
    hint->setObjectName(QStringLiteral("emptyHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setContentsMargins(0, 24, 0, 24);
    m_rows->addWidget(hint);
}
