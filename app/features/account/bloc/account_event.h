#pragma once

#include "domain/entities/account_form_values.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Lists all accounts (no status) or those of one status (1: the enabled ones).
struct AccountGetListEvent
{
    std::optional<int> status;
    std::optional<QString> keyword;

    bool operator==(const AccountGetListEvent &) const = default;
};

struct AccountCreateEvent
{
    AccountFormValues values;

    bool operator==(const AccountCreateEvent &) const = default;
};

struct AccountEditEvent
{
    qint64 id = 0;
    AccountFormValues values;

    bool operator==(const AccountEditEvent &) const = default;
};

struct AccountDeleteEvent
{
    qint64 id = 0;

    bool operator==(const AccountDeleteEvent &) const = default;
};

// Enables (status 1) or disables (status 0) several accounts at once.
struct AccountBatchUpdateStatusEvent
{
    QList<qint64> ids;
    int status = 1;

    bool operator==(const AccountBatchUpdateStatusEvent &) const = default;
};

// Disables the accounts, and once that is answered deletes them one after the other, in this order: an
// account whose delete fails is at least out of use, and no delete can overtake the status change.
struct AccountBatchDeleteEvent
{
    QList<qint64> ids;

    bool operator==(const AccountBatchDeleteEvent &) const = default;
};

using AccountEvent = std::variant<AccountGetListEvent, AccountCreateEvent, AccountEditEvent,
                                  AccountDeleteEvent, AccountBatchUpdateStatusEvent, AccountBatchDeleteEvent>;
