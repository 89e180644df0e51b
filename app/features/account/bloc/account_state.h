#pragma once

#include "core/errors/failure.h"
#include "domain/entities/account.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct AccountInitial
{
    bool operator==(const AccountInitial &) const = default;
};

struct AccountLoading
{
    bool operator==(const AccountLoading &) const = default;
};

// The accounts of the last list request, exactly as the server ordered them.
struct AccountListSuccess
{
    QList<Account> accounts;

    bool operator==(const AccountListSuccess &) const = default;
};

// A create, edit, delete or batch operation succeeded; `message` is shown to the user.
struct AccountOperationSuccess
{
    QString message;
    std::optional<Account> account;

    bool operator==(const AccountOperationSuccess &) const = default;
};

// A batch delete ran to its end: `message` sums it up for the user ("已删除 2 个账户", or with the number
// that failed and the first failure's reason); `failedIds` are the accounts still there, in the order
// they were asked for.
struct AccountBatchDeleted
{
    QString message;
    QList<qint64> deletedIds;
    QList<qint64> failedIds;

    bool operator==(const AccountBatchDeleted &) const = default;
};

struct AccountFailure
{
    Failure failure;
    // The account list failed to load, rather than a change of an account: the accounts known before may
    // be out of date.
    bool ofList = false;

    bool operator==(const AccountFailure &) const = default;
};

using AccountState = std::variant<AccountInitial, AccountLoading, AccountListSuccess, AccountOperationSuccess,
                                  AccountBatchDeleted, AccountFailure>;
