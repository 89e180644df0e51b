#pragma once

#include <QPointer>
#include <QWidget>

class MonthCalendarView;
class QFrame;

// The pop-up of a date field: a transparent layer over the whole window that reports a click outside
// its card, and on it a raised white card just under the field holding a month calendar. The owner
// closes it (deletes it) when it is dismissed or a day is picked.
class MonthCalendarPopup : public QWidget
{
    Q_OBJECT
public:
    static constexpr int gapBelowField = 4;
    static constexpr int cardPadding = 12;

    // Placed in `field`'s window at the field's left edge, below it, kept inside the window.
    MonthCalendarPopup(QWidget *field, MonthCalendarView *view);

    MonthCalendarView *view() const { return m_view; }
    QFrame *card() const { return m_card; }

signals:
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_field;
    MonthCalendarView *m_view;
    QFrame *m_card;
};
