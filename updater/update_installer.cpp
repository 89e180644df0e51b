#include "update_installer.h"

#include "directory_copier.h"
#include "folder_listing.h"
#include "install_backup.h"
#include "platform/process_launcher.h"
#include "process_exit_wait.h"
#include "run_leftovers.h"
#include "zip_extractor.h"

namespace fs = std::filesystem;

namespace updater {

namespace {

constexpr std::string_view kMainProgramName = "vornic_notes";
constexpr std::string_view kUpdaterName = "updater";

fs::path absoluteOrAsGiven(const fs::path& path)
{
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

std::string extensionOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The extraction folder goes however the run ends.
class FolderRemoval {
public:
    explicit FolderRemoval(fs::path folder)
        : folder_(std::move(folder))
    {
    }
    ~FolderRemoval()
    {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }
    FolderRemoval(const FolderRemoval&) = delete;
    FolderRemoval& operator=(const FolderRemoval&) = delete;

private:
    fs::path folder_;
};

bool removeFile(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status) || fs::is_directory(status))
        return false;
    return fs::remove(path, error) && !error;
}

} // namespace

UpdateInstaller::UpdateInstaller(std::ostream& out, std::istream& in, UpdaterSettings settings)
    : out_(out)
    , in_(in)
    , settings_(std::move(settings))
{
}

int UpdateInstaller::run(std::span<const std::string> arguments)
{
    if (arguments.size() < 2)
        return printUsage();
    const fs::path mainExecutable = absoluteOrAsGiven(arguments[0]);
    const fs::path archive = arguments[1];
    const fs::path target = mainExecutable.parent_path();
    const std::string mainName = mainExecutable.filename().string();
    printBanner(arguments[0], arguments[1], target);

    say("Waiting for main process to exit...");
    ProcessExitWait wait(out_, settings_.waitStep, settings_.pause);
    if (Status waited = wait.waitForProcessExit(mainExecutable, settings_.waitLimit); !waited)
        return failWith("ERROR: " + waited.error().message);

    say("Main process exited. Extracting update...");
    removeKilledExtractions();
    const Extraction extraction = ZipExtractor(out_, settings_.freeSpace).extractZip(archive, target);
    const FolderRemoval removeExtraction(extraction.folder);
    if (!extraction.status)
        return failWith("ERROR: Failed to extract ZIP: " + extraction.status.error().message);
    say("ZIP extracted successfully.");
    say("Installing update...");

    if (Status installed = install(extraction.folder, target, mainName); !installed)
        return failWith(installed.error().message);
    say("Files copied successfully.");

    cleanUp(target, archive);
    launch(target / mainName, target);
    say("Update complete. This window will close automatically.");
    settings_.pause(settings_.closingPause);
    return 0;
}

// Every file the copy replaces is kept aside until the install is complete; a failed install puts the
// previous version back, so that it still starts. The backup is part of each attempt of the copy, so a
// folder locked for a moment delays the install rather than ending it.
Status UpdateInstaller::install(
    const fs::path& unpacked, const fs::path& target, const std::string& mainName)
{
    InstallBackup backup(target, settings_.makeUniqueFolder);
    DirectoryCopier copier(out_, settings_.executableName(kUpdaterName), settings_.pause, &backup);
    const Status copied
        = copier.copyDirWithRetry(unpacked, target, settings_.copyAttempts, settings_.copyPause);
    if (!copied) {
        say("ERROR: Failed to copy files: " + copied.error().message);
        const Status restored = backup.restore();
        return failure(restored ? "Previous version restored." : "WARNING: " + restored.error().message);
    }
    renameOtherExecutables(target, mainName);
    backup.discard();
    // Only now: a killed run's backup may hold the only copy of the files it had replaced, should this
    // install fail as well.
    RunLeftovers::removeFromInstall(unpacked, target, out_);
    return {};
}

int UpdateInstaller::printUsage()
{
    say("Usage: " + settings_.executableName(kUpdaterName) + " <main-exe-path> <zip-path>");
    say("  main-exe-path: full path to " + settings_.executableName(kMainProgramName)
        + " (for lock detection + target dir)");
    say("  zip-path     : full path to update .zip package");
    return 1;
}

void UpdateInstaller::printBanner(
    const std::string& executable, const std::string& archive, const fs::path& target)
{
    const std::string rule(40, '=');
    say(rule);
    say("  Vornic Notes - Updater");
    say(rule);
    say("  Exe:    " + executable);
    say("  Zip:    " + archive);
    say("  Target: " + target.string());
    say("");
}

int UpdateInstaller::failWith(const std::string& message)
{
    say(message);
    waitForEnter();
    return 1;
}

void UpdateInstaller::waitForEnter()
{
    say("Press Enter to exit...");
    std::string line;
    std::getline(in_, line);
}

// Only where programs carry an extension can a file be told to be a program by its name: a package whose
// program has another name then replaces the main program. Without an extension the step does nothing.
// A run that was killed left its unpack folder, of the size of the whole update; it goes before this
// run unpacks, so that the room it takes counts for this one.
void UpdateInstaller::removeKilledExtractions()
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (!error)
        RunLeftovers::removeExtractions(temporary, out_);
}

void UpdateInstaller::renameOtherExecutables(const fs::path& target, const std::string& mainName)
{
    if (settings_.executableSuffix.empty())
        return;
    const std::string updaterName = settings_.executableName(kUpdaterName);
    for (const fs::directory_entry& entry : FolderListing::of(target).entries) {
        const std::string name = entry.path().filename().string();
        std::error_code error;
        if (!fs::is_regular_file(entry.symlink_status(error))
            || extensionOf(name) != settings_.executableSuffix)
            continue;
        if (name != updaterName && name != mainName)
            moveOntoMain(entry.path(), target / mainName);
    }
}

void UpdateInstaller::moveOntoMain(const fs::path& file, const fs::path& mainExecutable)
{
    const std::string name = file.filename().string();
    const std::string mainName = mainExecutable.filename().string();
    std::error_code error;
    fs::rename(file, mainExecutable, error);
    if (error) {
        fs::remove(mainExecutable, error);
        fs::rename(file, mainExecutable, error);
    }
    if (error)
        say("WARNING: failed to rename " + name + " to " + mainName + ": " + error.message());
    else
        say("Renamed " + name + " -> " + mainName);
}

void UpdateInstaller::cleanUp(const fs::path& target, const fs::path& archive)
{
    const std::string handOverFiles[] = {
        "update_restart.bat",
        "update_restart_hidden.vbs",
        "upgrade.ps1",
        settings_.executableName(kUpdaterName),
        "update_ready.txt",
    };
    for (const std::string& name : handOverFiles) {
        if (removeFile(target / name))
            say("Cleaned up: " + name);
    }
    if (removeFile(archive))
        say("Cleaned up: update zip");
}

void UpdateInstaller::launch(const fs::path& program, const fs::path& target)
{
    say("Launching: " + program.string());
    if (Status started = platform::ProcessLauncher::startDetached(program, target); !started) {
        say("WARNING: Failed to launch new version: " + started.error().message);
        waitForEnter();
    }
}

void UpdateInstaller::say(const std::string& line)
{
    out_ << line << std::endl;
}

} // namespace updater
