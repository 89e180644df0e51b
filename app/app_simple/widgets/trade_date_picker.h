#pragma once

#include "domain/entities/trade_day_range.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>

class QCalendarWidget;
class QComboBox;
class QFrame;

// The drop-down card of a trade's date: a month calendar up to today (from TradeDayRange's first day
// unless told otherwise) over an hour and a minute list. It covers its host with an invisible layer, so
// that a click anywhere beside the card only closes it. Every time it sets has zero seconds; days, hours and
// minutes are the journal's (JournalTime), whatever the computer's zone.
class TradeDatePicker : public QWidget
{
    Q_OBJECT
public:
    // Opens the card under `anchor` (in the host's coordinates) with the working day, hour and
    // minute of `tradeDate`; days before `earliestDay` and after `today` cannot be chosen.
    TradeDatePicker(QWidget *host, const QRect &anchor, const QDateTime &tradeDate, const QDate &today,
                    const QDate &earliestDay = TradeDayRange::first());

    QCalendarWidget *calendar() const { return m_calendar; }
    QComboBox *hourList() const { return m_hours; }
    QComboBox *minuteList() const { return m_minutes; }
    QFrame *card() const { return m_card; }

    void dismiss();

signals:
    void dateTimeChosen(const QDateTime &tradeDate);
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTimeRow();
    QDateTime working() const;
    void onDayPicked(const QDate &day);

    QFrame *m_card;
    QCalendarWidget *m_calendar;
    QComboBox *m_hours;
    QComboBox *m_minutes;
    QDate m_workingDay;
    bool m_dismissed = false;
};
