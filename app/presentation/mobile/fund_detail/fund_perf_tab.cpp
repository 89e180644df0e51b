/*
 * Turns a fund's data and a number of days into a legend, a chart and a table. The constructor
 * builds the widgets once, and setData then refills them from one window of days, so the curve,
 * its marks and the rows speak of the same dates. The tab stores no range or crosshair of its own:
 * chip clicks and pointer moves leave as signals, and the owner is expected to answer through
 * setData or setCrossIndex.
 */
#include "presentation/mobile/fund_detail/fund_perf_tab.h"

#include "shared/theme/app_theme.h"
#include "presentation/mobile/fund_detail/fund_card.h"
#include "presentation/mobile/fund_detail/fund_day_table.h"
#include "presentation/mobile/fund_detail/fund_detail_data.h"
#include "presentation/mobile/fund_detail/fund_legend.h"
#include "presentation/mobile/fund_detail/fund_poly_chart.h"
#include "presentation/mobile/fund_detail/fund_range_chips.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPerfChartHeight = 210;
constexpr int kPerfEmptyHeight = 180;

const FundRangeChips::Options kPerfRanges{{30, QStringLiteral("近1月")},
                                      {90, QStringLiteral("近3月")},
                                      {180, QStringLiteral("近6月")},
                                      {365, QStringLiteral("近1年")},
                                      {1095, QStringLiteral("近3年")}};

// A missing change reads "--" in the faint colour, while a change of exactly 0 is still printed as
// a percentage, in the secondary colour.
FundDayTable::Cell changeCell(std::optional<double> change)
{
    if (!change)
        return {QStringLiteral("--"), AppTheme::faintText()};
    QColor colour = AppTheme::secondaryText();
    if (*change > 0)
        colour = AppTheme::rise();
    else if (*change < 0)
        colour = AppTheme::fall();
    return {FundDetailSeries::percentText(*change), colour};
}

} // namespace

// The build methods also set the member pointers, which hold nothing usable before, so both have
// to run here ahead of any setData.
FundPerfTab::FundPerfTab(QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *pageLayout = nullptr;
    QWidget *page = FundCard::tabPage(&pageLayout);
    pageLayout->addWidget(buildChartCard());
    m_chips = new FundRangeChips(kPerfRanges);
    connect(m_chips, &FundRangeChips::chosen, this, &FundPerfTab::rangeChosen);
    pageLayout->addWidget(m_chips);
    pageLayout->addWidget(buildTableCard());
    pageLayout->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

QWidget *FundPerfTab::buildChartCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout);
    auto *legend = new QWidget;
    legend->setObjectName(QStringLiteral("perfLegend"));
    m_legend = new QHBoxLayout(legend);
    m_legend->setContentsMargins(0, 0, 0, 0);
    m_legend->setSpacing(12);
    layout->addWidget(legend);
    m_chartStack = new QStackedWidget;
    QLabel *empty = TextLabel::coloured(QStringLiteral("暂无净值走势"), AppTheme::TextStyle::Body,
                                        AppTheme::secondaryText());
    empty->setObjectName(QStringLiteral("perfChartEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setFixedHeight(kPerfEmptyHeight);
    m_chart = new FundPolyChart(kPerfChartHeight);
    m_chart->setObjectName(QStringLiteral("perfChart"));
    connect(m_chart, &FundPolyChart::crossMoved, this, &FundPerfTab::crossMoved);
    connect(m_chart, &FundPolyChart::crossCleared, this, &FundPerfTab::crossCleared);
    // The order matters: the empty text becomes page 0 and the chart page 1, and setData picks
    // between them by number.
    m_chartStack->addWidget(empty);
    m_chartStack->addWidget(m_chart);
    layout->addWidget(m_chartStack);
    return card;
}

QWidget *FundPerfTab::buildTableCard()
{
    QVBoxLayout *layout = nullptr;
    QWidget *card = FundCard::create(&layout, 4);
    m_table = new FundDayTable({QStringLiteral("日期"), QStringLiteral("净值"), QStringLiteral("日涨幅")},
                               QStringLiteral("暂无净值数据"));
    m_table->setObjectName(QStringLiteral("navTable"));
    layout->addWidget(m_table);
    // QLabel emits linkActivated only for an anchor, hence the href; the handler ignores its
    // target.
    auto *history = TextLabel::rich(QStringLiteral("<a href=\"#\">查看历史净值 &gt;</a>"));
    history->setObjectName(QStringLiteral("navHistoryLink"));
    history->setAlignment(Qt::AlignCenter);
    history->setStyleSheet(QStringLiteral("padding: 8px;"));
    connect(history, &QLabel::linkActivated, this,
            [this] { emit message(QStringLiteral("历史净值请在业绩走势图中查看")); });
    layout->addWidget(history);
    return card;
}

// crossIndex is a position among the values of this window, as crossMoved reports it, so an index
// taken under another range would point to another day.
void FundPerfTab::setData(const FundDetailData &data, int days, int crossIndex)
{
    const FundPerfWindow window = FundDetailSeries::perfSeries(data.nav, days);
    // The marks are worked out against the dates of this window, so they have to be taken anew
    // whenever the range changes.
    const FundTradeMarks marks = FundDetailSeries::bsIndexes(window.dates, data.trades);
    const double cost = data.positionMoney("averageCost");

    // The figure is the last NAV of the window; an empty window falls back to 0, since last()
    // needs at least one element.
    QList<QWidget *> entries{FundLegend::entry(
        AppTheme::fundChart(AppTheme::FundChart::Series),
        QStringLiteral("本基金净值 ") + FixedDecimals::text(window.navs.isEmpty() ? 0.0 : window.navs.last(), 4))};
    // A kind without marks gets no entry; three buys give "买入 3".
    const auto countEntry = [&entries](const QList<int> &list, AppTheme::FundChart role, const QString &label) {
        if (!list.isEmpty())
            entries.append(FundLegend::entry(AppTheme::fundChart(role), label + QString::number(list.size())));
    };
    countEntry(marks.buys, AppTheme::FundChart::Buy, QStringLiteral("买入 "));
    countEntry(marks.sells, AppTheme::FundChart::Sell, QStringLiteral("卖出 "));
    countEntry(marks.dividends, AppTheme::FundChart::Dividend, QStringLiteral("现金分红 "));
    // A cost of 0 or below counts as no cost: the legend leaves it out here and the chart gets an
    // empty optional below.
    if (cost > 0)
        entries.append(FundLegend::entry(AppTheme::fundChart(AppTheme::FundChart::Cost),
                                         QStringLiteral("最新成本 ") + FixedDecimals::text(cost, 4)));
    fillLegend(entries);

    m_chartStack->setCurrentIndex(window.navs.isEmpty() ? 0 : 1);
    // The chart is given its inputs even when the empty text covers it, so it keeps no curve from
    // an earlier call.
    m_chart->setInputs({.values = window.navs,
                        .buys = marks.buys,
                        .sells = marks.sells,
                        .dividends = marks.dividends,
                        .cost = cost > 0 ? std::optional(cost) : std::nullopt,
                        .dates = window.dates,
                        .crossIndex = crossIndex,
                        .detailByDate = FundDetailSeries::tradeDetailByDate(data.trades)});
    // This only checks the chip and emits nothing, so an owner that calls setData from rangeChosen
    // starts no loop.
    m_chips->setSelected(days);

    QList<FundDayTable::Row> rows;
    rows.reserve(window.dates.size());
    // Rows run from the last day of the window back to the first: with three days i is 2, 1, 0.
    // navs is read at the same index as dates, so both lists must have the same length.
    for (qsizetype i = window.dates.size() - 1; i >= 0; --i) {
        const qint64 day = window.dates.at(i);
        // The daily change is looked up in the whole NAV list, because the first day of the window
        // has no earlier day beside it there.
        rows.append({{FundDetailSeries::dayText(day), QColor()},
                     {FixedDecimals::text(window.navs.at(i), 4), QColor()},
                     changeCell(FundDetailSeries::dailyChgAt(data.nav, day))});
    }
    m_table->setRows(std::move(rows));
}

// Moves the crosshair alone; the legend and the table stay as they are, so a drag does not rebuild
// them at every step.
void FundPerfTab::setCrossIndex(int crossIndex)
{
    m_chart->setCrossIndex(crossIndex);
}

// Takes over the entries and replaces the old ones. takeAt hands over the item without deleting it
// or its widget, so both are deleted here. The closing stretch is an item too, with a null widget,
// which delete accepts.
void FundPerfTab::fillLegend(const QList<QWidget *> &entries)
{
    while (QLayoutItem *item = m_legend->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget *entry : entries)
        m_legend->addWidget(entry);
    m_legend->addStretch(1);
}
