#pragma once

#include "domain/entities/account_analysis.h"
#include "shared/widgets/load_state_view.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class DailyProfitChart;
class QLabel;
class QPushButton;
class SegmentedToggle;

// The analysis tab's chart card: today's (a fund account: yesterday's) profit and rate with the range
// selector in its header, the custom date row under it when asked for, and below them a spinner, the
// empty state, a failed load with "重试" or the daily-profit chart. It only shows and reports taps; the
// tab decides.
class AnalysisChartCard : public QFrame
{
    Q_OBJECT
public:
    explicit AnalysisChartCard(bool isFund, QWidget *parent = nullptr);

    // Currency units and percent; the whole block is red and led by "+" when the profit is 0 or more,
    // else green.
    void setTodayFigures(double profit, double rate);
    void setSelectedRange(const QString &key);
    void setCustomRowShown(bool shown);
    void setCustomDates(const std::optional<QDate> &start, const std::optional<QDate> &end);
    void showSpinner();
    void showEmpty();
    void showError(const QString &message);
    void showChart(const QList<AccountAnalysis> &points);

    LoadStateView::State body() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *amountLabel() const { return m_amount; }
    QLabel *rateTag() const { return m_rate; }
    SegmentedToggle *rangeSelector() const { return m_ranges; }
    QWidget *customRow() const { return m_customRow; }
    QPushButton *startField() const { return m_startField; }
    QPushButton *endField() const { return m_endField; }
    DailyProfitChart *chart() const { return m_chart; }

    // "昨日盈亏(" + the month and day of 24 hours ago + ")", e.g. "昨日盈亏(3月5日)".
    static QString yesterdayLabel();

signals:
    void rangeTapped(const QString &key);
    void dateFieldTapped(bool startField);
    void retryTapped();

private:
    QWidget *buildHeader();
    QWidget *buildCustomRow();
    QWidget *buildEmptyState();
    QPushButton *dateField(bool startField);
    static void showDate(QPushButton *field, const std::optional<QDate> &date, const QString &placeholder);

    bool m_isFund;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_rate = nullptr;
    SegmentedToggle *m_ranges = nullptr;
    QWidget *m_customRow = nullptr;
    QPushButton *m_startField = nullptr;
    QPushButton *m_endField = nullptr;
    LoadStateView *m_body = nullptr;
    DailyProfitChart *m_chart = nullptr;
};
