#pragma once

#include <QWidget>

class AdjustmentFundView;
class AdjustmentStockView;

// The tab "调仓记录": in a stock account the trade table with its fee correction, in an off-exchange
// fund account the list of subscriptions, redemptions and dividends.
class AdjustmentPage : public QWidget
{
    Q_OBJECT
public:
    AdjustmentPage(qint64 accountId, bool isFund, QWidget *parent = nullptr);

    // The stock view follows the bloc; the fund view reads its list again here.
    void refresh();

    AdjustmentStockView *stockView() const { return m_stockView; }
    AdjustmentFundView *fundView() const { return m_fundView; }

private:
    AdjustmentStockView *m_stockView = nullptr;
    AdjustmentFundView *m_fundView = nullptr;
};
