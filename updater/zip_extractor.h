#pragma once

#include "unique_fd.h"
#include "update_error.h"
#include "updater_settings.h"

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace updater {

struct Extraction {
    std::filesystem::path folder; // empty when no folder was made
    Status status;
    // Held while the extraction lives, so that no other run takes the folder for a killed run's.
    UniqueFd lock{};
};

// Unpacks the update archive into a fresh "vornic_update_*" folder in the system's temporary folder.
//
// Every entry name is checked before anything is written: an entry that is a link, has an absolute name,
// climbs with "..", or would otherwise land outside the folder is skipped with a warning. Files keep the
// permission bits the archive records for them (less the umask), so programs stay runnable.
// A package whose entries all sit under one top folder is unpacked without that folder.
//
// Nothing is written before the sizes the entries declare are known to fit: their sum must be free on the
// disk of the extraction folder and on the disk of the install folder (twice when both are one disk, since
// the unpacked files and the installed copies of them are there at once). An entry that unpacks to more
// than it declares is stopped at its declared size. An archive of more entries than any package holds
// (`maxEntries`) is refused before one name is read: listing and checking a million names is a long
// stall that no real update asks for.
class ZipExtractor {
public:
    static constexpr std::uint64_t kMaxEntries = 20'000;

    explicit ZipExtractor(
        std::ostream& out, FreeSpace freeSpace = systemFreeSpace, std::uint64_t maxEntries = kMaxEntries);

    // `installFolder`, when given, is where the unpacked files will be copied to.
    Extraction extractZip(
        const std::filesystem::path& archive, const std::filesystem::path& installFolder = {});
    static Status flattenDir(const std::filesystem::path& source, const std::filesystem::path& destination);

private:
    Status checkRoom(std::uintmax_t needed, const std::filesystem::path& installFolder) const;

    std::ostream& out_;
    FreeSpace freeSpace_;
    std::uint64_t maxEntries_;
};

} // namespace updater
