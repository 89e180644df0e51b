/*
 * Lets the user arrange fund holdings as cards and passes the resulting codes to a callback. The
 * opener and the dialog share one optional list: the dialog's save step fills it, and the opener
 * reads it after the dialog has closed. It stays unset unless that step ran, which tells a
 * dismissal from a save.
 */
#include "features/dashboard/presentation/fund_positions/fund_position_sort_order_dialog.h"

#include "features/dashboard/presentation/common/order_card.h"

#include <algorithm>

namespace {

QList<OrderCard *> cardsOf(const QList<StockPosition> &positions)
{
    QList<OrderCard *> cards;
    // first() needs a count no larger than the list, hence the minimum: 30 holdings give 30 cards,
    // 130 give 100.
    for (const StockPosition &position :
         positions.first(std::min(positions.size(), FundPositionSortOrderDialog::maxCards)))
        cards.append(new OrderCard(position.stockName, position.stockCode));
    return cards;
}

OrderDialog::Save remember(QStringList codes, std::shared_ptr<std::optional<QStringList>> chosen)
{
    // Turns card positions back into codes: with codes A, B, C the order 2, 0, 1 stores C, A, B.
    return [codes, chosen](QList<int> order) -> QCoro::Task<> {
        QStringList ordered;
        for (const int index : order)
            ordered.append(codes.at(index));
        *chosen = ordered;
        co_return;
    };
}

QStringList codesOf(const QList<StockPosition> &positions)
{
    QStringList codes;
    for (const StockPosition &position : positions)
        codes.append(position.stockCode);
    return codes;
}

} // namespace

QCoro::Task<> FundPositionSortOrderDialog::open(QWidget *context, QList<StockPosition> positions, SaveCodes save)
{
    auto chosen = std::make_shared<std::optional<QStringList>>();
    auto *dialog = new FundPositionSortOrderDialog(context, std::move(positions), chosen);
    co_await dialog->showForResult();
    if (!*chosen)
        co_return;
    // Made before it is awaited: g++ 12 destroys the temporaries of a co_await's expression twice.
    QCoro::Task<> saving = save(**chosen);
    co_await std::move(saving);
}

// The count left out is floored at zero: 130 holdings leave out 30, while 40 give 0 and not -60.
FundPositionSortOrderDialog::FundPositionSortOrderDialog(QWidget *context, QList<StockPosition> positions,
                                                         std::shared_ptr<std::optional<QStringList>> chosen)
    : OrderDialog(context,
                  {.title = QStringLiteral("持仓排列顺序"),
                   .empty = QStringLiteral("暂无持仓"),
                   .save = QStringLiteral("保存"),
                   .contentSize = QSize(contentWidth, contentHeight),
                   .leftOut = std::max<qsizetype>(0, positions.size() - maxCards),
                   .leftOutNote = QStringLiteral("另有 %1 只基金未列出，排在以上基金之后，顺序不变")},
                  cardsOf(positions), remember(codesOf(positions), std::move(chosen)))
{
    setObjectName(QStringLiteral("FundPositionSortOrderDialog"));
}
