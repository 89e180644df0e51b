#pragma once

#include <QLoggingCategory>

// Services' diagnostic lines ("[Splash] ...", "[SettingsSync] ..."). The entry point turns the
// category off once its error hooks are in place, so users' consoles stay quiet.
Q_DECLARE_LOGGING_CATEGORY(lcDiag)

namespace Diagnostics {
void silence();
}
