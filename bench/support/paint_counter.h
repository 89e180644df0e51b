#pragma once

#include "support/work_done.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

// Counts the paints a widget gets, so that a benchmark of a first paint can tell that something was
// painted at all: a run in which fewer paints came than were asked for is reported as an error (WorkDone).
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched = nullptr)
    {
        if (watched)
            watch(watched);
    }

    void watch(QWidget *watched) { watched->installEventFilter(this); }
    int paints() const { return m_paints; }

    // False, and the benchmark marked as failed, when fewer than `expected` paints came since `from`.
    bool paintedAtLeast(benchmark::State &state, int expected, int from = 0) const
    {
        const int painted = m_paints - from;
        return WorkDone::require(
            state, painted >= expected,
            QStringLiteral("%1 paints for %2 deliveries: nothing was painted").arg(painted).arg(expected).toStdString());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_paints = 0;
};
