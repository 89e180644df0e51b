#pragma once

#include <QWidget>

struct FundDetailData;
class FundDayTable;
class FundPolyChart;
class FundRangeChips;
class QLabel;
class QStackedWidget;

// "我的收益": the user's own profit day by day from the NAV changes and the shares he held, its
// cumulative curve since his first trade, the range chips and the table of daily profits.
class FundProfitTab : public QWidget
{
    Q_OBJECT
public:
    explicit FundProfitTab(QWidget *parent = nullptr);

    void setData(const FundDetailData &data, int days);

    FundPolyChart *chart() const { return m_chart; }
    FundDayTable *table() const { return m_table; }
    QString legendText() const;

signals:
    void rangeChosen(int days);

private:
    QWidget *buildChartCard();

    QWidget *m_legend;
    QStackedWidget *m_chartStack;
    FundPolyChart *m_chart;
    FundRangeChips *m_chips;
    FundDayTable *m_table;
};
