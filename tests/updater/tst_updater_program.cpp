// The installer program run as the application runs it: a separate process, with no input to read.
#include "child_process.h"
#include "run_leftovers.h"
#include "scratch_space.h"
#include "test_archive.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class UpdaterProgramTest : public ::testing::Test {
protected:
    int runUpdater(std::vector<std::string> arguments)
    {
        ChildProcess updater(UPDATER_PROGRAM,
            {.arguments = std::move(arguments),
                .extraEnvironment = {"TMPDIR=" + scratch.systemTemp().string()},
                .outputFile = outputFile,
                .closedInput = true});
        return updater.wait();
    }

    std::string output() const { return readFile(outputFile); }

    ScratchSpace scratch;
    fs::path install = scratch.root() / "install";
    fs::path mainProgram = install / "vornic_notes";
    fs::path zip = scratch.root() / "vornic_update.zip";
    fs::path outputFile = scratch.root() / "output.txt";
};

TEST_F(UpdaterProgramTest, NoArgumentsPrintsUsageAndExitsWithOne)
{
    EXPECT_EQ(runUpdater({}), 1);
    EXPECT_EQ(output(),
        "Usage: updater <main-exe-path> <zip-path>\n"
        "  main-exe-path: full path to vornic_notes (for lock detection + target dir)\n"
        "  zip-path     : full path to update .zip package\n");
}

TEST_F(UpdaterProgramTest, FailureWithClosedInputEndsAtPromptWithOne)
{
    writeFile(mainProgram, "old program", 0755);

    EXPECT_EQ(runUpdater({mainProgram.string(), zip.string()}), 1);

    EXPECT_TRUE(output().ends_with("Main process exited. Extracting update...\n"
                                   "ERROR: Failed to extract ZIP: open zip: No such file\n"
                                   "Press Enter to exit...\n"))
        << output();
}

TEST_F(UpdaterProgramTest, InstallsAndStartsHostProgram)
{
    writeFile(mainProgram, "old program", 0755);
    writeFile(install / "update_ready.txt", "2024-05-01T10:00:00");
    const std::string hostProgram = readFile(FAKE_HOST_PROGRAM);
    TestArchive().file("vornic_notes", hostProgram, 0755).file("data/libapp.so", "new app").writeTo(zip);

    EXPECT_EQ(runUpdater({mainProgram.string(), zip.string()}), 0);

    EXPECT_TRUE(output().ends_with("Cleaned up: update_ready.txt\n"
                                   "Cleaned up: update zip\n"
                                   "Launching: "
        + mainProgram.string()
        + "\n"
          "Update complete. This window will close automatically.\n"))
        << output();
    ASSERT_TRUE(appears(install / "launched.txt"));
    EXPECT_EQ(readFile(install / "launched.txt"), install.string());
    EXPECT_EQ(readFile(install / "data" / "libapp.so"), "new app");
    EXPECT_EQ(permissionsOf(mainProgram), 0755u);
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
}

TEST_F(UpdaterProgramTest, RunAfterAKilledOneRemovesWhatThatOneLeft)
{
    // Given a run killed in the middle of its copy: it had kept the old icon aside, replaced it, and
    // retried a file it could not write yet; a copy killed inside a file also leaves that file's temporary
    writeFile(mainProgram, "old program", 0755);
    writeFile(install / "assets" / "app_icon.ico", "old icon");
    writeFile(install / "data" / "libapp.so" / "blocker", "a folder where the library belongs for a while");
    const std::string hostProgram = readFile(FAKE_HOST_PROGRAM);
    TestArchive()
        .file("assets/app_icon.ico", "new icon")
        .file("data/libapp.so", "new app")
        .file("vornic_notes", hostProgram, 0755)
        .writeTo(zip);
    const fs::path killedOutput = scratch.root() / "killed.txt";
    {
        ChildProcess killed(UPDATER_PROGRAM,
            {.arguments = {mainProgram.string(), zip.string()},
                .extraEnvironment = {"TMPDIR=" + scratch.systemTemp().string()},
                .outputFile = killedOutput,
                .closedInput = true});
        ASSERT_TRUE(appearsIn(killedOutput, "Retry 2/")) << readFile(killedOutput);
        killed.kill();
        killed.wait();
    }
    ASSERT_EQ(extractionFoldersIn(scratch.systemTemp()).size(), 1u);
    writeFile(install / ".vornic_notes.k7Qz2x", "half a program");
    // And, named much like them, a user's own files and the unpack folder of a run that is still going
    writeFile(install / ".vornic_backup_notes.txt", "the user's");
    writeFile(install / "data" / ".libapp.so.old", "the user's");
    writeFile(install / "data" / ".settings.ini.Ab12Cd", "the user's");
    const fs::path running = scratch.systemTemp() / "vornic_update_Run123";
    fs::create_directories(running);
    const updater::UniqueFd held = updater::RunLeftovers::hold(running);
    fs::remove_all(install / "data" / "libapp.so");

    // When the next run installs the update
    EXPECT_EQ(runUpdater({mainProgram.string(), zip.string()}), 0) << output();

    // Then the update is in place, the killed run's backup, temporary and unpack folder are gone, and
    // everything else stays
    EXPECT_EQ(readFile(install / "data" / "libapp.so"), "new app");
    EXPECT_EQ(readFile(install / "assets" / "app_icon.ico"), "new icon");
    ASSERT_TRUE(appears(install / "launched.txt"));
    EXPECT_EQ(treeOf(install),
        (std::set<std::string>{".vornic_backup_notes.txt", "assets/", "assets/app_icon.ico", "data/",
            "data/.libapp.so.old", "data/.settings.ini.Ab12Cd", "data/libapp.so", "launched.txt",
            "vornic_notes"}));
    EXPECT_EQ(extractionFoldersIn(scratch.systemTemp()), std::set<fs::path>{running});
}

} // namespace
