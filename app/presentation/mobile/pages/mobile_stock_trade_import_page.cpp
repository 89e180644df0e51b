#include "presentation/mobile/pages/mobile_stock_trade_import_page.h"

#include "core/utils/clock.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "presentation/mobile/pages/stock_trade_import_row.h"
#include "presentation/mobile/widgets/trade_import_frame.h"
#include "shared/navigation/area_routes.h"
#include "core/validation/recognition_limit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The k-line dialog opens this page by name: it lies below the compact pages.
const AreaRoutes::Page kStockTradeImportRoute(AreaRoutes::stockTradeImport, [](const QVariantMap &arguments) {
    return new MobileStockTradeImportPage(arguments.value(QStringLiteral("accountId")).toLongLong(),
                                          arguments.value(QStringLiteral("stockCode")).toString(),
                                          arguments.value(QStringLiteral("stockName")).toString());
});

MobileStockTradeImportPage::MobileStockTradeImportPage(qint64 accountId, const QString &stockCode,
                                                       const QString &stockName, QWidget *parent)
    : QWidget(parent),
      m_accountId(accountId),
      m_stockCode(stockCode),
      m_stockName(stockName)
{
    setObjectName(QStringLiteral("MobileStockTradeImportPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new TradeImportFrame(
        QStringLiteral("股票交易记录导入"), stockName + QStringLiteral(" (") + stockCode + QStringLiteral(")"),
        QStringLiteral("💡 交易记录仅在 K 线图标记买入/卖出/分红点位，不影响持仓成本、市值计算"));
    layout->addWidget(m_frame);
    connect(m_frame->uploadButton(), &QPushButton::clicked, this, [this] { pickImageAndRecognize(); });
    connect(m_frame->addButton(), &QPushButton::clicked, this, &MobileStockTradeImportPage::addRow);
    connect(m_frame->importButton(), &QPushButton::clicked, this, [this] { import(); });
    refresh();
}

void MobileStockTradeImportPage::addRow()
{
    appendRow(new StockTradeImportRow(
        {.type = StockTradeImportRow::Buy, .date = Clock::today().toString(QStringLiteral("yyyy-MM-dd"))}));
    refresh();
}

void MobileStockTradeImportPage::appendRow(StockTradeImportRow *row)
{
    m_rows.append(row);
    m_frame->appendRow(row);
    connect(row, &StockTradeImportRow::changed, this, &MobileStockTradeImportPage::refresh);
    connect(row, &StockTradeImportRow::removeRequested, this, [this, row] { removeRow(row); });
}

void MobileStockTradeImportPage::removeRow(StockTradeImportRow *row)
{
    m_rows.removeOne(row);
    row->deleteLater();
    row->hide();
    refresh();
}

void MobileStockTradeImportPage::refresh()
{
    m_frame->setRowCount(rowCount());
    int counts[3] = {0, 0, 0};
    for (const StockTradeImportRow *row : std::as_const(m_rows))
        ++counts[row->type()];
    m_frame->summary()->setVisible(!m_rows.isEmpty());
    m_frame->summary()->setText(QStringLiteral("共 %1 条记录  买入 %2  卖出 %3  分红 %4")
                                    .arg(rowCount())
                                    .arg(counts[StockTradeImportRow::Buy])
                                    .arg(counts[StockTradeImportRow::Sell])
                                    .arg(counts[StockTradeImportRow::Dividend]));
    m_frame->setUploading(m_recognizing);
    m_frame->setImporting(m_importing);
}

void MobileStockTradeImportPage::applyResult(const QJsonObject &reply)
{
    int added = 0;
    const RecognitionLimit::Taken taken
        = RecognitionLimit::take(reply.value(QStringLiteral("records")).toArray());
    for (const QJsonValue &record : taken.rows) {
        if (!record.isObject())
            continue;
        if (const std::optional<StockTradeImportRow::Draft> draft = StockTradeImportRow::fromRecognised(record.toObject())) {
            appendRow(new StockTradeImportRow(*draft));
            ++added;
        }
    }
    refresh();
    m_frame->showMessage(RecognitionLimit::withDropped(
        added > 0 ? QStringLiteral("已识别 %1 条交易记录，请核对后导入").arg(added)
                  : QStringLiteral("未识别到交易记录"),
        taken.dropped));
}

QCoro::Task<> MobileStockTradeImportPage::pickImageAndRecognize()
{
    if (m_recognizing)
        co_return;
    m_recognizing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<std::optional<QJsonObject>> recognizing =
        TradeImageRecognizeDialog::forStock(this, m_api, m_stockCode, m_stockName);
    const std::optional<QJsonObject> reply = co_await std::move(recognizing);
    if (!guard)
        co_return;
    m_recognizing = false;
    refresh();
    if (reply)
        applyResult(*reply);
}

QCoro::Task<> MobileStockTradeImportPage::import()
{
    if (m_importing)
        co_return;
    std::optional<QList<OrderedJsonObject>> items = m_frame->importItems(m_rows);
    if (!items)
        co_return;
    m_importing = true;
    refresh();
    QPointer guard(this);
    QCoro::Task<ApiResult<bool>> sending = m_api.stockTradeImport(m_accountId, m_stockCode, m_stockName, *items);
    const ApiResult<bool> sent = co_await std::move(sending);
    if (!guard || !isVisible())
        co_return;
    if (m_frame->reportImport(this, sent))
        co_return;
    m_importing = false;
    refresh();
}
