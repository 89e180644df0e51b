#pragma once

#include <functional>
#include <optional>

class QObject;

// The desktop's light or dark preference, read from the freedesktop settings portal over D-Bus.
class SystemColorScheme
{
public:
    enum class Scheme { Light, Dark };

    // Asks the portal and returns at once: a portal that must be started first takes half a second,
    // and nothing of the start waits for it. `done` runs on the answer, with none when no portal
    // answers or it states no preference, unless `context` is gone by then.
    static void read(QObject *context, std::function<void(std::optional<Scheme>)> done);
};
