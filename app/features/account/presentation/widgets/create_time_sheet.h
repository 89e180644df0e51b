#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QComboBox;
class QLabel;

// The narrow window's creation-time picker: a bottom sheet with a month calendar up to a year ahead,
// an hour and a minute list and a summary of the choice. Only "确定" gives a result; "取消", a click
// outside or a downward swipe on the sheet close it without one.
class CreateTimeSheet : public QWidget
{
    Q_OBJECT
public:
    CreateTimeSheet(const QDateTime &initial, const QDate &today, QWidget *parent = nullptr);

    // Opens the sheet over the context's window; completes with the chosen time (seconds 0), or
    // none when it was closed otherwise.
    static QCoro::Task<std::optional<QDateTime>> pick(QWidget *context, QDateTime initial, QDate today);

    // The last day the sheet offers: the same month and day a year after `today` (29 February
    // gives 1 March).
    static QDate lastDay(const QDate &today);

    QCalendarWidget *calendar() const { return m_calendar; }
    QComboBox *hourList() const { return m_hours; }
    QComboBox *minuteList() const { return m_minutes; }
    QDateTime chosen() const;

signals:
    void confirmed(const QDateTime &chosen);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildTimeLists();
    void updateSummary();

    QCalendarWidget *m_calendar;
    QComboBox *m_hours;
    QComboBox *m_minutes;
    QLabel *m_summary;
    QDate m_day;
    std::optional<int> m_pressY;
};
