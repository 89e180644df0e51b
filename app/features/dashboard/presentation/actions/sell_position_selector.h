#pragma once

#include "domain/entities/stock_position.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QListWidget;

// "请选择要卖出的股票": one row per held stock, its name and code over its held quantity, for the first
// LeftOutNote::maxItems stocks (the server may list tens of thousands) with a line saying how many more
// there are. A click on a row closes the selector with that position; "取消", Escape or a click outside
// close it with none.
class SellPositionSelector : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int listWidth = 400;

    SellPositionSelector(QList<StockPosition> positions, QWidget *context);

    static QCoro::Task<std::optional<StockPosition>> choose(QWidget *context,
                                                            QList<StockPosition> positions);

private:
    QWidget *buildPanel();
    QListWidget *buildList();

    QList<StockPosition> m_positions;
};
