/*
 * Sorts the given notes, has the row factory turn them into cards and hands these to a single
 * list, whose clicks go out again as this widget's own signals.
 */
#include "features/notebook/presentation/widgets/note_recent_view.h"

#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_list_view.h"

#include <QVBoxLayout>

NoteRecentView::NoteRecentView(QWidget *parent) : QWidget(parent), m_list(new NoteListView)
{
    setObjectName(QStringLiteral("noteRecentView"));
    connect(m_list, &NoteListView::noteChosen, this, &NoteRecentView::noteChosen);
    connect(m_list, &NoteListView::pinToggled, this, &NoteRecentView::pinToggled);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void NoteRecentView::showNotes(const QList<EnlightenmentDiary> &notes, std::optional<qint64> selectedId)
{
    // The order is worked out anew at each call, so a changed pin moves its card only then.
    m_list->setRows(m_rows.cards(NoteOrders::recent(notes), NoteListRow::Kind::RecentCard, selectedId));
}
