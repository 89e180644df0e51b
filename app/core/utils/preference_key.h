#pragma once

#include <QString>

// One preference of the file: its key and what reading gives when the key is missing or its value
// does not fit the type `T`. An optional `T` has none as its fallback, and writing none removes the key.
template <typename T> struct PreferenceKey
{
    QString name;
    T fallback{};
};
