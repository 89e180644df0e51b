/*
 * Gives a test its own folder tree and process settings, with helpers to write, inspect and poll
 * files there. TMPDIR and the umask belong to the whole process and are inherited by children
 * started later, so overlapping ScratchSpace objects must be destroyed in reverse order to restore
 * them properly.
 */
#include "scratch_space.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

ScratchSpace::ScratchSpace()
{
    // Reads the temporary folder before TMPDIR is redirected; mkdtemp then replaces the X
    // characters in this buffer.
    std::string pattern = (fs::temp_directory_path() / "updater_test_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    root_ = pattern;
    systemTemp_ = root_ / "tmp";
    fs::create_directory(systemTemp_);
    if (const char* previous = std::getenv("TMPDIR"))
        previousTmpDir_ = previous;
    ::setenv("TMPDIR", systemTemp_.c_str(), 1);
    previousUmask_ = ::umask(022);
}

ScratchSpace::~ScratchSpace()
{
    ::umask(previousUmask_);
    // An empty optional means TMPDIR was unset, which differs from being set to an empty string.
    if (previousTmpDir_)
        ::setenv("TMPDIR", previousTmpDir_->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

const fs::path& ScratchSpace::root() const
{
    return root_;
}

const fs::path& ScratchSpace::systemTemp() const
{
    return systemTemp_;
}

void writeFile(const fs::path& path, const std::string& content, mode_t mode)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    // Set explicitly because the umask limits creation modes: 0666 would otherwise become 0644
    // under 022.
    fs::permissions(path, static_cast<fs::perms>(mode));
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

mode_t permissionsOf(const fs::path& path)
{
    // lstat describes a symlink itself, not its target; the mask drops the file type, so 0100755
    // gives 0755.
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::set<std::string> treeOf(const fs::path& folder)
{
    std::set<std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        std::string relative = entry.path().lexically_relative(folder).string();
        // is_directory follows symlinks, so the extra check lists a link to a folder without a
        // slash.
        tree.insert(entry.is_directory() && !entry.is_symlink() ? relative + "/" : relative);
    }
    return tree;
}

std::set<fs::path> extractionFoldersIn(const fs::path& folder)
{
    std::set<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("vornic_update_"))
            found.insert(entry.path());
    }
    return found;
}

bool appears(const fs::path& path)
{
    // A steady clock keeps the 20 second limit unaffected by system time changes.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool appearsIn(const fs::path& path, const std::string& text)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Rereads the whole file on each pass, so text written in pieces is found once complete.
    while (!fs::exists(path) || readFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
