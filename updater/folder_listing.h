#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

namespace updater {

// The entries of one folder in name order, with whatever could be read before an error.
struct FolderListing {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;

    static FolderListing of(const std::filesystem::path& folder);
};

} // namespace updater
