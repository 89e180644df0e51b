#pragma once

#include <QCoro/QCoroTask>
#include <QTime>

#include <optional>

class QWidget;

// An hour and a minute list in a dialog over the window of `context`, with "取消" and "确定",
// opened on `shown`. The time has no seconds; none when the dialog is closed without "确定".
class TimePickDialog
{
public:
    static QCoro::Task<std::optional<QTime>> pick(QWidget *context, QTime shown);
};
