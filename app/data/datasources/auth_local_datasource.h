#pragma once

#include "core/errors/result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The repository's only way to the stored login token. It keeps nothing itself: the token lives in
// the secure store behind StorageUtils. Failures carry fixed texts; the storage error is not kept.
class AuthLocalDatasource
{
public:
    // The stored token (possibly empty), or none; "Token获取失败" when the store cannot be read.
    QCoro::Task<Result<std::optional<QString>>> getToken();
    // True when a non-empty token is stored.
    QCoro::Task<Result<bool>> hasToken();
    // Erases the token, then the signed-out user's in-app notifications; "Token清除失败" when
    // either fails (the notifications are left when the token could not be erased).
    QCoro::Task<Result<Unit>> clearToken();
};
