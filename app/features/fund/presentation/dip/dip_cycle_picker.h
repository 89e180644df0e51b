#pragma once

#include "shared/widgets/overlay_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QStackedWidget;

struct DipCycleChoice
{
    QString cycleType;
    int executeDay = 1;

    bool operator==(const DipCycleChoice &) const = default;
};

// Picks the cycle of a plan ("每周", "每两周", "每月", "每日") and its execution day. Works on a
// copy: only "确认" hands the choice back, also when nothing was changed.
class DipCyclePicker : public OverlayDialog
{
    Q_OBJECT
public:
    static const QStringList cycleTypes;

    // None when the picker was closed without "确认".
    static QCoro::Task<std::optional<DipCycleChoice>> choose(QWidget *context, DipCycleChoice current);

    DipCyclePicker(QWidget *context, DipCycleChoice current);

    DipCycleChoice choice() const { return m_choice; }

private:
    QWidget *buildContent();
    QWidget *buildDayGrid(const QStringList &labels);
    void selectCycle(int index);
    void selectDay(int day);
    void showChoice();

    DipCycleChoice m_choice;
    QList<QPushButton *> m_cycleButtons;
    QStackedWidget *m_days = nullptr;
    QList<QPushButton *> m_weekCells;
    QList<QPushButton *> m_monthCells;
};
