#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

class QPushButton;

// "定投计划操作": what can be done with one plan. Each entry closes the sheet and names its action:
// "paid" (记本期已投), "pause" (暂停, a running plan) or "resume" (恢复定投, a paused plan), "edit"
// (修改) and "delete" (删除).
class DipPlanActionSheet : public OverlayDialog
{
    Q_OBJECT
public:
    static constexpr int sheetWidth = 380;

    // None when the sheet was closed without a choice.
    static QCoro::Task<std::optional<QString>> choose(QWidget *context, QJsonObject plan);

    DipPlanActionSheet(QWidget *context, const QJsonObject &plan);

private:
    QPushButton *entry(const QString &action, const QString &title, const QString &explanation,
                       const QColor &titleColor);
};
