#include "core/services/money_visibility.h"

#include "core/utils/storage_utils.h"

#include <QSettings>

MoneyVisibility &MoneyVisibility::instance()
{
    static MoneyVisibility *service = new MoneyVisibility;
    return *service;
}

QCoro::Task<> MoneyVisibility::load()
{
    if (StorageUtils::isInitialized())
        m_hidden = StorageUtils::preferences().value(QStringLiteral("hide_money"), false).toBool();
    co_return;
}
