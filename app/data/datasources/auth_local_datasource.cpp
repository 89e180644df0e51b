/*
 * Wraps the token store's coroutines so that a storage exception reaches the caller as a Failure
 * value. EndsAtExit::Ended is the one exception passed on as it is. hasToken is built on getToken
 * and hands on its failure.
 */
#include "data/datasources/auth_local_datasource.h"

#include "core/services/notification_center.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"

#include <exception>

QCoro::Task<Result<std::optional<QString>>> AuthLocalDatasource::getToken()
{
    try {
        co_return co_await StorageUtils::getToken();
    } catch (const EndsAtExit::Ended &) {
        // This handler has to stand before the catch-all, which would otherwise turn Ended into an
        // ordinary storage failure.
        throw;
    } catch (...) {
    }
    // Reached only after the catch-all has swallowed an exception, since success returns inside
    // the try.
    co_return std::unexpected(Failure::storage(QStringLiteral("Token获取失败")));
}

QCoro::Task<Result<bool>> AuthLocalDatasource::hasToken()
{
    const Result<std::optional<QString>> token = co_await getToken();
    if (!token)
        co_return std::unexpected(token.error());
    co_return token->has_value() && !token->value().isEmpty();
}

QCoro::Task<Result<Unit>> AuthLocalDatasource::clearToken()
{
    try {
        co_await StorageUtils::clearToken();
        co_await NotificationCenter::instance().clearOnLogout();
        co_return Unit{};
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
    }
    co_return std::unexpected(Failure::storage(QStringLiteral("Token清除失败")));
}
