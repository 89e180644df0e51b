#pragma once

#include "presentation/mobile/pages/stock_trade_import_row.h"
#include "presentation/mobile/pages/trade_import_page.h"

// "股票交易记录导入": the user's past buys, sells and cash dividends of one stock, marked on the stock's
// k-line chart. The upload button reads "识别中..." while the recognition dialog is open, and a line
// counts the rows of each type.
class MobileStockTradeImportPage : public TradeImportPage
{
    Q_OBJECT
public:
    MobileStockTradeImportPage(qint64 accountId, const QString &stockCode, const QString &stockName,
                               QWidget *parent = nullptr);

    StockTradeImportRow *row(int index) const { return static_cast<StockTradeImportRow *>(rowAt(index)); }

protected:
    TradeImportRow *blankRow(const QString &today) const override;
    std::optional<WaitingRow> recognisedRow(const QJsonObject &record) const override;
    QCoro::Task<std::optional<QJsonObject>> recognise() override;
    QCoro::Task<ApiResult<bool>> send(QList<OrderedJsonObject> items) override;
    void refresh() override;
};
