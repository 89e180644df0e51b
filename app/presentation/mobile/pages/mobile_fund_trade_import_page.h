#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FundTradeImportRow;
class QDate;
class QJsonObject;
class TradeImportFrame;

// "基金交易记录BS点": the user's past subscriptions, redemptions and dividends of one off-exchange
// fund, typed in or read off a screenshot, checked and sent in one request. Picking a row's day
// fills in the fund's NAV of that day. The records only mark the fund's NAV chart; the holding's cost
// and value stay as they are. Closes with true after an import.
class MobileFundTradeImportPage : public QWidget
{
    Q_OBJECT
public:
    MobileFundTradeImportPage(qint64 accountId, const QString &fundCode, const QString &fundName,
                              QWidget *parent = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    FundTradeImportRow *row(int index) const { return m_rows.value(index); }

private:
    void addRow();
    void appendRow(FundTradeImportRow *row);
    void removeRow(FundTradeImportRow *row);
    void refresh();
    void applyResult(const QJsonObject &reply);
    QCoro::Task<> lookUpNav(QPointer<FundTradeImportRow> row, QDate day);
    QCoro::Task<> openRecognizePage();
    QCoro::Task<> import();

    qint64 m_accountId;
    QString m_fundCode;
    QString m_fundName;
    ApiService m_api;
    QList<FundTradeImportRow *> m_rows;
    bool m_importing = false;
    TradeImportFrame *m_frame;
};
