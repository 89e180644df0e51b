#pragma once

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

class QWidget;

// A month calendar in a dialog over the window of `context`, with "取消" and "确定". Days outside
// first..last cannot be chosen; it opens on `shown` (kept inside the range). None when it is closed
// without "确定".
class DatePickDialog
{
public:
    static QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate first, QDate last, QDate shown);
};
