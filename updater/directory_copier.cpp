/*
 * Copies a folder tree over another and repeats the whole copy when it fails. copyDirWithRetry
 * calls copyDir, which descends into folders and passes other entries to copyFile; that fills a
 * temporary file and renames it onto the target. The first error ends an attempt and travels up as
 * a Status, gaining context on the way. The optional backup is told of a folder after it is made
 * and of a file before it is replaced.
 */
#include "directory_copier.h"

#include "folder_listing.h"
#include "install_backup.h"
#include "unique_fd.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace updater {

namespace {

Status copyBytes(
    const UniqueFd& source, const fs::path& sourcePath, const UniqueFd& target, const fs::path& targetPath)
{
    std::array<char, 64 * 1024> buffer;
    while (true) {
        const ssize_t read = ::read(source.get(), buffer.data(), buffer.size());
        // A signal arrived before any data was read, so the read is simply repeated.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return std::unexpected(systemError("read", sourcePath.string(), errno));
        if (read == 0)
            return {};
        // A read may return less than the buffer holds, so only the bytes it delivered are
        // written.
        if (const int error = target.writeAll(buffer.data(), static_cast<std::size_t>(read)); error != 0)
            return std::unexpected(systemError("write", targetPath.string(), error));
    }
}

// Fills the temporary file completely, with the source's permission bits, and makes it durable before it
// takes the target's name.
Status fillTemporary(
    const UniqueFd& source, const fs::path& sourcePath, UniqueFd& temporary, const fs::path& temporaryPath)
{
    struct stat info { };
    if (::fstat(source.get(), &info) != 0)
        return std::unexpected(systemError("stat", sourcePath.string(), errno));
    if (Status copied = copyBytes(source, sourcePath, temporary, temporaryPath); !copied)
        return copied;
    // mkostemp creates the file with mode 0600, so the bits must be set here. The mask drops
    // setuid, setgid and sticky: 04755 becomes 0755.
    if (::fchmod(temporary.get(), info.st_mode & 0777) != 0)
        return std::unexpected(systemError("chmod", temporaryPath.string(), errno));
    // Must come before the rename, or a crash could leave the target's name on a file whose
    // content never reached the disk.
    if (::fsync(temporary.get()) != 0)
        return std::unexpected(systemError("sync", temporaryPath.string(), errno));
    // Closed explicitly, so that an error reported only at close still stops the rename.
    if (const int error = temporary.close(); error != 0)
        return std::unexpected(systemError("close", temporaryPath.string(), error));
    return {};
}

} // namespace

// The stream and the backup are not owned and must outlive the copier; a null backup means nothing
// is recorded.
DirectoryCopier::DirectoryCopier(
    std::ostream& out, std::string skippedFileName, Pause pause, InstallBackup* backup)
    : out_(out)
    , skippedFileName_(std::move(skippedFileName))
    , pause_(std::move(pause))
    , backup_(backup)
{
}

Status DirectoryCopier::copyDirWithRetry(
    const fs::path& source, const fs::path& target, int attempts, std::chrono::milliseconds pause)
{
    Status result = copyDir(source, target);
    // The first copy counts as attempt 1, so 3 attempts allow two retries, shown as "2/3" and
    // "3/3". With 1 or less the copy still runs once.
    for (int attempt = 2; !result && attempt <= attempts; ++attempt) {
        out_ << "  Retry " << attempt << "/" << attempts << "..." << std::endl;
        pause_(pause);
        // Starts the tree over, including files already replaced; the backup ignores files it has
        // seen, so it keeps their first version.
        result = copyDir(source, target);
    }
    if (!result)
        return failure("after " + std::to_string(attempts) + " retries", result.error());
    return result;
}

Status DirectoryCopier::copyDir(const fs::path& source, const fs::path& target)
{
    const FolderListing listing = FolderListing::of(source);
    // A listing that broke off partway is refused before anything from this folder is copied.
    if (listing.error)
        return failure("read source dir", errorFrom(listing.error));
    for (const fs::directory_entry& entry : listing.entries) {
        const std::string name = entry.path().filename().string();
        const fs::path targetPath = target / name;
        std::error_code error;
        // Looks at the entry itself, not at what a link points to, so the recursion never descends
        // through a link.
        if (fs::is_directory(entry.symlink_status(error))) {
            const bool added = fs::create_directories(targetPath, error);
            if (error)
                return failure("create dir " + targetPath.string(), errorFrom(error));
            // False for a folder that was already there, so it is not noted for removal, and a
            // retry does not note one twice.
            if (added && backup_)
                backup_->noteAddedFolder(targetPath);
            if (Status copied = copyDir(entry.path(), targetPath); !copied)
                return copied;
            continue;
        }
        if (name == skippedFileName_)
            continue;
        if (Status copied = copyFile(entry.path(), targetPath, backup_); !copied)
            return failure("copy " + name + " -> " + targetPath.string(), copied.error());
    }
    return {};
}

Status DirectoryCopier::copyFile(const fs::path& source, const fs::path& target, InstallBackup* backup)
{
    UniqueFd input(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!input.isOpen())
        return std::unexpected(systemError("open", source.string(), errno));
    // In the target's own folder, so the rename stays on one file system: "bin/tool" is filled as
    // "bin/.tool.XXXXXX", where mkostemp overwrites the X's in this string with the name it chose.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd temporary(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!temporary.isOpen())
        return std::unexpected(systemError("create", pattern, errno));
    const fs::path temporaryPath(pattern);
    Status result = fillTemporary(input, source, temporary, temporaryPath);
    // Kept only once the new content is complete, and before the rename: if keeping fails, the
    // target stays untouched.
    if (result && backup)
        result = backup->keep(target);
    if (result && ::rename(temporaryPath.c_str(), target.c_str()) != 0)
        result = std::unexpected(
            systemError("rename " + temporaryPath.string() + " ->", target.string(), errno));
    // Failures after the temporary file is made all arrive here, so no partial file stays in the
    // install folder.
    if (!result)
        ::unlink(temporaryPath.c_str());
    return result;
}

} // namespace updater
