/*
 * Gives a file descriptor a single owner, with -1 standing for none. A move leaves -1 behind, so
 * the descriptor is closed by its last holder.
 */
#include "unique_fd.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace updater {

UniqueFd::UniqueFd(int descriptor)
    : descriptor_(descriptor)
{
}

UniqueFd::~UniqueFd()
{
    close();
}

UniqueFd::UniqueFd(UniqueFd&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other) {
        close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

int UniqueFd::get() const
{
    return descriptor_;
}

bool UniqueFd::isOpen() const
{
    return descriptor_ >= 0;
}

int UniqueFd::writeAll(const char* data, std::size_t size) const
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor_, data, size);
        // A signal that arrives before any byte is written is no failure, so the same range is
        // tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int UniqueFd::close()
{
    if (descriptor_ < 0)
        return 0;
    const int result = ::close(descriptor_);
    // Forgotten even if closing failed: Linux has released the number by then, and a second close
    // could hit a file opened since.
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
}

} // namespace updater
