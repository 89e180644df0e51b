#pragma once

#include <cstddef>

namespace updater {

// Owns one open file descriptor and closes it when it goes out of scope.
class UniqueFd {
public:
    explicit UniqueFd(int descriptor = -1);
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    // Moving hands the descriptor over: a walk down folders keeps only the folder it stands in open.
    UniqueFd(UniqueFd&& other) noexcept;
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const;
    bool isOpen() const;
    // Writes every byte, resuming after short writes; returns 0 or the errno of the failure.
    int writeAll(const char* data, std::size_t size) const;
    // Closes now so the caller sees the result: returns 0 or the errno of the failure.
    int close();

private:
    int descriptor_;
};

} // namespace updater
