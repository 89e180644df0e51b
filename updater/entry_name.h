#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace updater {

// Where an archive entry lands, relative to the extraction folder.
struct EntryPlace {
    std::filesystem::path relative;
    bool isFolder;
};

// The place of an entry by its name and the Unix mode its archive records (0 when none), or none for an
// entry that must not be written: a link (it could point anywhere, and a later entry could write through
// it), an absolute name, a name with a ".." part, or a file entry whose name names no file.
std::optional<EntryPlace> placeOfEntry(const std::string& name, mode_t mode);

} // namespace updater
