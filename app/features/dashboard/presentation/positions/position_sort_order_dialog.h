#pragma once

#include "domain/entities/stock_position.h"
#include "features/dashboard/presentation/common/order_dialog.h"

#include <QList>

// The user's own order of an account's positions: one card per position with its name, code,
// quantity and market value, for the first `maxCards` positions (the server may list tens of
// thousands); the others stay after them in their order.
class PositionSortOrderDialog : public OrderDialog
{
    Q_OBJECT
public:
    using SavePositions = std::function<QCoro::Task<>(QList<StockPosition> positions)>;

    static constexpr qsizetype maxCards = 100;

    // Completes with true once the order was handed to `save` and saved.
    static QCoro::Task<bool> open(QWidget *context, QList<StockPosition> positions, SavePositions save);

    PositionSortOrderDialog(QWidget *context, QList<StockPosition> positions, SavePositions save);

    // "600519  ×100股  市值 ¥12346": the market value in whole yuan without grouping.
    static QString subtitleOf(const StockPosition &position);
};
