// The installer program run as the application runs it: a separate process, with no input to read.
#include "child_process.h"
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

} // namespace
