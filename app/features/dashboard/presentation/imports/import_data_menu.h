#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// The menu "导入数据" of a stock account: the position snapshot first, the delivery note once a snapshot
// is there.
class ImportDataMenu
{
public:
    static inline const QString snapshotChoice = QStringLiteral("snapshot");
    static inline const QString deliveryChoice = QStringLiteral("delivery");

    // The choice made, or an empty text when the menu was closed otherwise.
    static QCoro::Task<QString> choose(QWidget *context, bool snapshotPresent);
};
