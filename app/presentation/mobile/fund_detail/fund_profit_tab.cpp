/*
 * Works out the user's profit from the NAV list and his trades, cuts it to the chosen range and
 * shows it as a total, a curve and a table. The constructor builds the widgets, and each setData
 * refills them from the same window of points. A chip click goes out as rangeChosen, and the new
 * range is shown in full once the owner calls setData with it.
 */
#include "presentation/mobile/fund_detail/fund_profit_tab.h"

#include "shared/theme/app_theme.h"
#include "presentation/mobile/fund_detail/fund_card.h"
#include "presentation/mobile/fund_detail/fund_day_table.h"
#include "presentation/mobile/fund_detail/fund_detail_data.h"
#include "presentation/mobile/fund_detail/fund_legend.h"
#include "presentation/mobile/fund_detail/fund_poly_chart.h"
#include "presentation/mobile/fund_detail/fund_range_chips.h"
#include "shared/compact/md.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kProfitChartHeight = 180;

// The last chip carries 0 for the whole period; it travels through rangeChosen and setData like a
// number of days and is left to profitWindow to interpret.
const FundRangeChips::Options kProfitRanges{{30, QStringLiteral("近1月")},
                                      {90, QStringLiteral("近3月")},
                                      {180, QStringLiteral("近6月")},
                                      {0, QStringLiteral("全部")}};

QColor profitColour(double profit)
{
    if (profit > 0)
        return AppTheme::rise();
    return profit < 0 ? AppTheme::fall() : AppTheme::secondaryText();
}

} // namespace

FundProfitTab::FundProfitTab(QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *pageLayout = nullptr;
    QWidget *page = FundCard::tabPage(&pageLayout);
    pageLayout->addWidget(buildChartCard());
    m_chips = new FundRangeChips(kProfitRanges);
    connect(m_chips, &FundRangeChips::chosen, this, &FundProfitTab::rangeChosen);
    pageLayout->addWidget(m_chips);
    QVBoxLayout *tableLayout = nullptr;
    QWidget *tableCard = FundCard::create(&tableLayout, 4);
    m_table = new FundDayTable({QStringLiteral("日期"), QStringLiteral("收益")}, QStringLiteral("暂无收益数据"));
    m_table->setObjectName(QStringLiteral("profitTable"));
    tableLayout->addWidget(m_table);
    pageLayout->addWidget(tableCard);
    pageLayout->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

QWidget *FundProfitTab::buildChartCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout);
    // setData clears and refills this widget's layout, so the layout has to be set here, though it
    // is still empty.
    m_legend = new QWidget;
    auto *legendLayout = new QVBoxLayout(m_legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_legend);
    m_chartStack = new QStackedWidget;
    QLabel *empty = TextLabel::coloured(QStringLiteral("暂无收益走势"), AppTheme::TextStyle::Body,
                                        AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("profitChartEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFixedHeight(kProfitChartHeight);
    empty->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 6px;").arg(AppTheme::css(AppTheme::divider())));
    m_chart = new FundPolyChart(kProfitChartHeight);
    m_chart->setObjectName(QStringLiteral("profitChart"));
    // The empty text has to be page 0 and the chart page 1, as setData selects them by number.
    m_chartStack->addWidget(empty);
    m_chartStack->addWidget(m_chart);
    layout->addWidget(m_chartStack);
    return card;
}

// Reads the text back from the entry that setData put in, found by its object name; before the
// first setData there is no entry and the result is an empty string.
QString FundProfitTab::legendText() const
{
    const QLabel *label = m_legend->findChild<QLabel *>(QStringLiteral("legendText"));
    return label ? label->text() : QString();
}

// The series is built from all NAV rows and trades and only then cut to the range, since shares
// held during the range may come from trades before it.
void FundProfitTab::setData(const FundDetailData &data, int days)
{
    const QList<FundProfitPoint> window
        = FundDetailSeries::profitWindow(FundDetailSeries::profitSeries(data.nav, data.trades), data.nav, days);
    // The sum is cumulative, so the last point already holds the total and nothing is added up
    // here; an empty window gives 0.
    const double total = window.isEmpty() ? 0 : window.last().cumProfit;
    // The old entry is deleted at once, not later, so that legendText cannot find it ahead of the
    // new one.
    while (QLayoutItem *item = m_legend->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_legend->layout()->addWidget(FundLegend::entry(AppTheme::fundChart(AppTheme::FundChart::Series),
                                                    QStringLiteral("累计收益 ") + MD::signedMoney(total)));

    // The curve takes the points in order and the table in reverse. Daily profits of 5, -2 and 4
    // with sums 5, 3 and 7 draw the curve 5, 3, 7 and list the rows 4, -2, 5.
    QList<double> sums;
    QList<FundDayTable::Row> rows;
    for (const FundProfitPoint &point : window)
        sums.append(point.cumProfit);
    for (qsizetype i = window.size() - 1; i >= 0; --i) {
        const FundProfitPoint &point = window.at(i);
        rows.append({{FundDetailSeries::dayText(point.day), QColor()},
                     {MD::signedMoney(point.dailyProfit), profitColour(point.dailyProfit), true}});
    }
    m_chartStack->setCurrentIndex(window.isEmpty() ? 0 : 1);
    // No trade marks, cost or dates are passed, and this tab connects none of the chart's cross
    // signals, so a press on the chart changes nothing here.
    m_chart->setInputs({.values = sums});
    m_chips->setSelected(days);
    m_table->setRows(std::move(rows));
}
