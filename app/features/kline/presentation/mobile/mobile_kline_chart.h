#pragma once

#include "features/kline/domain/compact_kline_state.h"

#include <QString>
#include <QWidget>

#include <chrono>

class KLineChartLoader;
class LoadStateView;
class MobileKLineChartArea;
class QLabel;
class QPushButton;

// The compact k-line card of one code: "K线图" with the candle count and the period chips, then the
// chart with its volume strip, or a loading, failed or empty view. It draws from the local cache at
// once when it holds the code's rows and takes a newer server answer once in the background.
class MobileKLineChart : public QWidget
{
    Q_OBJECT
public:
    // `chartCode` is the cache key and the code the server is asked for.
    explicit MobileKLineChart(QString chartCode, QWidget *parent = nullptr);
    ~MobileKLineChart() override;

    // The pause between the requests of a short answer (the first request is sent at once).
    void setRetryDelay(std::chrono::milliseconds delay);

    const CompactKLineState &state() const { return m_state; }
    KLineChartLoader *loader() const { return m_loader; }
    MobileKLineChartArea *chartArea() const { return m_area; }

private:
    QWidget *buildHeader();
    void showLoadState();
    void takeRows();
    void switchPeriod(KLinePeriod period);

    QString m_code;
    CompactKLineState m_state;
    KLineChartLoader *m_loader;
    MobileKLineChartArea *m_area;
    QLabel *m_count = nullptr;
    QPushButton *m_chips[3] = {};
    LoadStateView *m_body = nullptr;
};
