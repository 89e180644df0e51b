#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>

#include <optional>

class QWidget;

// A month calendar in the shared dialog ("取消", "确定") over the window of `context`. It opens at
// `shown` (today when it is no day), moved to the nearest end of the range when it lies outside; none
// when it is dismissed.
//
//     const std::optional<QDate> day = co_await DatePickerDialog::pick(this, {.first = {2000, 1, 1},
//                                                                            .last = Clock::today(),
//                                                                            .shown = start});
class DatePickerDialog
{
public:
    struct Options
    {
        QDate first;
        QDate last;
        QDate shown;
        QString objectName = QStringLiteral("datePicker");
        // The colour of the chosen day; the palette's highlight when none.
        std::optional<QColor> accent{};
        // What the dialog asks for.
        QString title = QStringLiteral("选择日期");
    };

    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, Options options);
};
