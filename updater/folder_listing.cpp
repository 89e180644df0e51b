/*
 * Reads a folder completely, then sorts it, because directory iteration has no defined order.
 */
#include "folder_listing.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace updater {

FolderListing FolderListing::of(const fs::path& folder)
{
    FolderListing listing;
    fs::directory_iterator it(folder, listing.error);
    // A failed increment sets the error, which ends the loop and keeps the entries read so far.
    for (; !listing.error && it != fs::directory_iterator(); it.increment(listing.error))
        listing.entries.push_back(*it);
    std::ranges::sort(listing.entries, {},
        [](const fs::directory_entry& entry) { return entry.path().filename().string(); });
    return listing;
}

} // namespace updater
