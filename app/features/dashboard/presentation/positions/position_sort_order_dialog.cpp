/*
 * Supplies an OrderDialog with cards for the first positions and with a save step that turns the
 * chosen card order back into positions. open() shows the dialog and waits for its result.
 */
#include "features/dashboard/presentation/positions/position_sort_order_dialog.h"

#include "features/dashboard/presentation/common/order_card.h"

#include <algorithm>
#include <cmath>

namespace {

const QSize kContentSize(360, 450);

QList<OrderCard *> cardsOf(const QList<StockPosition> &positions)
{
    QList<OrderCard *> cards;
    // first() must not be asked for more elements than the list holds, hence the smaller of the
    // two sizes.
    for (const StockPosition &position :
         positions.first(std::min(positions.size(), PositionSortOrderDialog::maxCards)))
        cards.append(new OrderCard(position.stockName, PositionSortOrderDialog::subtitleOf(position)));
    return cards;
}

// The order arrives as indexes into `positions`, so the closure keeps its own copy of the very
// list the cards were made from. For A, B, C the order 2, 0, 1 saves C, A, B.
OrderDialog::Save inOrder(QList<StockPosition> positions, PositionSortOrderDialog::SavePositions save)
{
    return [positions, save](QList<int> order) -> QCoro::Task<> {
        QList<StockPosition> ordered;
        for (const int index : order)
            ordered.append(positions.at(index));
        co_await save(ordered);
    };
}

} // namespace

QCoro::Task<bool> PositionSortOrderDialog::open(QWidget *context, QList<StockPosition> positions,
                                                SavePositions save)
{
    auto *dialog = new PositionSortOrderDialog(context, std::move(positions), std::move(save));
    const QVariant saved = co_await dialog->showForResult();
    // A result that holds no value converts to false.
    co_return saved.toBool();
}

// `positions` is copied, not moved, because several base arguments read it in no fixed order. With
// 120 positions leftOut is 20; with 80 the difference of -20 becomes 0.
PositionSortOrderDialog::PositionSortOrderDialog(QWidget *context, QList<StockPosition> positions,
                                                 SavePositions save)
    : OrderDialog(context,
                  {.title = QStringLiteral("持仓排列顺序"),
                   .empty = QStringLiteral("暂无持仓"),
                   .save = QStringLiteral("保存顺序"),
                   .contentSize = kContentSize,
                   .leftOut = std::max<qsizetype>(0, positions.size() - maxCards),
                   .leftOutNote = QStringLiteral("另有 %1 个持仓未列出，排在以上持仓之后，顺序不变")},
                  cardsOf(positions), inOrder(positions, std::move(save)))
{
    setObjectName(QStringLiteral("PositionSortOrderDialog"));
}

QString PositionSortOrderDialog::subtitleOf(const StockPosition &position)
{
    return position.stockCode + QStringLiteral("  ×") + QString::number(position.holdQuantity)
        + QStringLiteral("股  市值 ¥") + QString::number(std::llround(position.currentMarketValue));
}
