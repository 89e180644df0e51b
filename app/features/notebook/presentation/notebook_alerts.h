#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// The notebook's modal alerts over the window of `context`.
class NotebookAlerts
{
public:
    // The message with "取消" (false) and "确定" (true); a click outside does not close it.
    static QCoro::Task<bool> confirm(QWidget *context, QString message);
    // One text field under the title, with the focus at once; "确定" or Enter answers its text, "取消"
    // nothing. A click outside does not close it.
    static QCoro::Task<std::optional<QString>> promptText(QWidget *context, QString title, QString hint);
};
