#pragma once

#include <QFile>

#include <cstdlib>
#include <ctime>
#include <unistd.h>

// Milliseconds since this process was started, so a probe measures everything from exec on, library
// loading included. The runner notes the wall-clock time just before it execs the probe
// (VORNIC_BENCH_LAUNCHED_AT, seconds with microseconds, as bash's EPOCHREALTIME gives it); without it,
// the kernel's start time of the process is used, which counts in clock ticks (10 ms here) and so
// adds up to a tick of noise to every figure.
inline double millisecondsSinceProcessStart()
{
    if (const char *launched = std::getenv("VORNIC_BENCH_LAUNCHED_AT")) {
        // Read by hand: the decimal separator is the locale's, and Qt sets the locale at start.
        char *fraction = nullptr;
        const double seconds = double(std::strtoll(launched, &fraction, 10));
        const double micros = *fraction ? double(std::strtoll(fraction + 1, nullptr, 10)) : 0.0;
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return (double(now.tv_sec) - seconds) * 1000.0 + now.tv_nsec / 1e6 - micros / 1000.0;
    }
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Field 22 (starttime, in clock ticks since boot) follows the ")" that closes the command name.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}
