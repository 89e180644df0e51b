/*
 * Shows one forecast as an information bar, a legend, a chart and a floating summary card, or a
 * plain notice when there is nothing to draw. present() picks the page of a stacked layout,
 * rebuilds the chips and the card's rows from scratch and hands the series to the chart. The card
 * belongs to no layout: placeSummary() sizes and moves it from the chart's geometry, so it has to
 * run again after a new series, a toggle, and a resize or show of the chart or its container.
 * Whether the card is seen depends on two flags together, the user's toggle and the presence of a
 * summary.
 */
#include "features/ai_prediction/presentation/prediction_chart_view.h"

#include "shared/theme/app_theme.h"
#include "features/ai_prediction/presentation/prediction_chart.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/tool_tip_text.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Object names that mark the value labels apart from their captions: the fill methods set them,
// and infoTexts() and summaryTexts() search by them.
const QString infoName = QStringLiteral("predictionInfoValue");
const QString summaryName = QStringLiteral("predictionSummaryValue");
// Between the summary card and the edges it keeps to.
constexpr int kSummaryGap = 8;

// Taking item 0 moves the rest down, so the loop ends when the layout is empty. Widgets are
// deleted at once rather than later, so a search by object name right after a refill finds no old
// labels. An item without a widget gives null, which delete accepts.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// The legend's dashed sample of the separator.
class DashSample : public QWidget
{
public:
    explicit DashSample(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(AppTheme::predictionAccent(), 1.5));
        // At a width of 16 the dashes run 0-3, 5-8, 10-13 and 15-16; the min() cuts the last one
        // at the edge.
        for (double x = 0; x < width(); x += 5)
            painter.drawLine(QPointF(x, 1), QPointF(std::min(x + 3, double(width())), 1));
    }
};

QWidget *legendItem(const QColor &colour, const QString &label, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *square = TextLabel::plain({}, item);
    square->setFixedSize(12, 12);
    // HexArgb writes the alpha into the name as #AARRGGBB. Without it the translucent forecast
    // squares would look the same as the opaque ones.
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name(QColor::HexArgb)));
    row->addWidget(square);
    row->addWidget(TextLabel::sized(label, AppTheme::TextStyle::Footnote, AppTheme::secondaryText(), item));
    return item;
}

// Works on its own copy, so the theme colour passed in stays opaque. An alpha of 0.4 becomes 102
// of 255, or 66 in the hex name.
QColor translucent(QColor colour)
{
    colour.setAlphaF(0.4f);
    return colour;
}

} // namespace

PredictionChartView::PredictionChartView(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    auto *empty = TextLabel::sized(QStringLiteral("暂无预测数据"), AppTheme::TextStyle::Body,
                                   AppTheme::secondaryText(), this);
    empty->setAlignment(Qt::AlignCenter);
    // Added first, so the notice is index 0 and the page added at the end of the constructor is
    // index 1; present() and hasChart() rely on these numbers. A stacked layout starts on its
    // first widget, so the view opens with the notice.
    m_stack->addWidget(empty);

    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_infoBar = new QWidget(page);
    m_infoBar->setObjectName(QStringLiteral("predictionInfoBar"));
    // The #name selector keeps the background and border on the bar itself; a rule without a
    // selector would also reach the labels and the button inside it.
    m_infoBar->setStyleSheet(QStringLiteral("#predictionInfoBar { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(AppTheme::css(AppTheme::predictionAccentBackground()),
                                      AppTheme::css(AppTheme::predictionAccentBorder())));
    auto *infoRow = new QHBoxLayout(m_infoBar);
    infoRow->setContentsMargins(12, 6, 8, 6);
    // The chips have a layout of their own, so clearLayout() can empty it without deleting the
    // toggle button that shares the row.
    m_infoItems = new QHBoxLayout;
    m_infoItems->setSpacing(12);
    infoRow->addLayout(m_infoItems);
    infoRow->addStretch();
    m_toggle = new QPushButton(QStringLiteral("-"), m_infoBar);
    m_toggle->setFixedSize(24, 24);
    connect(m_toggle, &QPushButton::clicked, this, &PredictionChartView::toggleSummary);
    infoRow->addWidget(m_toggle);
    column->addWidget(m_infoBar);
    column->addSpacing(8);

    m_area = new QWidget(page);
    auto *areaColumn = new QVBoxLayout(m_area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(6);
    areaColumn->addWidget(buildLegend());
    m_chart = new PredictionChart(m_area);
    areaColumn->addWidget(m_chart, 1);
    column->addWidget(m_area, 1);
    // The card's place depends on the chart's position and size, which the layout sets later, so
    // both widgets report to eventFilter().
    m_area->installEventFilter(this);
    m_chart->installEventFilter(this);

    // A child of m_area but in none of its layouts, so it can float over the chart. Being the
    // chart's sibling, it shares the coordinates of m_chart->x() and m_chart->y().
    m_summaryCard = new QWidget(m_area);
    m_summaryCard->setObjectName(QStringLiteral("predictionSummaryCard"));
    m_summaryCard->setFixedWidth(195);
    m_summaryCard->setStyleSheet(QStringLiteral("#predictionSummaryCard { background: rgba(255,255,255,224); border: 1px solid %1; border-radius: 8px; }")
                                     .arg(AppTheme::css(AppTheme::predictionAccentBorder())));
    auto *shadow = new QGraphicsDropShadowEffect(m_summaryCard);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(AppTheme::shadow(30));
    m_summaryCard->setGraphicsEffect(shadow);
    m_summaryLines = new QVBoxLayout(m_summaryCard);
    m_summaryLines->setContentsMargins(10, 8, 10, 8);
    m_summaryLines->setSpacing(4);

    auto *note
        = TextLabel::sized(QStringLiteral("⚠ AI 形态分析仅供参考，不构成投资建议。股市有风险，投资需谨慎。"),
                           AppTheme::TextStyle::Footnote, AppTheme::secondaryText(), page);
    column->addWidget(note);
    m_stack->addWidget(page);
}

// m_area becomes the legend's parent, so it has to exist before this is called.
QWidget *PredictionChartView::buildLegend()
{
    auto *legend = new QWidget(m_area);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(legendItem(AppTheme::rise(), QStringLiteral("模拟阳线(涨)"), legend));
    row->addWidget(legendItem(AppTheme::fall(), QStringLiteral("模拟阴线(跌)"), legend));
    row->addWidget(legendItem(translucent(AppTheme::rise()), QStringLiteral("推演阳线"), legend));
    row->addWidget(legendItem(translucent(AppTheme::fall()), QStringLiteral("推演阴线"), legend));
    auto *separator = new QWidget(legend);
    auto *separatorRow = new QHBoxLayout(separator);
    separatorRow->setContentsMargins(0, 0, 0, 0);
    separatorRow->setSpacing(4);
    separatorRow->addWidget(new DashSample(separator), 0, Qt::AlignVCenter);
    separatorRow->addWidget(TextLabel::sized(QStringLiteral("分隔线"), AppTheme::TextStyle::Footnote,
                                             AppTheme::secondaryText(), separator));
    row->addWidget(separator);
    row->addStretch();
    return legend;
}

void PredictionChartView::present(const std::optional<QJsonObject> &payload, const PredictionSeries &series)
{
    // A series with history but no forecast counts as nothing to draw, just like an empty one.
    if (series.candles.isEmpty() || series.forecastCount() <= 0) {
        m_chart->setSeries({});
        m_stack->setCurrentIndex(0);
        return;
    }
    fillInfoBar(payload, series);
    // The chart needs the new series before placeSummary() runs, because the card is placed by the
    // chart's forecastArea().
    m_chart->setSeries(series);
    fillSummary(PredictionCandles::summarize(series));
    m_stack->setCurrentIndex(1);
    // Called directly because a new series can move the dashed line without changing the chart's
    // size, and then no resize event would reach eventFilter().
    placeSummary();
}

bool PredictionChartView::hasChart() const
{
    return m_stack->currentIndex() == 1;
}

void PredictionChartView::fillInfoBar(const std::optional<QJsonObject> &payload, const PredictionSeries &series)
{
    clearLayout(m_infoItems);
    const PredictionInfo info = PredictionCandles::infoOf(payload);
    // Returns the chip so that the caller can add to it, as the model chip does with its tooltip.
    // An empty label leaves out the caption and its colon.
    const auto chip = [this](const QString &label, const QString &value) {
        auto *item = new QWidget(m_infoBar);
        auto *row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (!label.isEmpty())
            row->addWidget(TextLabel::sized(label + QStringLiteral(": "), AppTheme::TextStyle::Caption,
                                            AppTheme::secondaryText(), item));
        QLabel *shown
            = TextLabel::sized(value, AppTheme::TextStyle::Caption, AppTheme::predictionAccent(), item, true);
        shown->setObjectName(infoName);
        row->addWidget(shown);
        m_infoItems->addWidget(item);
        return item;
    };
    chip(QString(), PredictionCandles::shortModelName(info.model))->setToolTip(ToolTipText::plain(QStringLiteral("模型: ") + info.model));
    chip(QStringLiteral("来源"), PredictionCandles::sourceLabel(info.source));
    // The context count wins when it is at least 1; otherwise the number of history candles stands
    // in. With a contextCount of 0 and a historyCount of 60 the chip reads 60根.
    const int history = series.contextCount >= 1 ? series.contextCount : series.historyCount;
    chip(QStringLiteral("历史"), QString::number(history) + QStringLiteral("根"));
    chip(QStringLiteral("推演"), QString::number(series.forecastCount()) + QStringLiteral("天"));
    // Ten characters are the length of a YYYY-MM-DD date: a longer text loses its tail, and a
    // shorter or empty one gets no chip.
    if (info.baseDate.size() >= 10)
        chip(QStringLiteral("基准日"), info.baseDate.left(10));
}

void PredictionChartView::fillSummary(const std::optional<PredictionSummary> &summary)
{
    clearLayout(m_summaryLines);
    // Set before the early return, so that a missing summary makes the next placeSummary() hide
    // the card and summaryTexts() return an empty list.
    m_hasSummary = summary.has_value();
    if (!summary)
        return;
    m_summaryLines->addWidget(TextLabel::sized(QStringLiteral("AI 形态分析"), AppTheme::TextStyle::Caption,
                                               AppTheme::secondaryText(), m_summaryCard));
    const QColor trendColour = summary->isUp ? AppTheme::predictionTrendUp() : AppTheme::predictionTrendDown();
    const auto line = [this](const QString &label, const QString &value, const QColor &colour) {
        auto *row = new QWidget(m_summaryCard);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(TextLabel::sized(label + QStringLiteral(": "), AppTheme::TextStyle::Caption,
                                           AppTheme::secondaryText(), row));
        QLabel *shown = TextLabel::sized(value, AppTheme::TextStyle::Caption, colour, row, true);
        shown->setObjectName(summaryName);
        layout->addWidget(shown);
        layout->addStretch();
        m_summaryLines->addWidget(row);
    };
    const auto price = [](double value) { return FixedDecimals::text(value, 2); };
    // The last % stays as a literal sign: a confidence of 72 is shown as the trend followed by
    // (72%).
    line(QStringLiteral("历史相似形态占比"), QStringLiteral("%1(%2%)").arg(summary->trend).arg(summary->confidence),
         trendColour);
    line(QStringLiteral("当前价"), price(summary->currentPrice), AppTheme::predictionAccent());
    line(QStringLiteral("目标价"), PredictionCandles::formatTarget(summary->targetPrice, summary->changePercent),
         trendColour);
    line(QStringLiteral("支撑位"), QStringLiteral("~") + price(summary->supportLevel), AppTheme::predictionAccent());
    line(QStringLiteral("大致区间"), price(summary->rangeLow) + QStringLiteral(" ~ ") + price(summary->rangeHigh),
         AppTheme::predictionAccent());
    // Lines added to a card on screen would show only at the next turn of the event loop, after the card
    // took its height without them: a forecast drawn again (the k-line refresh) left an empty sliver.
    for (QWidget *shown : m_summaryCard->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        shown->show();
}

// The button shows what the next click does, "-" to fold and "+" to unfold. present() leaves
// m_summaryShown alone, so a folded card stays folded when a new forecast arrives.
void PredictionChartView::toggleSummary()
{
    m_summaryShown = !m_summaryShown;
    m_toggle->setText(m_summaryShown ? QStringLiteral("-") : QStringLiteral("+"));
    placeSummary();
}

void PredictionChartView::placeSummary()
{
    const bool visible = m_summaryShown && m_hasSummary;
    m_summaryCard->setVisible(visible);
    if (!visible)
        return;
    // Fits the height to the current rows; the width is fixed, and it is the only measure
    // summaryPlace() uses. raise() then keeps the card above its sibling, the chart.
    m_summaryCard->adjustSize();
    m_summaryCard->move(summaryPlace(m_summaryCard->size()));
    m_summaryCard->raise();
}

// The card covers none of the forecast: it stands at the top of the history side, left of the dashed
// line, or, where the history is too short for it, right of the last forecast candle; only where
// neither side has room does it take the wider one.
QPoint PredictionChartView::summaryPlace(QSize card) const
{
    const QRectF plot = m_chart->plotRect();
    const QRectF forecast = m_chart->forecastArea();
    // plotRect() is in the chart's coordinates while the card moves in those of m_area, hence the
    // added chart offset here and in both results.
    const int top = m_chart->y() + int(plot.top()) + kSummaryGap;
    const double historyRoom = forecast.left() - plot.left();
    // Measured to the widget's edge rather than the plot's, so the right margin counts as room for
    // the card.
    const double futureRoom = m_chart->width() - forecast.right();
    // A card 195 wide with a gap of 8 on both sides needs 211. A plot starting at 60 with the
    // forecast at 300 leaves 240, so the card fits on the history side and starts at 68.
    const bool historyFits = historyRoom >= card.width() + 2 * kSummaryGap;
    const bool futureFits = futureRoom >= card.width() + 2 * kSummaryGap;
    if (historyFits || (!futureFits && historyRoom >= futureRoom))
        return {m_chart->x() + int(plot.left()) + kSummaryGap, top};
    // In a chart 800 wide with the forecast from 200 to 500, a plot starting at 60 leaves 140 for
    // history and 300 on the right, so the card starts at 800 - 195 - 8 = 597.
    return {m_chart->x() + m_chart->width() - card.width() - kSummaryGap, top};
}

// The card follows the chart, whose size and candles the layout and the forecast set.
bool PredictionChartView::eventFilter(QObject *watched, QEvent *event)
{
    // A resize event arrives after the new geometry is set, so the chart already reports its new
    // size here. The event is only observed and goes on to the base class.
    const bool placed = event->type() == QEvent::Resize || event->type() == QEvent::Show;
    if (placed && (watched == m_area || watched == m_chart))
        placeSummary();
    return QWidget::eventFilter(watched, event);
}

// The search is recursive, as it must be: the value labels sit inside the chips and are not direct
// children of the bar.
QStringList PredictionChartView::infoTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_infoBar->findChildren<QLabel *>(infoName))
        texts.append(label->text());
    return texts;
}

QStringList PredictionChartView::summaryTexts() const
{
    QStringList texts;
    if (!m_hasSummary)
        return texts;
    for (const QLabel *label : m_summaryCard->findChildren<QLabel *>(summaryName))
        texts.append(label->text());
    return texts;
}
