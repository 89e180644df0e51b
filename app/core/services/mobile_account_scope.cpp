#include "core/services/mobile_account_scope.h"

// Never destroyed: listeners may outlive a static destruction order we do not control.
ObservableValue<std::optional<qint64>> &MobileAccountScope::id()
{
    static auto *value = new ObservableValue<std::optional<qint64>>;
    return *value;
}

ObservableValue<int> &MobileAccountScope::dataVersion()
{
    static auto *value = new ObservableValue<int>;
    return *value;
}

void MobileAccountScope::notifyDataChanged()
{
    dataVersion().set(dataVersion().value() + 1);
}
