#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Asks for one number of a compact page: the title, one field pre-filled with the current text and
// focused at once, with the unit as its hint ("（亏损填负数）" added when a loss may be typed). "确定"
// gives the field's text trimmed; "取消" or a click outside gives nothing.
class ValueEditDialog
{
public:
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, QString title, QString initial,
                                                   QString unit, bool negativeAllowed);
};
