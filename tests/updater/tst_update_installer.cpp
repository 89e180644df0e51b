#include "child_process.h"
#include "scratch_space.h"
#include "test_archive.h"
#include "update_installer.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updater::UpdateInstaller;
using updater::UpdaterSettings;

namespace {

class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(mainProgram, "old program", 0755);
        settings.waitStep = 10ms;
        settings.waitLimit = 100ms;
        settings.copyAttempts = 3;
        settings.pause = [this](std::chrono::milliseconds duration) { pauses.push_back(duration); };
    }

    int run(std::vector<std::string> arguments) { return UpdateInstaller(out, in, settings).run(arguments); }

    int runUpdate() { return run({mainProgram.string(), zip.string()}); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            result.push_back(line);
        return result;
    }

    std::string remainingInput()
    {
        std::string line;
        std::getline(in, line);
        return line;
    }

    ScratchSpace scratch;
    fs::path install = scratch.root() / "install";
    fs::path mainProgram = install / "vornic_notes";
    fs::path zip = scratch.root() / "vornic_update.zip";
    std::string hostProgram = readFile(FAKE_HOST_PROGRAM);
    UpdaterSettings settings;
    std::vector<std::chrono::milliseconds> pauses;
    std::ostringstream out;
    std::istringstream in{"first line\nsecond line\n"};
};

TEST_F(UpdateInstallerTest, InstallsUpdateTidiesUpAndStartsProgram)
{
    // Given an install folder with hand-over files of several versions, and a package in one top folder
    writeFile(install / "data" / "libapp.so", "old app");
    writeFile(install / "assets" / "updater" / "updater", "installed installer", 0755);
    writeFile(install / "user.ini", "kept");
    for (const char* name : {"update_restart.bat", "upgrade.ps1", "updater", "update_ready.txt"})
        writeFile(install / name, "hand-over");
    TestArchive()
        .file("vornic_notes-1.3.5/vornic_notes", hostProgram, 0755)
        .file("vornic_notes-1.3.5/data/libapp.so", "new app")
        .file("vornic_notes-1.3.5/assets/updater/updater", "new installer", 0755)
        .writeTo(zip);

    // When the installer runs
    const int exitCode = runUpdate();

    // Then it reports each step, installs the files, tidies up and starts the new program in its folder
    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> expected{
        "========================================",
        "  Vornic Notes - Updater",
        "========================================",
        "  Exe:    " + mainProgram.string(),
        "  Zip:    " + zip.string(),
        "  Target: " + install.string(),
        "",
        "Waiting for main process to exit...",
        "Main process exited. Extracting update...",
        "ZIP extracted successfully.",
        "Installing update...",
        "Files copied successfully.",
        "Cleaned up: update_restart.bat",
        "Cleaned up: upgrade.ps1",
        "Cleaned up: updater",
        "Cleaned up: update_ready.txt",
        "Cleaned up: update zip",
        "Launching: " + mainProgram.string(),
        "Update complete. This window will close automatically.",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_TRUE(out.str().ends_with(".\n"));
    ASSERT_TRUE(appears(install / "launched.txt"));
    EXPECT_EQ(readFile(install / "launched.txt"), install.string());
    EXPECT_EQ(readFile(mainProgram), hostProgram);
    EXPECT_EQ(permissionsOf(mainProgram), 0755u);
    EXPECT_EQ(readFile(install / "data" / "libapp.so"), "new app");
    EXPECT_EQ(readFile(install / "assets" / "updater" / "updater"), "installed installer");
    EXPECT_EQ(readFile(install / "user.ini"), "kept");
    EXPECT_FALSE(fs::exists(zip));
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{2s}));
    EXPECT_EQ(remainingInput(), "first line");
}

TEST_F(UpdateInstallerTest, FewerThanTwoArgumentsPrintUsage)
{
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {mainProgram.string()}}) {
        out.str("");
        EXPECT_EQ(run(arguments), 1);
        EXPECT_EQ(out.str(),
            "Usage: updater <main-exe-path> <zip-path>\n"
            "  main-exe-path: full path to vornic_notes (for lock detection + target dir)\n"
            "  zip-path     : full path to update .zip package\n");
    }
}

TEST_F(UpdateInstallerTest, MissingArchiveEndsWithPromptAndCodeOne)
{
    EXPECT_EQ(runUpdate(), 1);

    const std::vector<std::string> printed = lines();
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], "ERROR: Failed to extract ZIP: open zip: No such file");
    EXPECT_EQ(printed.back(), "Press Enter to exit...");
    EXPECT_EQ(remainingInput(), "second line");
    EXPECT_EQ(readFile(mainProgram), "old program");
}

TEST_F(UpdateInstallerTest, FailedCopyPutsTheOldFilesBackAndLeavesNoExtraction)
{
    // Given an install folder where one file of the package cannot be written, after others were
    writeFile(install / "assets" / "app_icon.ico", "old icon");
    writeFile(install / "data" / "libapp.so" / "blocker", "a folder where the library belongs");
    writeFile(install / "user.ini", "kept");
    const std::set<std::string> before = treeOf(install);
    TestArchive()
        .file("assets/app_icon.ico", "new icon")
        .file("assets/new_icon.ico", "added")
        .file("data/libapp.so", "new app")
        .file("vornic_notes", "new program", 0755)
        .writeTo(zip);

    // When the installer runs and every copy attempt fails
    EXPECT_EQ(runUpdate(), 1);

    // Then it says so, the previous version is whole again, and nothing is left in the temporary folder
    const std::vector<std::string> printed = lines();
    ASSERT_GE(printed.size(), 6u);
    EXPECT_EQ(printed[printed.size() - 6], "Installing update...");
    EXPECT_EQ(printed[printed.size() - 5], "  Retry 2/3...");
    EXPECT_EQ(printed[printed.size() - 4], "  Retry 3/3...");
    const std::string expectedStart = "ERROR: Failed to copy files: after 3 retries: copy libapp.so -> "
        + (install / "data" / "libapp.so").string() + ": ";
    EXPECT_TRUE(printed[printed.size() - 3].starts_with(expectedStart)) << printed[printed.size() - 3];
    EXPECT_EQ(printed[printed.size() - 2], "Previous version restored.");
    EXPECT_EQ(printed.back(), "Press Enter to exit...");
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1s, 1s}));
    EXPECT_EQ(treeOf(install), before);
    EXPECT_EQ(readFile(install / "assets" / "app_icon.ico"), "old icon");
    EXPECT_EQ(readFile(mainProgram), "old program");
    EXPECT_EQ(permissionsOf(mainProgram), 0755u);
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_EQ(remainingInput(), "second line");
}

// The backup folder cannot be made in the install folder for the first `attempts` tries, as while a virus
// scan or a file manager holds the folder (the tests run as root, which permission bits do not stop).
updater::MakeUniqueFolder lockedForAWhile(int attempts)
{
    return [left = std::make_shared<int>(attempts)](std::string& pattern) {
        if ((*left)-- > 0)
            return EACCES;
        return updater::systemMakeUniqueFolder(pattern);
    };
}

std::set<std::string> backupFoldersIn(const fs::path& folder)
{
    std::set<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".vornic_backup_"))
            found.insert(entry.path().filename().string());
    }
    return found;
}

TEST_F(UpdateInstallerTest, InstallFolderLockedForAWhileStillGetsTheUpdate)
{
    // Given an install folder that cannot take the backup folder for the first three attempts
    writeFile(install / "data" / "libapp.so", "old app");
    TestArchive()
        .file("vornic_notes", "new program", 0755)
        .file("data/libapp.so", "new app")
        .writeTo(zip);
    settings.copyAttempts = 5;
    settings.makeUniqueFolder = lockedForAWhile(3);

    // When the installer runs
    const int exitCode = runUpdate();

    // Then the fourth attempt installs the update, and no backup is left behind
    EXPECT_EQ(exitCode, 0) << out.str();
    EXPECT_NE(out.str().find("Installing update...\n  Retry 2/5...\n  Retry 3/5...\n  Retry 4/5...\n"
                             "Files copied successfully.\n"),
        std::string::npos)
        << out.str();
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1s, 1s, 1s, 2s}));
    EXPECT_EQ(readFile(mainProgram), "new program");
    EXPECT_EQ(readFile(install / "data" / "libapp.so"), "new app");
    EXPECT_TRUE(backupFoldersIn(install).empty());
}

TEST_F(UpdateInstallerTest, BackupMadeLateStillPutsEveryOldFileBack)
{
    // Given a backup folder that can be made from the second attempt on, and a file of the package that
    // can never be written
    writeFile(install / "assets" / "app_icon.ico", "old icon");
    writeFile(install / "data" / "libapp.so" / "blocker", "a folder where the library belongs");
    const std::set<std::string> before = treeOf(install);
    TestArchive()
        .file("assets/app_icon.ico", "new icon")
        .file("assets/new_icon.ico", "added")
        .file("data/libapp.so", "new app")
        .writeTo(zip);
    settings.makeUniqueFolder = lockedForAWhile(1);

    // When the installer runs and every copy attempt fails
    EXPECT_EQ(runUpdate(), 1);

    // Then the file the first attempt could not keep aside was kept by the next, and is back
    EXPECT_NE(out.str().find("Previous version restored."), std::string::npos) << out.str();
    EXPECT_EQ(treeOf(install), before);
    EXPECT_EQ(readFile(install / "assets" / "app_icon.ico"), "old icon");
    EXPECT_EQ(readFile(mainProgram), "old program");
}

TEST_F(UpdateInstallerTest, FailedExtractionLeavesNoExtraction)
{
    // The second entry needs a folder where the first one put a file.
    TestArchive().file("data", "a file").file("data/libapp.so", "new app").writeTo(zip);

    EXPECT_EQ(runUpdate(), 1);

    EXPECT_NE(out.str().find("ERROR: Failed to extract ZIP: create dir for data/libapp.so: "), std::string::npos)
        << out.str();
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
    EXPECT_EQ(readFile(mainProgram), "old program");
}

TEST_F(UpdateInstallerTest, PackageLargerThanTheFreeSpaceIsNotUnpacked)
{
    // Given a package that declares 12,000 bytes
    TestArchive()
        .file("vornic_notes", std::string(6000, 'p'), 0755)
        .file("data/libapp.so", std::string(6000, 'a'))
        .writeTo(zip);
    for (const fs::path& shortDisk : {scratch.systemTemp(), install}) {
        // and either the extraction disk or the install disk with 10,000 bytes free
        out.str("");
        settings.freeSpace = [shortDisk](const fs::path& folder) -> std::optional<std::uintmax_t> {
            return folder == shortDisk ? 10000 : std::uintmax_t(1) << 40;
        };

        EXPECT_EQ(runUpdate(), 1);

        // Then nothing is unpacked and the installation stays as it was
        EXPECT_NE(out.str().find("ERROR: Failed to extract ZIP: not enough disk space in " + shortDisk.string()),
            std::string::npos)
            << out.str();
        EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
        EXPECT_EQ(readFile(mainProgram), "old program");
        EXPECT_FALSE(fs::exists(install / "data"));
    }
}

TEST_F(UpdateInstallerTest, EntryWritingMoreThanItDeclaresIsStopped)
{
    // Given an entry that declares 100 bytes and unpacks to a megabyte
    TestArchive()
        .file("vornic_notes", "new program", 0755)
        .fileDeclaring("data/libapp.so", std::string(1 << 20, '\0'), 100)
        .writeTo(zip);

    EXPECT_EQ(runUpdate(), 1);

    EXPECT_NE(out.str().find("ERROR: Failed to extract ZIP: write data/libapp.so: "), std::string::npos)
        << out.str();
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
    EXPECT_EQ(readFile(mainProgram), "old program");
}

TEST_F(UpdateInstallerTest, RunningMainProgramTimesOutAndChangesNothing)
{
    settings.pause = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); };
    fs::copy_file(FAKE_HOST_PROGRAM, mainProgram, fs::copy_options::overwrite_existing);
    TestArchive().file("vornic_notes", "new program", 0755).writeTo(zip);
    const std::set<std::string> before = treeOf(install);
    ChildProcess running(mainProgram, {.arguments = {"hold", "60000"}});

    EXPECT_EQ(runUpdate(), 1);

    const std::vector<std::string> printed = lines();
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], "ERROR: timed out after 0.1s waiting for process to exit");
    EXPECT_EQ(printed.back(), "Press Enter to exit...");
    EXPECT_EQ(treeOf(install), before);
    EXPECT_EQ(readFile(mainProgram), hostProgram);
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
}

TEST_F(UpdateInstallerTest, FailedStartPromptsAndStillCompletes)
{
    TestArchive().file("vornic_notes", "not a program", 0644).writeTo(zip);

    EXPECT_EQ(runUpdate(), 0);

    const std::vector<std::string> printed = lines();
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed[printed.size() - 4], "Launching: " + mainProgram.string());
    EXPECT_EQ(printed[printed.size() - 3],
        "WARNING: Failed to launch new version: start " + mainProgram.string() + ": Permission denied");
    EXPECT_EQ(printed[printed.size() - 2], "Press Enter to exit...");
    EXPECT_EQ(printed.back(), "Update complete. This window will close automatically.");
    EXPECT_EQ(remainingInput(), "second line");
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
}

TEST_F(UpdateInstallerTest, LinuxBuildRenamesNoOtherProgramOntoMainProgram)
{
    TestArchive()
        .file("vornic_notes_next", "other program", 0755)
        .file("tool.exe", "tool", 0755)
        .writeTo(zip);

    EXPECT_EQ(runUpdate(), 0);

    EXPECT_EQ(out.str().find("Renamed"), std::string::npos);
    EXPECT_EQ(readFile(mainProgram), "old program");
    EXPECT_EQ(readFile(install / "vornic_notes_next"), "other program");
    EXPECT_EQ(readFile(install / "tool.exe"), "tool");
}

TEST_F(UpdateInstallerTest, WithExecutableExtensionOtherProgramsReplaceMainProgram)
{
    // Given a platform whose programs end in ".exe", and a package whose programs carry other names
    settings.executableSuffix = ".exe";
    fs::remove(mainProgram);
    mainProgram = install / "vornic_notes.exe";
    writeFile(mainProgram, "old program", 0755);
    TestArchive()
        .file("vornic_notes_v2.exe", "first", 0755)
        .file("zz_tool.exe", hostProgram, 0755)
        .file("Helper.EXE", "upper case", 0755)
        .file("updater.exe", "installer", 0755)
        .file("readme.exe.txt", "text")
        .writeTo(zip);

    EXPECT_EQ(runUpdate(), 0);

    // Then each is moved onto the main program in name order, so the last one wins
    const std::string printed = out.str();
    const std::size_t first = printed.find("Renamed vornic_notes_v2.exe -> vornic_notes.exe\n");
    const std::size_t second = printed.find("Renamed zz_tool.exe -> vornic_notes.exe\n");
    ASSERT_NE(first, std::string::npos) << printed;
    ASSERT_NE(second, std::string::npos) << printed;
    EXPECT_LT(first, second);
    EXPECT_EQ(readFile(mainProgram), hostProgram);
    ASSERT_TRUE(appears(install / "launched.txt"));
    EXPECT_EQ(treeOf(install),
        (std::set<std::string>{"vornic_notes.exe", "Helper.EXE", "readme.exe.txt", "launched.txt"}));
    EXPECT_EQ(readFile(install / "Helper.EXE"), "upper case");
}

} // namespace
