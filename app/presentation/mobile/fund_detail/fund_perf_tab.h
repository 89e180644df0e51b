#pragma once

#include <QWidget>

struct FundDetailData;
class FundDayTable;
class FundPolyChart;
class FundRangeChips;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

// "业绩走势": the fund's NAV over the chosen range as a percentage curve with the user's trades marked,
// the holding cost dashed, a crosshair while the chart is pressed, the range chips and the NAV table.
class FundPerfTab : public QWidget
{
    Q_OBJECT
public:
    explicit FundPerfTab(QWidget *parent = nullptr);

    void setData(const FundDetailData &data, int days, int crossIndex);
    void setCrossIndex(int crossIndex);

    FundPolyChart *chart() const { return m_chart; }
    FundDayTable *table() const { return m_table; }

signals:
    void rangeChosen(int days);
    void crossMoved(int index);
    void crossCleared();
    void message(const QString &text);

private:
    QWidget *buildChartCard();
    QWidget *buildTableCard();
    void fillLegend(const QList<QWidget *> &entries);

    QHBoxLayout *m_legend;
    QStackedWidget *m_chartStack;
    FundPolyChart *m_chart;
    FundRangeChips *m_chips;
    FundDayTable *m_table;
};
