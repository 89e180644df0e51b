#include "features/notebook/presentation/widgets/note_stock_view.h"

#include "features/notebook/domain/note_orders.h"
#include "features/notebook/presentation/widgets/note_scroll_list.h"
#include "features/notebook/presentation/widgets/note_stock_group.h"
#include "shared/widgets/divider.h"

#include <QFrame>
#include <QVBoxLayout>

NoteStockView::NoteStockView(QWidget *parent) : QWidget(parent), m_list(new NoteScrollList(nullptr, 0))
{
    setObjectName(QStringLiteral("noteStockView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void NoteStockView::showNotes(const QList<EnlightenmentDiary> &notes)
{
    m_list->clear();
    const QList<NoteOrders::StockGroup> groups = NoteOrders::stockGroups(notes);
    if (groups.isEmpty()) {
        m_list->addHint(QStringLiteral("暂无绑定股票的笔记"));
        return;
    }
    for (qsizetype index = 0; index < groups.size(); ++index) {
        if (index > 0)
            m_list->add(Divider::horizontal());
        auto *group = new NoteStockGroup(groups.at(index), index < openAtStart);
        connect(group, &NoteStockGroup::noteChosen, this, &NoteStockView::noteChosen);
        m_list->add(group);
    }
}
