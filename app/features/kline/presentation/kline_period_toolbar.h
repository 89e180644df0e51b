#pragma once

#include "features/kline/domain/kline_period.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

// The 34-px toolbar of the chart dialog: the candle count and period, the key help, the manual refresh
// (a small spinner while it runs) and the three period chips, the chosen one filled deep blue.
class KLinePeriodToolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int height = 34;

    explicit KLinePeriodToolbar(QWidget *parent = nullptr);

    void setState(int candleCount, KLinePeriod period, bool refreshing);

signals:
    // Only for a period other than the shown one.
    void periodChosen(KLinePeriod period);
    void refreshClicked();

private:
    QPushButton *chip(KLinePeriod period) const;

    QLabel *m_count;
    QLabel *m_periodName;
    QPushButton *m_refresh;
    QStackedLayout *m_refreshPages;
    QPushButton *m_chips[3];
    KLinePeriod m_period = KLinePeriod::Day;
    bool m_refreshing = false;
};
