#pragma once

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

class QWidget;

// The editor's date picker: a month calendar over the window of `context`, opened at `shown`, days
// from 2018-01-01 to 2100-01-01 and `shown` itself when it lies outside them. None when it is dismissed.
class NoteDatePicker
{
public:
    static QDate firstDate() { return {2018, 1, 1}; }
    static QDate lastDate() { return {2100, 1, 1}; }

    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate shown);
};
