/*
 * Starts a program through posix_spawn and does not wait for it. One object owns the spawn
 * attributes and file actions: it is filled first and then used for the spawn. The first nonzero
 * error number ends the sequence and becomes the text of the returned status.
 */
#include "process_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <string>

extern char** environ;

namespace fs = std::filesystem;

namespace updater::platform {

namespace {

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int prepare(const fs::path& workingFolder)
    {
        int result = posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID);
        // The child carries out these actions in the order added, before it executes the program,
        // so a relative program path would be looked up from the working folder.
        if (result == 0)
            result = posix_spawn_file_actions_addchdir_np(&actions_, workingFolder.c_str());
        for (int stream = 0; result == 0 && stream <= 2; ++stream) {
            const int mode = stream == 0 ? O_RDONLY : O_WRONLY;
            result = posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", mode, 0);
        }
        return result;
    }

    int spawn(const fs::path& program)
    {
        std::string path = program.string();
        char* arguments[] = {path.data(), nullptr};
        pid_t child = 0;
        // posix_spawn returns the error number itself rather than setting errno, so the result can
        // go straight into systemError.
        return posix_spawn(&child, path.c_str(), &actions_, &attributes_, arguments, environ);
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

} // namespace

Status ProcessLauncher::startDetached(const fs::path& program, const fs::path& workingFolder)
{
    SpawnSetup setup;
    int result = setup.prepare(workingFolder);
    if (result == 0)
        result = setup.spawn(program);
    if (result != 0)
        return std::unexpected(systemError("start", program.string(), result));
    return {};
}

} // namespace updater::platform
