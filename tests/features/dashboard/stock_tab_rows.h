#pragma once

#include "domain/entities/trade_record.h"
#include "features/dashboard/presentation/pages/closed_position_page.h"
#include "features/dashboard/presentation/pages/position_page.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/positions/position_trade_table.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/table/adaptive_table.h"
#include "shared/widgets/table/fluent_table_model.h"
#include "shared/widgets/table/fluent_table_view.h"
#include "support/posted_work.h"

#include <QList>
#include <QTest>
#include <QToolButton>

// The rows of the positions and the closed positions tab and the trades under them, found and clicked as
// a user finds and clicks them.
namespace StockTabRows {

inline FluentTableView *view(QWidget *page)
{
    return page ? page->findChild<FluentTableView *>() : nullptr;
}

inline const FluentTableModel *model(QWidget *page)
{
    FluentTableView *table = view(page);
    return table ? qobject_cast<const FluentTableModel *>(table->model()) : nullptr;
}

// The load state of the detail under the item's row; none while the row is collapsed.
inline LoadStateView *detail(QWidget *page, int item)
{
    const FluentTableModel *rows = model(page);
    if (!rows || rows->rowOfItem(item) < 0)
        return nullptr;
    const int row = rows->rowOfItem(item) + 1;
    if (row >= rows->rowCount() || !rows->isDetailRow(row))
        return nullptr;
    return qobject_cast<LoadStateView *>(view(page)->indexWidget(rows->index(row, 0)));
}

// The trades the detail under the item's row shows: none while it loads, shows none or is collapsed.
inline QList<TradeRecord> trades(QWidget *page, int item)
{
    LoadStateView *shown = detail(page, item);
    if (!shown || shown->state() != LoadStateView::State::Content)
        return {};
    if (const auto *table = shown->findChild<PositionTradeTable *>())
        return table->records();
    if (auto *table = shown->findChild<FluentTableBase *>(QStringLiteral("closedTradeTable")))
        return static_cast<AdaptiveTable<TradeRecord> *>(table)->items();
    return {};
}

// The cell of the item in the column, scrolled to as a user scrolls to it, once the page is on screen and
// the cell lies in the visible part; empty until then.
inline QRect visibleCell(QWidget *page, int item, int column)
{
    const FluentTableModel *rows = model(page);
    if (!page->isVisible() || !rows || rows->rowOfItem(item) < 0)
        return {};
    const QModelIndex index = rows->index(rows->rowOfItem(item), column);
    view(page)->scrollTo(index);
    const QRect cell = view(page)->visualRect(index);
    return view(page)->viewport()->rect().contains(cell) ? cell : QRect();
}

// A click on the expand sign of the positions tab's item, or on the expand button of the closed tab's.
inline void toggle(QWidget *page, int item)
{
    const bool positions = qobject_cast<PositionPage *>(page) != nullptr;
    const int column = positions ? int(PositionColumns::Action) : 0;
    QRect cell;
    QTRY_VERIFY2(!(cell = visibleCell(page, item, column)).isEmpty(), "the row is shown");
    if (positions) {
        QTest::mouseClick(view(page)->viewport(), Qt::LeftButton, {}, cell.center());
    } else {
        QWidget *holder = view(page)->indexWidget(model(page)->index(model(page)->rowOfItem(item), 0));
        QVERIFY2(holder, "the row has its expand button");
        QTest::mouseClick(holder->findChild<QToolButton *>(QStringLiteral("expandButton")), Qt::LeftButton);
    }
    QVERIFY(PostedWork::run());
}

} // namespace StockTabRows
