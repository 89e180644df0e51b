#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// The notebook's two modal alerts over the window of `context`.
class NotebookAlerts
{
public:
    // The message with "取消" (false) and "确定" (true); a click outside does not close it.
    static QCoro::Task<bool> confirm(QWidget *context, QString message);
    // The message with "确定"; a click outside also closes it. Returns at once.
    static void toast(QWidget *context, const QString &message);
};
