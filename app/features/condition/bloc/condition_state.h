#pragma once

#include "core/errors/failure.h"
#include "data/models/trade_condition.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct ConditionInitial
{
    bool operator==(const ConditionInitial &) const = default;
};

struct ConditionLoading
{
    bool operator==(const ConditionLoading &) const = default;
};

// The user's conditions in the server's order.
struct ConditionLoaded
{
    QList<TradeCondition> conditions;

    bool operator==(const ConditionLoaded &) const = default;
};

// An add, update or delete succeeded; `conditionId` is the new id after an add.
struct ConditionOperationSuccess
{
    QString message;
    std::optional<qint64> conditionId;

    bool operator==(const ConditionOperationSuccess &) const = default;
};

struct ConditionFailure
{
    Failure failure;
    // The list failed to load, rather than a change of a condition.
    bool ofList = false;

    bool operator==(const ConditionFailure &) const = default;
};

using ConditionState = std::variant<ConditionInitial, ConditionLoading, ConditionLoaded,
                                    ConditionOperationSuccess, ConditionFailure>;
