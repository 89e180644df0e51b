#include "core/utils/few_in_flight.h"

#include <algorithm>

FewInFlight::FewInFlight(int most, QObject *owner) : QObject(owner), m_most(std::max(most, 1))
{
}

void FewInFlight::add(const QObject &asker, Job job)
{
    m_waiting.push_back({&asker, std::move(job)});
    startJobs();
}

void FewInFlight::addFirst(const QObject &asker, Job job)
{
    m_waiting.push_front({&asker, std::move(job)});
    startJobs();
}

void FewInFlight::clear()
{
    m_waiting.clear();
}

void FewInFlight::startJobs()
{
    if (m_starting)
        return;
    m_starting = true;
    QPointer guard(this);
    while (m_running < m_most && !m_waiting.empty()) {
        Waiting next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!next.asker)
            continue;
        run(std::move(next.job));
        // A job that closed the screen took the line with it.
        if (!guard)
            return;
    }
    m_starting = false;
}

// The job is kept in this frame while its coroutine runs: a lambda's captures live in the lambda.
QCoro::Task<> FewInFlight::run(Job job)
{
    QPointer guard(this);
    ++m_running;
    co_await job();
    if (!guard)
        co_return;
    --m_running;
    startJobs();
}
