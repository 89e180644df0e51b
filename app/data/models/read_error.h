#pragma once

#include <QString>

// A reply that could be received but not read: a missing member, a member of the wrong type,
// no body at all. Its message is shown in the repositories' catch-all failures.
struct ReadError
{
    QString message;

    bool operator==(const ReadError &) const = default;
};
