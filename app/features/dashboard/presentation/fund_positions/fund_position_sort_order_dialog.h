#pragma once

#include "domain/entities/stock_position.h"
#include "features/dashboard/presentation/common/order_dialog.h"

#include <QStringList>

#include <memory>
#include <optional>

// The user's own order of a fund account's holdings: one card per fund, its name over its code, for the
// first `maxCards` funds (the server may list tens of thousands; the others stay after them in their
// order). The dialog only arranges; "保存" closes it first and then hands the codes in their new order to the
// save callback, which the opener stores.
class FundPositionSortOrderDialog : public OrderDialog
{
    Q_OBJECT
public:
    using SaveCodes = std::function<QCoro::Task<>(QStringList codes)>;

    static constexpr int contentWidth = 380;
    static constexpr int contentHeight = 450;
    static constexpr qsizetype maxCards = 100;

    // Completes once the dialog closed and, after "保存", the save callback finished.
    static QCoro::Task<> open(QWidget *context, QList<StockPosition> positions, SaveCodes save);

    // The codes "保存" chose go to `chosen`.
    FundPositionSortOrderDialog(QWidget *context, QList<StockPosition> positions,
                                std::shared_ptr<std::optional<QStringList>> chosen);
};
