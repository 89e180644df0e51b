#pragma once

#include "core/errors/failure.h"

#include <expected>

// What a repository returns: a value or a Failure, never an exception.
// A payload constructible from nullptr (QByteArray, shared pointers) must be wrapped in a struct:
// QCoro::Task<std::expected<...>> does not compile with it on libstdc++ 12.
template<typename T>
using Result = std::expected<T, Failure>;

struct Unit
{
    bool operator==(const Unit &) const = default;
};
