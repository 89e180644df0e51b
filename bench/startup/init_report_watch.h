#pragma once

#include "process_clock.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

// The start-up reports each of its steps on standard output ("[INIT] <message>") as it begins. The
// probe loads the application as a user's host does, so it cannot listen to the steps in process: it
// reads its own standard output through a pipe instead, on a thread that notes the time a line arrives.
// VORNIC_BENCH_STEPS prints every step with its time on standard error.
class InitReportWatch
{
public:
    explicit InitReportWatch(std::string awaited)
        : m_awaited("[INIT] " + std::move(awaited))
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_output = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        m_reader = std::thread([this, readEnd = ends[0]] { read(readEnd); });
    }

    ~InitReportWatch()
    {
        if (!m_reader.joinable())
            return;
        std::fflush(stdout);
        dup2(m_output, STDOUT_FILENO);
        m_reader.join();
        close(m_output);
    }

    InitReportWatch(const InitReportWatch &) = delete;
    InitReportWatch &operator=(const InitReportWatch &) = delete;

    // When the awaited step was reported, in milliseconds since the process started; -1 until then.
    double reportedMs() const { return m_reportedMs.load(); }

private:
    void read(int readEnd)
    {
        const bool echo = std::getenv("VORNIC_BENCH_STEPS") != nullptr;
        std::string pending;
        char buffer[4096];
        for (ssize_t got; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;) {
            const double now = millisecondsSinceProcessStart();
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                const std::string line = pending.substr(0, end);
                if (echo)
                    std::fprintf(stderr, "%.1f %s\n", now, line.c_str());
                if (line == m_awaited && m_reportedMs.load() < 0)
                    m_reportedMs = now;
                if (line.rfind("[INIT] ", 0) != 0)
                    (void)!::write(m_output, (line + '\n').data(), line.size() + 1);
            }
        }
        close(readEnd);
    }

    std::string m_awaited;
    int m_output = -1;
    std::atomic<double> m_reportedMs{-1};
    std::thread m_reader;
};
