/*
 * Lays out the chart card and turns the values handed to it into texts, colours and a visible
 * state. The constructor builds the header, the custom date row and the body, then runs the
 * setters once so that the card starts with zero figures, date placeholders and the empty state.
 * After that the owner pushes figures, range and dates in through the setters and chooses the body
 * with the show methods, while taps leave as signals. Each show method sets the chart's points
 * before it switches the body.
 */
#include "features/dashboard/presentation/analysis/analysis_chart_card.h"

#include "core/utils/date_utils.h"
#include "core/formatting/fixed_decimals.h"
#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "features/dashboard/presentation/analysis/analysis_icons.h"
#include "features/dashboard/presentation/analysis/analysis_range.h"
#include "features/dashboard/presentation/analysis/daily_profit_chart.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/segmented_toggle.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int analysisCardPadding = 16;
constexpr int headerIconSize = 20;

} // namespace

AnalysisChartCard::AnalysisChartCard(bool isFund, QWidget *parent)
    : QFrame(parent), m_isFund(isFund)
{
    setObjectName(QStringLiteral("AnalysisChartCard"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names the class, so the border and radius stay on the card. A bare rule would
    // reach the child widgets too, and a QFrame selector would also match the labels, since QLabel
    // is a QFrame.
    setStyleSheet(QStringLiteral("AnalysisChartCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppTheme::surface().name(), AppTheme::divider().name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(analysisCardPadding, analysisCardPadding, analysisCardPadding, analysisCardPadding);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    layout->addWidget(buildCustomRow());

    m_chart = new DailyProfitChart;
    m_body = new LoadStateView(m_chart, this);
    m_body->setEmptyView(buildEmptyState());
    m_body->setRetry(QStringLiteral("重试"), [this] { emit retryTapped(); });
    layout->addWidget(m_body, 1);

    // These calls write to the labels, fields and body made above, so they have to come after the
    // whole layout is built.
    setTodayFigures(0, 0);
    setCustomDates(std::nullopt, std::nullopt);
    setCustomRowShown(false);
    showEmpty();
}

QWidget *AnalysisChartCard::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto *today = new QVBoxLayout;
    today->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // The labels start empty: setTodayFigures() gives them their text, icon and final colour, so
    // the rise colour below is only a starting value.
    m_icon = TextLabel::plain({}, header);
    m_title = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::secondaryText(), header);
    m_title->setObjectName(QStringLiteral("todayTitle"));
    titleRow->addWidget(m_icon);
    titleRow->addWidget(m_title);
    titleRow->addStretch();
    auto *figures = new QHBoxLayout;
    figures->setSpacing(8);
    m_amount = TextLabel::coloured(QString(), AppTheme::TextStyle::Title, AppTheme::rise(), header);
    m_amount->setObjectName(QStringLiteral("todayAmount"));
    m_rate = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::rise(), header);
    m_rate->setObjectName(QStringLiteral("todayRate"));
    // Lets the label paint the tinted ground that setTodayFigures() sets in its style sheet.
    m_rate->setAttribute(Qt::WA_StyledBackground);
    figures->addWidget(m_amount);
    figures->addWidget(m_rate, 0, Qt::AlignVCenter);
    figures->addStretch();
    today->addLayout(titleRow);
    today->addLayout(figures);
    // The figures take all the spare width, which pushes the range selector to the right edge.
    row->addLayout(today, 1);

    QStringList labels;
    // Labels are added in the order of presets(), because the tap handler turns a button's index
    // back into a key through the same list.
    for (const AnalysisRange::Preset &preset : AnalysisRange::presets())
        labels.append(preset.label);
    m_ranges = new SegmentedToggle(labels, header);
    m_ranges->setObjectName(QStringLiteral("rangeSelector"));
    connect(m_ranges, &SegmentedToggle::tapped, this,
            [this](int index) { emit rangeTapped(AnalysisRange::presets().at(index).key); });
    row->addWidget(m_ranges, 0, Qt::AlignRight | Qt::AlignTop);
    return header;
}

QWidget *AnalysisChartCard::buildCustomRow()
{
    m_customRow = new QWidget(this);
    m_customRow->setObjectName(QStringLiteral("customDateRow"));
    auto *row = new QHBoxLayout(m_customRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // dateField() makes the buttons children of m_customRow, so the row must exist before these
    // two calls.
    m_startField = dateField(true);
    m_endField = dateField(false);
    // The leading stretch moves both fields to the right, under the range selector.
    row->addStretch();
    row->addWidget(m_startField);
    row->addWidget(TextLabel::coloured(QStringLiteral("至"), AppTheme::TextStyle::Body,
                         AppTheme::textColor(AppTheme::TextStyle::Body), m_customRow));
    row->addWidget(m_endField);
    return m_customRow;
}

QPushButton *AnalysisChartCard::dateField(bool startField)
{
    auto *field = new QPushButton(m_customRow);
    field->setObjectName(startField ? QStringLiteral("startDateField") : QStringLiteral("endDateField"));
    field->setIcon(AnalysisIcons::icon(AnalysisIcons::Shape::Calendar, AppTheme::secondaryText(), 16));
    field->setIconSize(QSize(16, 16));
    field->setCursor(Qt::PointingHandCursor);
    field->setFont(AppTheme::font(AppTheme::TextStyle::Body));
    // A least width keeps the field from shrinking around a short text.
    field->setMinimumWidth(132);
    // One signal serves both fields; the flag captured here tells the receiver which day to ask
    // for.
    connect(field, &QPushButton::clicked, this, [this, startField] { emit dateFieldTapped(startField); });
    return field;
}

QWidget *AnalysisChartCard::buildEmptyState()
{
    // Made without a parent, since the constructor hands the panel straight to setEmptyView().
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("analysisEmptyState"));
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(8);
    auto *icon = TextLabel::plain({}, panel);
    icon->setPixmap(AnalysisIcons::pixmap(AnalysisIcons::Shape::BarChart, AppTheme::disabledText(), 48));
    // This stretch and the one at the end share the spare height, which centres the icon and texts
    // vertically.
    layout->addStretch();
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("暂无分析数据"), AppTheme::TextStyle::BodyLarge,
                            AppTheme::secondaryText(), panel),
                      0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::coloured(QStringLiteral("有交易记录后将自动生成走势图"), AppTheme::TextStyle::Caption,
                            AppTheme::disabledText(), panel),
                      0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

// The sign of the profit alone decides the icon and the colour, for the rate as well. A profit of
// 0 with a rate of -0.5 therefore shows "+" before the amount and the rise colour throughout, but
// no "+" before the rate.
void AnalysisChartCard::setTodayFigures(double profit, double rate)
{
    const bool rise = profit >= 0;
    const QColor color = rise ? AppTheme::rise() : AppTheme::fall();
    const QString prefix = rise ? QStringLiteral("+") : QString();
    // The fund label is worked out on each call, so a card left open past midnight shows the new
    // date only after the next call.
    m_title->setText(m_isFund ? yesterdayLabel() : QStringLiteral("今日盈亏"));
    m_icon->setPixmap(AnalysisIcons::pixmap(rise ? AnalysisIcons::Shape::TrendingUp
                                                 : AnalysisIcons::Shape::TrendingDown,
                                            color, headerIconSize));
    m_amount->setText(prefix + QStringLiteral("¥") + FixedDecimals::text(profit, 3));
    // A "+" never stands before the minus of a falling rate.
    const QString ratePrefix = rate < 0 ? QString() : prefix;
    m_rate->setText(ratePrefix + FixedDecimals::text(rate, 2) + QLatin1Char('%'));
    TextLabel::setColour(m_amount, color);
    // The tag's ground is its text colour at alpha 26 of 255, about a tenth, so the two change
    // together.
    QColor tagGround = color;
    tagGround.setAlpha(26);
    // setStyleSheet() replaces the whole previous sheet, so the radius and padding have to be
    // given again with each new colour.
    m_rate->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5);"
                                         " border-radius: 4px; padding: 2px 6px; }")
                              .arg(color.name())
                              .arg(tagGround.red())
                              .arg(tagGround.green())
                              .arg(tagGround.blue())
                              .arg(tagGround.alpha()));
}

QString AnalysisChartCard::yesterdayLabel()
{
    // Going back in time, not in day numbers, takes care of month ends: 10:00 on 1 March 2026
    // gives 28 February, shown as "昨日盈亏(2月28日)".
    const QDate yesterday = Clock::now().addSecs(-24 * 3600).date();
    return QStringLiteral("昨日盈亏(%1月%2日)").arg(yesterday.month()).arg(yesterday.day());
}

// A key that matches no preset leaves the selection as it was.
void AnalysisChartCard::setSelectedRange(const QString &key)
{
    const QList<AnalysisRange::Preset> &presets = AnalysisRange::presets();
    for (int index = 0; index < int(presets.size()); ++index) {
        if (presets.at(index).key == key)
            m_ranges->setSelected(index);
    }
}

void AnalysisChartCard::setCustomRowShown(bool shown)
{
    // A layout gives a hidden widget no space, so the body moves up and takes the row's height.
    m_customRow->setVisible(shown);
}

// A day that is not set shows its placeholder; the constructor passes none for both to fill the
// fields the first time.
void AnalysisChartCard::setCustomDates(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    showDate(m_startField, start, QStringLiteral("开始日期"));
    showDate(m_endField, end, QStringLiteral("结束日期"));
}

// The text colour tells a picked day from a placeholder, so the sheet is rebuilt on each call
// along with the text.
void AnalysisChartCard::showDate(QPushButton *field, const std::optional<QDate> &date, const QString &placeholder)
{
    field->setText(date ? date->toString(DateUtils::dayFormat) : placeholder);
    const QColor text = date ? AppTheme::textColor(AppTheme::TextStyle::Body) : AppTheme::secondaryText();
    field->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                                        " border-radius: 6px; padding: 5px 10px; text-align: left; }"
                                        " QPushButton:hover { border-color: %4; }")
                             .arg(text.name(), AppTheme::surface().name(), AppTheme::divider().name(),
                                  AppTheme::accent().name()));
}

// A chart that leaves the screen starts afresh when it comes back, without gliding from old data.
void AnalysisChartCard::showSpinner()
{
    m_chart->setPoints({});
    m_body->showLoading();
}

// The points are dropped here too, so a later showChart() does not start from the earlier account
// figures.
void AnalysisChartCard::showEmpty()
{
    m_chart->setPoints({});
    m_body->showEmpty();
}

void AnalysisChartCard::showError(const QString &message)
{
    m_chart->setPoints({});
    m_body->showError(message);
}

// An empty list still switches to the chart; the caller has to choose showEmpty() when there is
// nothing to draw.
void AnalysisChartCard::showChart(const QList<AccountAnalysis> &points)
{
    m_chart->setPoints(points);
    m_body->showContent();
}

// The card keeps no state of its own for the body, so this cannot differ from what the view holds.
LoadStateView::State AnalysisChartCard::body() const
{
    return m_body->state();
}
