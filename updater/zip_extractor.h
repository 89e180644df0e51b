#pragma once

#include "update_error.h"

#include <filesystem>
#include <ostream>

namespace updater {

struct Extraction {
    std::filesystem::path folder; // empty when no folder was made
    Status status;
};

// Unpacks the update archive into a fresh "vornic_update_*" folder in the system's temporary folder.
//
// Every entry name is checked before anything is written: an entry that is a link, has an absolute name,
// climbs with "..", or would otherwise land outside the folder is skipped with a warning. Files keep the
// permission bits the archive records for them (less the umask), so programs stay runnable.
// A package whose entries all sit under one top folder is unpacked without that folder.
class ZipExtractor {
public:
    explicit ZipExtractor(std::ostream& out);

    Extraction extractZip(const std::filesystem::path& archive);
    static Status flattenDir(const std::filesystem::path& source, const std::filesystem::path& destination);

private:
    std::ostream& out_;
};

} // namespace updater
