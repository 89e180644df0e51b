/*
 * Supplies the stock-specific parts of the shared import page: the route that opens it, the rows
 * it holds, the screenshot recognition, the request that sends the rows and the summary line. The
 * flow between these steps belongs to TradeImportPage, which reaches them through the overrides
 * here. Recognised records and blank rows both become StockTradeImportRow objects, and refresh()
 * counts them by type.
 */
#include "presentation/mobile/pages/mobile_stock_trade_import_page.h"

#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "presentation/mobile/widgets/trade_import_frame.h"
#include "shared/navigation/area_routes.h"
#include "core/validation/recognition_limit.h"

#include <QLabel>

// The k-line dialog opens this page by name: it lies below the compact pages.
const AreaRoutes::Page kStockTradeImportRoute(AreaRoutes::stockTradeImport, [](const QVariantMap &arguments) {
    // An argument the caller left out becomes 0 for the account and empty text for the code or
    // name; nothing here refuses it.
    return new MobileStockTradeImportPage(arguments.value(QStringLiteral("accountId")).toLongLong(),
                                          arguments.value(QStringLiteral("stockCode")).toString(),
                                          arguments.value(QStringLiteral("stockName")).toString());
});

MobileStockTradeImportPage::MobileStockTradeImportPage(qint64 accountId, const QString &stockCode,
                                                       const QString &stockName, QWidget *parent)
    : TradeImportPage(
        accountId, stockCode, stockName,
        {QStringLiteral("股票交易记录导入"),
         QStringLiteral("💡 交易记录仅在 K 线图标记买入/卖出/分红点位，不影响持仓成本、市值计算"),
         QStringLiteral("已识别")},
        parent)
{
    setObjectName(QStringLiteral("MobileStockTradeImportPage"));
    // Called here because a virtual call from the base constructor cannot reach this class's
    // override.
    refresh();
}

TradeImportRow *MobileStockTradeImportPage::blankRow(const QString &today) const
{
    return new StockTradeImportRow({.type = StockTradeImportRow::Buy, .date = today});
}

std::optional<TradeImportPage::WaitingRow> MobileStockTradeImportPage::recognisedRow(const QJsonObject &record) const
{
    const std::optional<StockTradeImportRow::Draft> draft = StockTradeImportRow::fromRecognised(record);
    // Only an unknown type or an unusable day drops a record; its figures are left for the row's
    // own check.
    if (!draft)
        return std::nullopt;
    return waitingRow<StockTradeImportRow>(*draft, draft->type);
}

QCoro::Task<std::optional<QJsonObject>> MobileStockTradeImportPage::recognise()
{
    return TradeImageRecognizeDialog::forStock(this, reads(), code(), name());
}

QCoro::Task<ApiResult<bool>> MobileStockTradeImportPage::send(QList<OrderedJsonObject> items)
{
    return api().stockTradeImport(accountId(), code(), name(), items);
}

void MobileStockTradeImportPage::refresh()
{
    TradeImportPage::refresh();
    // The row type is the index, so the types have to stay within 0 to 2, and a further type needs
    // a longer array. Two buys and one dividend give {2, 0, 1}.
    int counts[3] = {0, 0, 0};
    for (const int type : types())
        ++counts[type];
    frame()->summary()->setVisible(rowCount() > 0);
    frame()->summary()->setText(QStringLiteral("共 %1 条记录  买入 %2  卖出 %3  分红 %4")
                                    .arg(rowCount())
                                    .arg(counts[StockTradeImportRow::Buy])
                                    .arg(counts[StockTradeImportRow::Sell])
                                    .arg(counts[StockTradeImportRow::Dividend]));
    frame()->setUploading(isRecognizing());
}
