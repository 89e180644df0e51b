/*
 * Decides from an entry's name and mode alone, without touching the disk, whether and where it may
 * be written.
 */
#include "entry_name.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace updater {

namespace {

bool climbsOrIsRooted(const fs::path& name)
{
    if (name.has_root_path())
        return true;
    for (const fs::path& part : name) {
        if (part == "..")
            return true;
    }
    return false;
}

} // namespace

std::optional<EntryPlace> placeOfEntry(const std::string& name, mode_t mode)
{
    const fs::path relative = fs::path(name).lexically_normal();
    const bool isFolder = name.ends_with('/');
    const bool namesNoFile = relative.filename().empty() || relative.filename() == ".";
    // Checks the name as given, because normalizing turns "sub/../x" into "x" and would hide the
    // "..".
    if (S_ISLNK(mode) || climbsOrIsRooted(name) || (!isFolder && namesNoFile))
        return std::nullopt;
    return EntryPlace{relative, isFolder};
}

} // namespace updater
