#pragma once

#include "core/utils/observable_value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QWidget>

class QLabel;
class QToolButton;

// The small month calendar of the analysis tab's date pop-up: one month at a time, Monday first, today
// in a blue disc, the initial day ringed, days outside the pickable bounds greyed out, and a blue dot
// under each day that has profit data. The months page without limit; the data days may grow while the
// calendar is open and their dots appear at once.
class MonthCalendarView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int contentWidth = 286;

    struct Cell
    {
        QRectF rect;
        int day = 0;
        bool isToday = false;
        bool isInitial = false;
        bool isDisabled = false;
        bool hasData = false;
    };

    MonthCalendarView(const QDate &initial, const QDate &first, const QDateTime &last,
                      ObservableValue<QSet<qint64>> *dataDays, QWidget *parent = nullptr);

    void setDataDays(ObservableValue<QSet<qint64>> *dataDays);

    int year() const { return m_year; }
    int month() const { return m_month; }
    void showPreviousMonth();
    void showNextMonth();

    // The day cells of the month shown, as laid out now, with today taken from the clock now.
    QList<Cell> cells() const;
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QLabel *title() const { return m_title; }

    QSize sizeHint() const override;

signals:
    void dateSelected(const QDate &date);
    void monthChanged(int year, int month);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF gridRect() const;
    void monthShown();

    QDate m_initial;
    QDate m_first;
    QDateTime m_last;
    QPointer<ObservableValue<QSet<qint64>>> m_dataDays;
    QMetaObject::Connection m_dataConnection;
    int m_year;
    int m_month;
    QToolButton *m_previous;
    QToolButton *m_next;
    QLabel *m_title;
};
