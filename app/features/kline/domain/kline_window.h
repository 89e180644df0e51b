#pragma once

// The visible window of a chart: the first visible candle and the number of visible candles out of n.
// A window of ten candles is the narrowest; a series of ten or fewer is shown whole.
class KLineWindow
{
public:
    static constexpr int minCount = 10;

    explicit KLineWindow(int initialCount) : m_count(initialCount) {}

    int start() const { return m_start; }
    int count() const { return m_count; }
    // The last visible index, min(start + count - 1, n - 1).
    int lastIndex(int n) const;

    // The newest `newestCount` candles (all when there are fewer), then clamped. Nothing when n is 0.
    void reset(int n, int newestCount);
    // Count into minCount ... min(maxCount, n), then start into 0 ... n - count. Nothing when n is 0.
    void clamp(int n, int maxCount);
    void setStart(int start) { m_start = start; }
    void setCount(int count) { m_count = count; }

    bool operator==(const KLineWindow &) const = default;

private:
    int m_start = 0;
    int m_count;
};
