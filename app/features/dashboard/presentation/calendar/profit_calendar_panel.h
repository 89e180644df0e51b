#pragma once

#include "app_simple/models/profit_calendar_row.h"
#include "features/dashboard/presentation/calendar/profit_calendar_text.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QFrame>
#include <QHash>

#include <optional>
#include <tuple>

class LoadStateView;
class ProfitDayGrid;
class ProfitMonthGrid;
class QLabel;
class QStackedWidget;
class QToolButton;
class SegmentedToggle;

// One account's profits as a calendar beside the analysis chart: a summary of today's (a fund account:
// yesterday's) and this month's profit, then either the trading days of a month or the months of a year,
// in money or in percent. It reads the profit calendar from the server itself and reloads on the
// process-wide refresh tick while the account's market is open.
//
// "Today" is the day the panel was made: a panel left open past midnight keeps that day and its month
// as the current ones. Of overlapping loads the newest wins. A failed load of the period shown (a
// refresh) keeps what is shown; one of another period says so in the calendar's place with "重试", so
// that a month that could not be read never looks like a month without profits.
class ProfitCalendarPanel : public QFrame
{
    Q_OBJECT
public:
    enum class View { Day, Month };
    using Unit = ProfitCalendarText::Unit;

    // Today's figures in currency units and percent, as the account statistics give them.
    ProfitCalendarPanel(qint64 accountId, double todayProfit, double todayRate, bool isFund,
                        QWidget *parent = nullptr);

    void setTodayFigures(double profit, double rate);

    qint64 accountId() const { return m_accountId; }
    const QDate &today() const { return m_today; }
    View view() const { return m_view; }
    Unit unit() const { return m_unit; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    bool isLoading() const { return m_loading; }
    // This month's profit in currency units and its rate in percent.
    double monthTotal() const { return m_monthTotal; }
    double monthRate() const { return m_monthRate; }
    // The rows shown, by day key in the day view and by month key in the month view.
    const QHash<qint64, ProfitCalendarRow> &rows() const { return m_rows; }

    // What the controls do.
    void showPreviousPeriod();
    void showNextPeriod();
    void selectView(View view);
    void selectUnit(Unit unit);

    ProfitDayGrid *dayGrid() const { return m_dayGrid; }
    ProfitMonthGrid *monthGrid() const { return m_monthGrid; }
    SegmentedToggle *viewToggle() const { return m_viewToggle; }
    SegmentedToggle *unitToggle() const { return m_unitToggle; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *periodTitle() const { return m_periodTitle; }
    // The label and the figure of the two summary cells.
    QLabel *todayLabel() const { return m_todayLabel; }
    QLabel *todayFigure() const { return m_todayFigure; }
    QLabel *monthFigure() const { return m_monthFigure; }

private:
    QCoro::Task<> loadData();
    void onRefreshTick();
    std::optional<int> accountType() const;
    void takeReply(View view, int year, int month, const QList<ProfitCalendarRow> &shown,
                   const QList<ProfitCalendarRow> &yearMonths);
    void render();
    void renderSummary();
    QWidget *buildSummaryRow();
    QWidget *buildControlRow();
    QWidget *buildCalendar();

    qint64 m_accountId;
    double m_todayProfit;
    double m_todayRate;
    bool m_isFund;
    QDate m_today;
    View m_view = View::Day;
    Unit m_unit = Unit::Yuan;
    int m_year;
    int m_month;
    QHash<qint64, ProfitCalendarRow> m_rows;
    // The view and period whose rows `m_rows` holds; none before the first load came.
    std::optional<std::tuple<View, int, int>> m_rowsOf;
    std::optional<QString> m_error;
    double m_monthTotal = 0;
    double m_monthRate = 0;
    bool m_loading = false;
    quint64 m_loadSerial = 0;

    QLabel *m_todayLabel = nullptr;
    QLabel *m_todayFigure = nullptr;
    QLabel *m_monthFigure = nullptr;
    SegmentedToggle *m_viewToggle = nullptr;
    SegmentedToggle *m_unitToggle = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QLabel *m_periodTitle = nullptr;
    LoadStateView *m_body = nullptr;
    QStackedWidget *m_grids = nullptr;
    QWidget *m_calendar = nullptr;
    QWidget *m_dayPage = nullptr;
    ProfitDayGrid *m_dayGrid = nullptr;
    ProfitMonthGrid *m_monthGrid = nullptr;
};
