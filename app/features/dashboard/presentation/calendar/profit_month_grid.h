#pragma once

#include "app_simple/models/profit_calendar_row.h"
#include "features/dashboard/presentation/calendar/profit_calendar_text.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

// The twelve months of one year on a 3 x 4 grid, each with "1月" … "12月" and, when the server sent a
// row for it, its profit or rate coloured by the profit's sign. The month of today is framed in blue.
class ProfitMonthGrid : public QWidget
{
    Q_OBJECT
public:
    struct Cell
    {
        QRectF rect;
        int month = 0;
        QString label;
        bool isCurrent = false;
        std::optional<QString> value;
        QColor valueColor;
        QColor background;
    };

    explicit ProfitMonthGrid(QWidget *parent = nullptr);

    // `rows` by month key yyyymm; `today` names the current month.
    void setContent(int year, const QDate &today, const QHash<qint64, ProfitCalendarRow> &rows,
                    ProfitCalendarText::Unit unit);
    QList<Cell> cells() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_year = 2000;
    QDate m_today;
    QHash<qint64, ProfitCalendarRow> m_rows;
    ProfitCalendarText::Unit m_unit = ProfitCalendarText::Unit::Yuan;
};
