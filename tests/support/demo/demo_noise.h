#pragma once

#include <QByteArray>

#include <cstdint>

// Repeatable noise for the demo's made-up histories: the same key always gives the same number, so that a
// chart or a calendar looks the same on every request of a run and from one run to the next.
class DemoNoise
{
public:
    // A number in [0, 1) drawn from the key.
    static double of(const QByteArray &key)
    {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : key) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        // A final mix spreads keys that differ only in their last characters.
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return static_cast<double>(hash >> 11) / static_cast<double>(1ULL << 53);
    }

    // A number in [low, high) drawn from the key.
    static double between(const QByteArray &key, double low, double high)
    {
        return low + of(key) * (high - low);
    }
};
