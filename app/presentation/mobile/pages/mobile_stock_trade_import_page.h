#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

class QJsonObject;
class StockTradeImportRow;
class TradeImportFrame;

// "股票交易记录导入": the user's past buys, sells and cash dividends of one stock, typed in or read off
// a screenshot, checked and sent in one request. They only mark the stock's k-line chart; the
// position's cost and value stay as they are. Closes with true after an import.
class MobileStockTradeImportPage : public QWidget
{
    Q_OBJECT
public:
    MobileStockTradeImportPage(qint64 accountId, const QString &stockCode, const QString &stockName,
                               QWidget *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    StockTradeImportRow *row(int index) const { return m_rows.value(index); }

private:
    void addRow();
    void appendRow(StockTradeImportRow *row);
    void removeRow(StockTradeImportRow *row);
    void refresh();
    void applyResult(const QJsonObject &reply);
    QCoro::Task<> pickImageAndRecognize();
    QCoro::Task<> import();

    qint64 m_accountId;
    QString m_stockCode;
    QString m_stockName;
    ApiService m_api;
    QList<StockTradeImportRow *> m_rows;
    bool m_recognizing = false;
    bool m_importing = false;
    TradeImportFrame *m_frame;
};
