#pragma once

#include <QDateTime>
#include <QFrame>
#include <QPointer>

class QLabel;
class TradeDatePicker;

// The trade's date and time: a box showing it as "yyyy-MM-dd HH:mm" that drops the date picker
// down under itself when clicked. It starts at the moment it is made, seconds included.
class TradeDateField : public QFrame
{
    Q_OBJECT
public:
    explicit TradeDateField(QWidget *parent = nullptr);

    QDateTime dateTime() const { return m_dateTime; }
    void setDateTime(const QDateTime &dateTime);

    // Opens the picker over this field's window; a picker already open is closed first.
    void showPcDatePicker();
    void hidePcCalendar();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QDateTime m_dateTime;
    QLabel *m_text;
    QPointer<TradeDatePicker> m_picker;
};
