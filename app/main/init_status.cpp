/*
 * Creates the start-up report on first use and never deletes it, so references to it stay valid
 * until the process ends.
 */
#include "main/init_status.h"

ObservableValue<InitStatus> &initStatus()
{
    static auto *status = new ObservableValue<InitStatus>(InitStatus{QStringLiteral("正在准备..."), 0, 7});
    return *status;
}
