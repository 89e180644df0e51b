#include "test_archive.h"

#include <stdexcept>
#include <sys/stat.h>
#include <zip.h>

TestArchive& TestArchive::file(const std::string& name, const std::string& content, mode_t mode)
{
    entries_.push_back({Kind::File, name, content, mode});
    return *this;
}

TestArchive& TestArchive::fileWithoutPermissions(const std::string& name, const std::string& content)
{
    entries_.push_back({Kind::FileWithoutPermissions, name, content, 0});
    return *this;
}

TestArchive& TestArchive::folder(const std::string& name)
{
    entries_.push_back({Kind::Folder, name, {}, 0755});
    return *this;
}

TestArchive& TestArchive::symlink(const std::string& name, const std::string& target)
{
    entries_.push_back({Kind::Symlink, name, target, 0777});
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
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0)
            throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
        const mode_t type = entry.kind == Kind::Folder ? S_IFDIR
            : entry.kind == Kind::Symlink              ? S_IFLNK
                                                       : S_IFREG;
        const zip_uint8_t system
            = entry.kind == Kind::FileWithoutPermissions ? ZIP_OPSYS_DOS : ZIP_OPSYS_UNIX;
        const zip_uint32_t attributes
            = entry.kind == Kind::FileWithoutPermissions ? 0 : (type | entry.mode) << 16;
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, system, attributes);
    }
    if (zip_close(archive) != 0)
        throw std::runtime_error(std::string("cannot write test archive: ") + zip_strerror(archive));
}
