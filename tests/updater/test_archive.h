#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Builds a zip file entry by entry, the way a packager (or an attacker) would, including entries that a
// careful packager never writes: links, absolute names, names that climb with "..".
class TestArchive {
public:
    TestArchive& file(const std::string& name, const std::string& content = "content", mode_t mode = 0644);
    // A file whose archive records no Unix permissions, as archives made on Windows do.
    TestArchive& fileWithoutPermissions(const std::string& name, const std::string& content = "content");
    TestArchive& folder(const std::string& name);
    TestArchive& symlink(const std::string& name, const std::string& target);
    // A compressed file whose headers declare another uncompressed size than its content has.
    TestArchive& fileDeclaring(const std::string& name, const std::string& content, std::uint32_t declaredSize);

    void writeTo(const std::filesystem::path& path) const;

private:
    enum class Kind { File, FileWithoutPermissions, Folder, Symlink };
    struct Entry {
        Kind kind;
        std::string name;
        std::string content;
        mode_t mode;
        std::optional<std::uint32_t> declaredSize;
    };
    void declareSizes(const std::filesystem::path& path) const;
    std::vector<Entry> entries_;
};
