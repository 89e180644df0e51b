#pragma once

#include "app_simple/models/profit_calendar_row.h"
#include "features/dashboard/presentation/calendar/profit_calendar_text.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <QWidget>

class QFontMetricsF;

#include <array>
#include <optional>

// The trading days of one month, Monday to Friday in five columns, each cell with its day number (in a
// blue disc for today) and, when the day has a row, its profit or rate coloured by the profit's sign.
// The rows share the height equally. Painted in one pass, so a month of data costs one paint.
class ProfitDayGrid : public QWidget
{
    Q_OBJECT
public:
    struct Cell
    {
        QRectF rect;
        int day = 0;
        bool isToday = false;
        std::optional<QString> value;
        QColor valueColor;
        std::optional<QColor> background;
    };

    explicit ProfitDayGrid(QWidget *parent = nullptr);

    // `rows` by day key yyyymmdd; `today` is the day shown as today.
    void setContent(int year, int month, const QDate &today, const QHash<qint64, ProfitCalendarRow> &rows,
              ProfitCalendarText::Unit unit);
    // The cells as laid out at the grid's present size.
    QList<Cell> cells() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Ground
    {
        QColor colour;
        QSizeF size;
        QPixmap pixmap;
    };

    void forgetTextsOfAnotherFont();
    const QStaticText &dayText(int day);
    const QPixmap &ground(const QColor &colour, const QSizeF &size);
    qreal valueWidth(const QString &text, const QFontMetricsF &metrics);

    int m_year = 2000;
    int m_month = 1;
    QDate m_today;
    QHash<qint64, ProfitCalendarRow> m_rows;
    ProfitCalendarText::Unit m_unit = ProfitCalendarText::Unit::Yuan;
    // The day numbers laid out once: they are the same in every month.
    QFont m_textFont;
    std::array<QStaticText, 32> m_dayTexts;
    QList<Ground> m_grounds;
    QHash<QChar, qreal> m_charWidths;
};
