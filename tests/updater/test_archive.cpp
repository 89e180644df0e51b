/*
 * Collects archive entries in memory and writes them out as one zip with libzip, giving tests
 * control over modes, links and declared sizes. The adding methods append to entries_ and return
 * the object so that calls chain; nothing reaches the disk until writeTo, which leaves the list
 * unchanged. writeTo closes the archive before declareSizes patches the finished bytes, because
 * libzip itself records the true sizes. A failure to open, add or close comes out as
 * std::runtime_error.
 */
#include "test_archive.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

TestArchive& TestArchive::file(const std::string& name, const std::string& content, mode_t mode)
{
    entries_.push_back({Kind::File, name, content, mode, std::nullopt});
    return *this;
}

TestArchive& TestArchive::fileWithoutPermissions(const std::string& name, const std::string& content)
{
    entries_.push_back({Kind::FileWithoutPermissions, name, content, 0, std::nullopt});
    return *this;
}

TestArchive& TestArchive::fileDeclaring(
    const std::string& name, const std::string& content, std::uint32_t declaredSize)
{
    entries_.push_back({Kind::File, name, content, 0644, declaredSize});
    return *this;
}

TestArchive& TestArchive::folder(const std::string& name)
{
    entries_.push_back({Kind::Folder, name, {}, 0755, std::nullopt});
    return *this;
}

TestArchive& TestArchive::symlink(const std::string& name, const std::string& target)
{
    // The target is stored as the entry's content, which is where a zip keeps it; the file type
    // set in writeTo is what marks it as a link.
    entries_.push_back({Kind::Symlink, name, target, 0777, std::nullopt});
    return *this;
}

void TestArchive::writeTo(const std::filesystem::path& path) const
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create test archive");
    for (const Entry& entry : entries_) {
        zip_int64_t index = -1;
        if (entry.kind == Kind::Folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves ownership of the buffer here. libzip reads it only in zip_close,
            // so entries_ must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        // A repeated name ends here too, since libzip refuses one without the overwrite flag.
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
        if (entry.declaredSize)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        const mode_t type = entry.kind == Kind::Folder ? S_IFDIR
            : entry.kind == Kind::Symlink              ? S_IFLNK
                                                       : S_IFREG;
        const zip_uint8_t system
            = entry.kind == Kind::FileWithoutPermissions ? ZIP_OPSYS_DOS : ZIP_OPSYS_UNIX;
        // The Unix mode sits in the upper 16 bits: a regular file with 0644 is octal 100644, or
        // 0x81A4, and becomes 0x81A40000.
        const zip_uint32_t attributes
            = entry.kind == Kind::FileWithoutPermissions ? 0 : (type | entry.mode) << 16;
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, system, attributes);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("cannot write test archive: ") + zip_strerror(archive));
    declareSizes(path);
}

// Rewrites the uncompressed size in the local and the central header of each entry that lies about it.
void TestArchive::declareSizes(const std::filesystem::path& path) const
{
    std::ifstream input(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    input.close();
    const auto number = [&bytes](std::size_t at, std::size_t width) {
        std::uint32_t value = 0;
        // On a little-endian machine this matches the zip byte order, and the zero start clears
        // the upper half for a two-byte field.
        std::memcpy(&value, bytes.data() + at, width);
        return value;
    };
    for (const Entry& entry : entries_) {
        if (!entry.declaredSize)
            continue;
        // Stopping 46 bytes short, the length of a fixed central header, keeps nameAt within the
        // buffer, so compare cannot throw.
        for (std::size_t at = 0; at + 46 < bytes.size(); ++at) {
            const std::uint32_t signature = number(at, 4);
            const bool local = signature == 0x04034b50;
            const bool central = signature == 0x02014b50;
            if (!local && !central)
                continue;
            const std::size_t nameAt = at + (local ? 30 : 46);
            const std::uint32_t nameLength = number(at + (local ? 26 : 28), 2);
            if (bytes.compare(nameAt, nameLength, entry.name) != 0 || nameLength != entry.name.size())
                continue;
            std::memcpy(bytes.data() + at + (local ? 22 : 24), &*entry.declaredSize, 4);
        }
    }
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
