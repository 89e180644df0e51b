#pragma once

#include "domain/entities/account_analysis.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AnalysisChartCard;
class AnalysisSeriesSource;
class DashboardBloc;
class MonthCalendarPopup;
class ProfitCalendarPanel;
class QBoxLayout;
class QScrollArea;

// The analysis tab of an account on the main screen: today's profit (a fund account's: yesterday's),
// the line chart of daily profits over a chosen range and beside it the profit calendar. The chart's
// series is put together from the profit calendar's day rows, month by month, with a month cache that
// lives as long as the tab (range, series and cache survive tab switches; another account gets a new
// page).
//
// The application-wide DashboardBloc may replace the series from outside: an analysis list delivered
// for this account is shown under "本周" and makes the calendar panel start afresh. Of overlapping series
// builds only the newest is shown. A failure, of a build or of the bloc's list, shows in the chart's
// place with "重试", which asks again for what failed.
class AnalysisPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideLayoutWidth = 720;
    static constexpr int wideRowHeight = 520;
    static constexpr int narrowChartHeight = 320;
    static constexpr int narrowPanelHeight = 520;

    AnalysisPage(qint64 accountId, qint64 accountType, QWidget *parent = nullptr);
    ~AnalysisPage() override;

    qint64 accountId() const { return m_accountId; }
    const QString &selectedRange() const { return m_range; }
    const QList<AccountAnalysis> &series() const { return m_series; }
    bool isLoading() const { return m_loading; }
    double todayProfit() const { return m_todayProfit; }
    double todayRate() const { return m_todayRate; }
    int calendarGeneration() const { return m_calendarGeneration; }
    bool isCustomRowShown() const { return m_customRowShown; }
    std::optional<QDate> customStart() const { return m_customStart; }
    std::optional<QDate> customEnd() const { return m_customEnd; }
    bool isWide() const { return m_wide; }

    AnalysisChartCard *chartCard() const { return m_card; }
    ProfitCalendarPanel *calendarPanel() const { return m_panel; }
    MonthCalendarPopup *calendarPopup() const;
    AnalysisSeriesSource *seriesSource() const { return m_source; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onBlocState();
    void selectRange(const QString &key);
    void retry();
    QCoro::Task<> fetchAnalysisData();
    QCoro::Task<> loadStatistics();
    void showCalendar(bool startField);
    void hideCalendar();
    void pickDate(bool startField, const QDate &date);
    void renderBody();
    void arrange(bool wide);
    void rebuildPanel();
    ProfitCalendarPanel *makePanel();

    qint64 m_accountId;
    qint64 m_accountType;
    QString m_range;
    QList<AccountAnalysis> m_series;
    std::optional<QString> m_error;
    // The bloc's list failed, rather than a series build: "重试" asks the bloc again.
    bool m_blocFailed = false;
    double m_todayProfit = 0;
    double m_todayRate = 0;
    bool m_loading = false;
    std::optional<QDate> m_customStart;
    std::optional<QDate> m_customEnd;
    bool m_customRowShown = false;
    int m_calendarGeneration = 0;
    bool m_wide = true;
    bool m_arranged = false;
    quint64 m_buildSerial = 0;
    quint64 m_statisticsSerial = 0;

    QPointer<DashboardBloc> m_bloc;
    AnalysisSeriesSource *m_source;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QBoxLayout *m_row;
    AnalysisChartCard *m_card;
    ProfitCalendarPanel *m_panel = nullptr;
    QPointer<MonthCalendarPopup> m_popup;
};
