#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>

// A private folder for one test, removed afterwards. The system's temporary folder (TMPDIR) points at its
// "tmp" subfolder while the test runs, so the installer's extraction folders land where the test can see
// them, and the umask is fixed so permission bits are predictable.
class ScratchSpace {
public:
    ScratchSpace();
    ~ScratchSpace();
    ScratchSpace(const ScratchSpace&) = delete;
    ScratchSpace& operator=(const ScratchSpace&) = delete;

    const std::filesystem::path& root() const;
    const std::filesystem::path& systemTemp() const;

private:
    std::filesystem::path root_;
    std::filesystem::path systemTemp_;
    std::optional<std::string> previousTmpDir_;
    mode_t previousUmask_;
};

void writeFile(const std::filesystem::path& path, const std::string& content, mode_t mode = 0644);
std::string readFile(const std::filesystem::path& path);
mode_t permissionsOf(const std::filesystem::path& path);
// Every path under the folder, relative to it, folders ending in "/".
std::set<std::string> treeOf(const std::filesystem::path& folder);
// The folders named "vornic_update_*" in the given folder.
std::set<std::filesystem::path> extractionFoldersIn(const std::filesystem::path& folder);
// Waits, within a generous bound, for a file that another process is about to write.
bool appears(const std::filesystem::path& path);
// Waits, within the same bound, for `text` in a file that another process writes to.
bool appearsIn(const std::filesystem::path& path, const std::string& text);
