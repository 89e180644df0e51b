/*
 * Keeps a start and a count inside a series of n candles. The count is settled before the start,
 * because the furthest possible start depends on it.
 */
#include "features/kline/domain/kline_window.h"

#include <algorithm>

int KLineWindow::lastIndex(int n) const
{
    return std::min(m_start + m_count - 1, n - 1);
}

void KLineWindow::reset(int n, int newestCount)
{
    if (n <= 0)
        return;
    m_count = std::min(n, newestCount);
    m_start = n - m_count;
    clamp(n, n);
}

void KLineWindow::clamp(int n, int maxCount)
{
    if (n <= 0)
        return;
    if (n <= minCount) {
        m_count = n;
        m_start = 0;
        return;
    }
    // With n = 100 and maxCount = 60, count 80 becomes 60, then start 70 becomes 40. The inner max
    // keeps the upper limit at 10 or more when maxCount is smaller.
    m_count = std::clamp(m_count, minCount, std::max(minCount, std::min(maxCount, n)));
    m_start = std::clamp(m_start, 0, std::max(n - m_count, 0));
}
