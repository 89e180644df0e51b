/*
 * Checks how a folder tree is copied over an existing one: which files are replaced, skipped or
 * kept, and what is reported when a path is blocked. Each test lays out source and target in its
 * own scratch space, runs copyDir or copyDirWithRetry, then compares the resulting tree, contents
 * and printed text. Comparing the whole tree also catches temporary files left behind. Retries are
 * driven through an injected pause, so no test has to sleep.
 */
#include "directory_copier.h"
#include "scratch_space.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using updater::DirectoryCopier;

namespace {

class DirectoryCopierTest : public ::testing::Test {
protected:
    // The default pause returns at once, so a test with a one-second delay between attempts still
    // runs without waiting.
    DirectoryCopier copier(updater::Pause pause = [](std::chrono::milliseconds) {})
    {
        return DirectoryCopier(out, "updater", std::move(pause));
    }

    // Must stay ahead of source and target: members initialise in declaration order, and both are
    // built from its root.
    ScratchSpace scratch;
    fs::path source = scratch.root() / "unpacked";
    fs::path target = scratch.root() / "install";
    std::ostringstream out;
};

TEST_F(DirectoryCopierTest, CopiesTreeAndLeavesOutInstallerAtAnyDepth)
{
    writeFile(source / "vornic_notes", "new program", 0755);
    writeFile(source / "data" / "libapp.so", "new app");
    writeFile(source / "assets" / "icons" / "app_icon.ico", "icon");
    writeFile(source / "assets" / "updater" / "updater", "new installer", 0755);
    // This one has no counterpart in the target, so its absence from the tree below shows that it
    // was skipped. The nested one shows that an installed copy is not overwritten.
    writeFile(source / "updater", "new installer", 0755);
    writeFile(target / "vornic_notes", "old program", 0755);
    writeFile(target / "assets" / "updater" / "updater", "installed installer", 0755);
    writeFile(target / "user.ini", "kept");

    ASSERT_TRUE(copier().copyDir(source, target));

    EXPECT_EQ(treeOf(target),
        (std::set<std::string>{"vornic_notes", "data/", "data/libapp.so", "assets/", "assets/icons/",
            "assets/icons/app_icon.ico", "assets/updater/", "assets/updater/updater", "user.ini"}));
    EXPECT_EQ(readFile(target / "vornic_notes"), "new program");
    EXPECT_EQ(readFile(target / "data" / "libapp.so"), "new app");
    EXPECT_EQ(readFile(target / "assets" / "updater" / "updater"), "installed installer");
    EXPECT_EQ(readFile(target / "user.ini"), "kept");
}

TEST_F(DirectoryCopierTest, KeepsPermissionBitsOfEachFile)
{
    const std::vector<std::pair<std::string, mode_t>> files{{"program", 0755}, {"script.sh", 0700},
        {"data.txt", 0644}, {"secret.txt", 0600}, {"readonly.txt", 0444}};
    for (const auto& [name, mode] : files) {
        writeFile(source / name, name, mode);
        // 0640 equals none of the modes above, so a copy that kept the old file's mode would fail
        // for each file.
        writeFile(target / name, "old", 0640);
    }

    ASSERT_TRUE(copier().copyDir(source, target));

    for (const auto& [name, mode] : files) {
        EXPECT_EQ(permissionsOf(target / name), mode) << name;
        EXPECT_EQ(readFile(target / name), name);
    }
}

TEST_F(DirectoryCopierTest, ReplacesTargetWholeSoAReaderNeverSeesHalfAFile)
{
    const std::string oldContent(200'000, 'o');
    writeFile(source / "libapp.so", std::string(300'000, 'n'));
    writeFile(target / "libapp.so", oldContent);
    const int reader = ::open((target / "libapp.so").c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(copier().copyDir(source, target));

    // The reader that opened the old file still reads all of it; the path now gives all of the new one.
    std::string seen(oldContent.size() + 1, '\0');
    // Asking for 200,001 bytes makes a file longer than the old one show up as a size mismatch.
    // Had the copy written into the open file, 'n' would appear here instead of 'o'.
    const ssize_t read = ::pread(reader, seen.data(), seen.size(), 0);
    ::close(reader);
    // A failed read becomes an empty string, which fails the comparison, instead of a negative
    // count turning into a huge size.
    seen.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    EXPECT_EQ(seen, oldContent);
    EXPECT_EQ(readFile(target / "libapp.so"), std::string(300'000, 'n'));
    EXPECT_EQ(treeOf(target), (std::set<std::string>{"libapp.so"}));
}

TEST_F(DirectoryCopierTest, RetriesUntilTargetCanBeWritten)
{
    // Given a file whose place in the install folder is taken until the second pause
    writeFile(source / "a.txt", "a");
    writeFile(source / "z.txt", "z");
    writeFile(target / "z.txt" / "blocker", "in the way");
    std::vector<std::chrono::milliseconds> pauses;
    // Attempt 1 fails and the first pause only records its length; attempt 2 fails and the second
    // pause clears the path, so attempt 3 succeeds. Capturing by reference lets a copy of this
    // lambda still fill the vector checked below.
    auto pause = [&](std::chrono::milliseconds duration) {
        pauses.push_back(duration);
        if (pauses.size() == 2)
            fs::remove_all(target / "z.txt");
    };

    // When copying with five attempts one second apart
    const updater::Status result = copier(pause).copyDirWithRetry(source, target, 5, 1s);

    // Then the third attempt succeeds, after two announced retries and two one-second pauses
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(out.str(), "  Retry 2/5...\n  Retry 3/5...\n");
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{1s, 1s}));
    EXPECT_EQ(readFile(target / "z.txt"), "z");
    EXPECT_EQ(treeOf(target), (std::set<std::string>{"a.txt", "z.txt"}));
}

TEST_F(DirectoryCopierTest, GivesUpAfterLastAttemptKeepingWhatWasCopied)
{
    writeFile(source / "a.txt", "a");
    writeFile(source / "z.txt", "z");
    writeFile(target / "z.txt" / "blocker", "in the way");

    const updater::Status result = copier().copyDirWithRetry(source, target, 3, 1s);

    ASSERT_FALSE(result);
    // The message counts all 3 attempts, while the output announces only the 2 that follow the
    // first. The paths after "rename " are not compared, only the system's reason at the end.
    const std::string expectedStart
        = "after 3 retries: copy z.txt -> " + (target / "z.txt").string() + ": rename ";
    EXPECT_TRUE(result.error().message.starts_with(expectedStart)) << result.error().message;
    EXPECT_TRUE(result.error().message.ends_with(": Is a directory")) << result.error().message;
    EXPECT_EQ(out.str(), "  Retry 2/3...\n  Retry 3/3...\n");
    // The failure on z.txt does not undo a.txt: copyDirWithRetry restores nothing by itself.
    EXPECT_EQ(readFile(target / "a.txt"), "a");
    EXPECT_EQ(treeOf(target), (std::set<std::string>{"a.txt", "z.txt/", "z.txt/blocker"}));
}

TEST_F(DirectoryCopierTest, FolderBlockedByFileIsReported)
{
    writeFile(source / "data" / "libapp.so", "app");
    writeFile(target / "data", "a file where a folder belongs");

    const updater::Status result = copier().copyDir(source, target);

    ASSERT_FALSE(result);
    // Only the start is fixed; the reason that the system gives after the colon is left open.
    EXPECT_TRUE(result.error().message.starts_with("create dir " + (target / "data").string() + ": "))
        << result.error().message;
}

TEST_F(DirectoryCopierTest, MissingSourceIsReported)
{
    // Nothing has been written under source, so the folder does not exist.
    const updater::Status result = copier().copyDir(source, target);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "read source dir: No such file or directory");
}

} // namespace
