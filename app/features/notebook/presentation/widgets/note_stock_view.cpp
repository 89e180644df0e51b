/*
 * Sorts notes into stock groups and flattens them into rows for a single list. showNotes replaces
 * the groups and toggle records a choice; both end in showGroups, which rebuilds the rows from
 * m_groups and m_chosenOpen. Choices are stored by key apart from the groups, so a stock that
 * drops out and comes back keeps its state.
 */
#include "features/notebook/presentation/widgets/note_stock_view.h"

#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/presentation/widgets/note_list_view.h"

#include <QVBoxLayout>

NoteStockView::NoteStockView(QWidget *parent) : QWidget(parent), m_list(new NoteListView)
{
    setObjectName(QStringLiteral("noteStockView"));
    connect(m_list, &NoteListView::noteChosen, this, &NoteStockView::noteChosen);
    connect(m_list, &NoteListView::groupToggled, this, &NoteStockView::toggle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void NoteStockView::showNotes(const QList<EnlightenmentDiary> &notes)
{
    m_groups = NoteOrders::stockGroups(notes);
    showGroups();
}

bool NoteStockView::isOpen(const QString &key) const
{
    for (qsizetype index = 0; index < m_groups.size(); ++index) {
        // Without a recorded choice the place decides: with openAtStart at 3, indexes 0 to 2 are
        // open and index 3 is closed. A key in no group counts as closed, whatever was recorded
        // for it.
        if (m_groups.at(index).key == key)
            return m_chosenOpen.value(key, index < openAtStart);
    }
    return false;
}

void NoteStockView::toggle(const QString &key)
{
    // The first click on a group that is open by its place stores false, and from then on its
    // place no longer matters.
    m_chosenOpen.insert(key, !isOpen(key));
    showGroups();
}

void NoteStockView::showGroups()
{
    m_rows.beginList();
    QList<NoteListRow> rows;
    for (qsizetype index = 0; index < m_groups.size(); ++index) {
        const NoteOrders::StockGroup &group = m_groups.at(index);
        const bool open = m_chosenOpen.value(group.key, index < openAtStart);
        if (index > 0)
            rows.append(NoteRowFactory::divider());
        rows.append(NoteRowFactory::stockHeader(group, open));
        if (!open)
            continue;
        for (const EnlightenmentDiary &note : NoteCalendar::latestFirst(group.notes))
            rows.append(m_rows.stockNote(note));
        // The header appended above guarantees a last row, so last() is valid even for a group
        // without notes.
        rows.last().endsGroup = true;
    }
    if (rows.isEmpty())
        rows.append(NoteRowFactory::hint(QStringLiteral("暂无绑定股票的笔记")));
    m_list->setRows(std::move(rows));
}
