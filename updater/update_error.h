#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace updater {

// An error is the text the user reads. A step that fails because of a cause puts its own words in front,
// "context: cause", so the printed line tells the whole chain from the step down to the system.
struct UpdateError {
    std::string message;
};

using Status = std::expected<void, UpdateError>;

inline std::unexpected<UpdateError> failure(std::string message)
{
    return std::unexpected(UpdateError{std::move(message)});
}

inline std::unexpected<UpdateError> failure(std::string_view context, const UpdateError& cause)
{
    return failure(std::string(context) + ": " + cause.message);
}

inline UpdateError systemError(std::string_view operation, std::string_view subject, int errorNumber)
{
    const std::string reason = std::generic_category().message(errorNumber);
    return UpdateError{std::string(operation) + " " + std::string(subject) + ": " + reason};
}

inline UpdateError errorFrom(const std::error_code& code)
{
    return UpdateError{code.message()};
}

} // namespace updater
