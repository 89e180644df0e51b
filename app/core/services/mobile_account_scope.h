#pragma once

#include "core/utils/observable_value.h"

#include <optional>

// The compact layout's process-wide selection: the selected account (none until something sets it;
// readers given no account id fall back on it) and a data version bumped after a change of an
// account's data.
//
//     MobileAccountScope::notifyDataChanged();   // after saving a fund holding
class MobileAccountScope
{
public:
    MobileAccountScope() = delete;

    static ObservableValue<std::optional<qint64>> &id();
    static ObservableValue<int> &dataVersion();

    static void notifyDataChanged();
};
