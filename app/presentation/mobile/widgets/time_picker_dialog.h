#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The day of a fund trade and whether it was placed before or after 3 pm, the cut-off that decides
// which day's NAV the fund applies. "确定" gives the day as "yyyy-MM-dd" and the period "before" or
// "after"; "取消" or a click outside gives nothing.
class TimePickerDialog
{
public:
    struct Choice
    {
        QString date;
        QString period;
    };

    // A `date` that is not a day opens the dialog on today.
    static QCoro::Task<std::optional<Choice>> pick(QWidget *context, const QString &date, const QString &period);
};
