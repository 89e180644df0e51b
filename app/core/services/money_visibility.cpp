/*
 * Keeps the amount-hiding flag in an observable, read from and written to the preferences.
 */
#include "core/services/money_visibility.h"

#include "core/utils/storage_utils.h"

MoneyVisibility &MoneyVisibility::instance()
{
    static MoneyVisibility *service = new MoneyVisibility;
    return *service;
}

QCoro::Task<> MoneyVisibility::load()
{
    m_notifier.set(StorageUtils::getHideMoney());
    co_return;
}

QCoro::Task<> MoneyVisibility::toggle()
{
    // Held locally, so the value saved is the one just set.
    const bool hidden = !m_notifier.value();
    m_notifier.set(hidden);
    co_await StorageUtils::saveHideMoney(hidden);
}
