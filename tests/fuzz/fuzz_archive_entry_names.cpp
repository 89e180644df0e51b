// The names of an update archive's entries decide where the installer writes. Whatever a name holds,
// an entry that is kept must land inside the extraction folder, below it, and never be a link.
// The first four bytes are the entry's recorded Unix mode, the rest is its name.
#include "entry_name.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::uint32_t mode = 0;
    std::memcpy(&mode, data, 4);
    // Names come out of the archive as C strings.
    std::string name(reinterpret_cast<const char *>(data + 4), size - 4);
    name = name.substr(0, name.find('\0'));

    const std::optional<updater::EntryPlace> place = updater::placeOfEntry(name, static_cast<mode_t>(mode));
    if (!place)
        return 0;
    const std::filesystem::path folder = "/tmp/vornic_update_fuzz";
    const std::filesystem::path output = (folder / place->relative).lexically_normal();
    const std::string inside = folder.string() + "/";
    const bool below = output == folder || output == inside || output.string().starts_with(inside);
    if (!below || place->relative.has_root_path() || S_ISLNK(mode))
        std::abort();
    for (const std::filesystem::path &part : place->relative) {
        if (part == "..")
            std::abort();
    }
    if (!place->isFolder && (output == folder || output == inside))
        std::abort();
    return 0;
}
