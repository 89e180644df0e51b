#pragma once

#include <optional>

// The desktop's light or dark preference, read from the freedesktop settings portal over D-Bus.
class SystemColorScheme
{
public:
    enum class Scheme { Light, Dark };

    // None when no portal answers or it states no preference.
    static std::optional<Scheme> read();
};
