#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/stock_position.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>

class LoadStateView;

// The NAV history of one held fund (up to 2000 daily closes of the k-line endpoint) as a line chart in
// a 520 × 380 dialog, under the fund's name and code. Loaded when it opens; "暂无净值数据" when no row
// has a numeric close, "加载失败: " with the error and "重试", which loads again, when the request fails.
// Gives no result.
class FundNavChartDialog : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int dialogWidth = 520;
    static constexpr int dialogHeight = 380;
    static constexpr int rowLimit = 2000;

    // Completes when the dialog has closed.
    static QCoro::Task<> open(QWidget *context, ApiService api, StockPosition position);

    FundNavChartDialog(QWidget *context, ApiService api, StockPosition position);

    // The notice shown in place of the chart; empty while loading or when the chart shows.
    QString notice() const;

private:
    QWidget *buildPanel();
    QCoro::Task<> load();

    // Stopped when the dialog closes: it only reads.
    ApiService m_api;
    StockPosition m_position;
    LoadStateView *m_state = nullptr;
};
