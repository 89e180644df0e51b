#pragma once

#include "presentation/mobile/pages/fund_trade_import_row.h"
#include "presentation/mobile/pages/trade_import_page.h"

#include <QPointer>

class QDate;

// "基金交易记录BS点": the user's past subscriptions, redemptions and dividends of one off-exchange
// fund, marked on the fund's NAV chart. Picking a row's day fills in the fund's NAV of that day.
class MobileFundTradeImportPage : public TradeImportPage
{
    Q_OBJECT
public:
    MobileFundTradeImportPage(qint64 accountId, const QString &fundCode, const QString &fundName,
                              QWidget *parent = nullptr);

    FundTradeImportRow *row(int index) const { return static_cast<FundTradeImportRow *>(rowAt(index)); }

protected:
    TradeImportRow *blankRow(const QString &today) const override;
    std::optional<WaitingRow> recognisedRow(const QJsonObject &record) const override;
    QCoro::Task<std::optional<QJsonObject>> recognise() override;
    QCoro::Task<Screened> screen(QJsonArray records) override;
    QCoro::Task<ApiResult<bool>> send(QList<OrderedJsonObject> items) override;
    void rowAdded(TradeImportRow *row) override;

private:
    QCoro::Task<> lookUpNav(QPointer<FundTradeImportRow> row, QDate day);
};
