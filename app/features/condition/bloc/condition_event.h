/*
 * Value types for what can be asked of the condition bloc. The type held by the variant selects
 * the bloc's handler, so a new event needs a matching handle() overload.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <variant>

struct FetchConditionsEvent
{
    bool operator==(const FetchConditionsEvent &) const = default;
};

struct AddConditionEvent
{
    QString conditionName;
    QStringList marketIndicators;
    QStringList stockIndicators;

    bool operator==(const AddConditionEvent &) const = default;
};

/* Carries the name and both lists in full; there is no way to mark one as unchanged. */
struct UpdateConditionEvent
{
    qint64 id = 0;
    QString conditionName;
    QStringList marketIndicators;
    QStringList stockIndicators;

    bool operator==(const UpdateConditionEvent &) const = default;
};

struct DeleteConditionEvent
{
    qint64 id = 0;

    bool operator==(const DeleteConditionEvent &) const = default;
};

using ConditionEvent =
    std::variant<FetchConditionsEvent, AddConditionEvent, UpdateConditionEvent, DeleteConditionEvent>;
