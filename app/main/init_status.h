#pragma once

#include "core/utils/observable_value.h"

#include <QString>

// One progress report of the start-up.
struct InitStatus
{
    QString message;
    int step = 0;
    int total = 0;

    bool operator==(const InitStatus &) const = default;
};

// The latest report, which the loading screen listens to. Starts as ("正在准备...", 0, 7).
ObservableValue<InitStatus> &initStatus();
