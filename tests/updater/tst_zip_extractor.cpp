/*
 * Builds small archives in a scratch folder, runs ZipExtractor on them and compares what comes
 * back: the status, the extraction folder, the tree in it and the text written to the stream. Two
 * tables drive parameterized tests, one of entries that must be skipped with a warning and one of
 * layouts whose single top folder must vanish. The fixture tests after them cover permissions, the
 * entry limit, failing archives and flattenDir called directly. Each test has its own
 * ScratchSpace, which also supplies the system temp folder where extraction folders are expected,
 * so checks can list everything below its root.
 */
#include "scratch_space.h"
#include "test_archive.h"
#include "zip_extractor.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using updater::Extraction;
using updater::ZipExtractor;

namespace {

// "{root}" in a name stands for the test's scratch folder, known only while the test runs.
std::string withRoot(std::string text, const fs::path& root)
{
    const std::string placeholder = "{root}";
    // Only the first placeholder is replaced and a text without one comes back unchanged, so any
    // name or target can pass through here.
    if (const std::size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), root.string());
    return text;
}

// One archive and the names that must be warned about. Names, link targets and warnings may hold
// "{root}".
struct MaliciousCase {
    // Ends the test's name in GoogleTest, so it must be unique in the table and made of letters
    // and digits.
    std::string label;
    std::vector<std::pair<std::string, std::string>> files; // name, content
    std::vector<std::pair<std::string, std::string>> symlinks; // name, target
    std::vector<std::string> folders;
    // In the order of the expected warnings, since the whole output is compared as one string.
    std::vector<std::string> warned;
};

// GoogleTest finds this by argument-dependent lookup and shows the label when a case fails,
// instead of the struct's raw bytes.
void PrintTo(const MaliciousCase& c, std::ostream* os)
{
    *os << c.label;
}

class MaliciousArchiveTest : public ::testing::TestWithParam<MaliciousCase> {
protected:
    ScratchSpace scratch;
};

TEST_P(MaliciousArchiveTest, SkipsUnsafeEntriesAndWritesNothingOutside)
{
    // Given an archive that mixes unsafe entries with one harmless file
    const MaliciousCase& c = GetParam();
    TestArchive archive;
    // Links are added before files, so that in WriteThroughLink the link comes ahead of the file
    // whose name leads through it.
    for (const auto& [name, target] : c.symlinks)
        archive.symlink(withRoot(name, scratch.root()), withRoot(target, scratch.root()));
    for (const std::string& name : c.folders)
        archive.folder(withRoot(name, scratch.root()));
    for (const auto& [name, content] : c.files)
        archive.file(withRoot(name, scratch.root()), content);
    // Added last, so finding it extracted shows that a skipped entry does not end the extraction.
    archive.file("good.txt", "good");
    const fs::path zip = scratch.root() / "package.zip";
    archive.writeTo(zip);

    // When it is extracted
    std::ostringstream out;
    const Extraction extraction = ZipExtractor(out).extractZip(zip);

    // Then each unsafe entry is reported and skipped, the rest is extracted, and nothing lands outside
    ASSERT_TRUE(extraction.status) << extraction.status.error().message;
    std::string expected;
    for (const std::string& name : c.warned)
        expected += "WARNING: skipping potentially unsafe path: " + withRoot(name, scratch.root()) + "\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(readFile(extraction.folder / "good.txt"), "good");
    const std::string inside = extraction.folder.lexically_relative(scratch.root()).string();
    std::set<std::string> outside;
    for (const std::string& path : treeOf(scratch.root())) {
        // The slash matters: without it a sibling folder whose name merely begins like the
        // extraction folder's would count as inside.
        if (!path.starts_with(inside + "/"))
            outside.insert(path);
    }
    // The archive and the temp folder were there anyway. An escaping "../evil.txt" would show up
    // as "tmp/evil.txt", and "../../evil.txt" as "evil.txt".
    EXPECT_EQ(outside, (std::set<std::string>{"package.zip", "tmp/"}));
    // The iterator does not follow links to folders, so a link that was unpacked would appear here
    // as an entry itself.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(extraction.folder))
        EXPECT_FALSE(entry.is_symlink()) << entry.path();
}

// ClimbThatStaysInside would land in the extraction folder, yet it is refused, because any ".."
// part is enough. WriteThroughLink expects a warning for the link alone: once that is skipped,
// "link/evil.txt" is an ordinary file in an ordinary folder named link.
INSTANTIATE_TEST_SUITE_P(Entries, MaliciousArchiveTest,
    ::testing::Values(MaliciousCase{"ParentFolder", {{"../evil.txt", "x"}}, {}, {}, {"../evil.txt"}},
        MaliciousCase{"TwoLevelsUp", {{"../../evil.txt", "x"}}, {}, {}, {"../../evil.txt"}},
        MaliciousCase{"ClimbAfterDescent", {{"sub/../../evil.txt", "x"}}, {}, {}, {"sub/../../evil.txt"}},
        MaliciousCase{"ClimbThatStaysInside", {{"sub/../inside.txt", "x"}}, {}, {}, {"sub/../inside.txt"}},
        MaliciousCase{"SiblingWithSamePrefix", {{"../vornic_update_x/evil.txt", "x"}}, {}, {},
            {"../vornic_update_x/evil.txt"}},
        MaliciousCase{"AbsoluteName", {{"{root}/evil.txt", "x"}}, {}, {}, {"{root}/evil.txt"}},
        MaliciousCase{"FolderOutside", {}, {}, {"../evil_folder/"}, {"../evil_folder/"}},
        MaliciousCase{"LinkToOutside", {}, {{"link", "{root}"}}, {}, {"link"}},
        MaliciousCase{"WriteThroughLink", {{"link/evil.txt", "x"}}, {{"link", "{root}"}}, {}, {"link"}},
        MaliciousCase{"RelativeLinkUp", {}, {{"up", "../.."}}, {}, {"up"}}),
    [](const ::testing::TestParamInfo<MaliciousCase>& info) { return info.param.label; });

struct FlattenCase {
    std::string label;
    std::vector<std::string> entries; // names ending in "/" are folder entries
    // The whole tree relative to the extraction folder, with folders ending in "/".
    std::set<std::string> expected;
};

void PrintTo(const FlattenCase& c, std::ostream* os)
{
    *os << c.label;
}

class FlattenTest : public ::testing::TestWithParam<FlattenCase> {
protected:
    ScratchSpace scratch;
};

TEST_P(FlattenTest, InstallsSingleTopFolderWithoutIt)
{
    TestArchive archive;
    for (const std::string& name : GetParam().entries) {
        if (name.ends_with('/'))
            archive.folder(name);
        else
            archive.file(name, name);
    }
    const fs::path zip = scratch.root() / "package.zip";
    archive.writeTo(zip);

    std::ostringstream out;
    const Extraction extraction = ZipExtractor(out).extractZip(zip);

    ASSERT_TRUE(extraction.status) << extraction.status.error().message;
    // Comparing the full tree also catches a leftover top folder or a helper folder used while
    // moving entries.
    EXPECT_EQ(treeOf(extraction.folder), GetParam().expected);
    EXPECT_EQ(out.str(), "");
}

// "pkg/a.txt" becomes "a.txt" only while pkg stands alone at the top; a second folder or a file
// beside it keeps the layout as it is. "__MACOSX" and ".DS_Store" do not count as company, but
// they stay in the result. In the last case the inner pkg takes the place of the outer one, so
// "pkg/pkg/a.txt" ends as "pkg/a.txt" and the two must not collide on the way.
INSTANTIATE_TEST_SUITE_P(Layouts, FlattenTest,
    ::testing::Values(
        FlattenCase{"OneTopFolder", {"pkg/a.txt", "pkg/sub/b.txt"}, {"a.txt", "sub/", "sub/b.txt"}},
        FlattenCase{
            "OneTopFolderWithFolderEntries", {"pkg/", "pkg/sub/", "pkg/sub/b.txt"}, {"sub/", "sub/b.txt"}},
        FlattenCase{"TopFolderBesideMacMetadata", {"pkg/a.txt", "__MACOSX/pkg/._a.txt", ".DS_Store"},
            {"a.txt", "__MACOSX/", "__MACOSX/pkg/", "__MACOSX/pkg/._a.txt", ".DS_Store"}},
        FlattenCase{"TwoTopFolders", {"p1/a.txt", "p2/b.txt"}, {"p1/", "p1/a.txt", "p2/", "p2/b.txt"}},
        FlattenCase{"TopFolderAndFile", {"pkg/a.txt", "readme.txt"}, {"pkg/", "pkg/a.txt", "readme.txt"}},
        FlattenCase{"SingleFile", {"a.txt"}, {"a.txt"}},
        FlattenCase{
            "TopFolderHoldingItsOwnName", {"pkg/pkg/a.txt", "pkg/b.txt"}, {"pkg/", "pkg/a.txt", "b.txt"}}),
    [](const ::testing::TestParamInfo<FlattenCase>& info) { return info.param.label; });

class ZipExtractorTest : public ::testing::Test {
protected:
    ScratchSpace scratch;
    // Uses scratch, so it must stay declared after it: members are initialized in declaration
    // order.
    fs::path zip = scratch.root() / "package.zip";
    std::ostringstream out;
};

TEST_F(ZipExtractorTest, MakesFreshFolderInSystemTemp)
{
    TestArchive().file("a.txt", "alpha").writeTo(zip);

    const Extraction first = ZipExtractor(out).extractZip(zip);
    // The same archive again must get a folder of its own, not reuse the first.
    const Extraction second = ZipExtractor(out).extractZip(zip);

    ASSERT_TRUE(first.status);
    ASSERT_TRUE(second.status);
    EXPECT_EQ(first.folder.parent_path(), scratch.systemTemp());
    EXPECT_TRUE(first.folder.filename().string().starts_with("vornic_update_"));
    EXPECT_NE(first.folder, second.folder);
    EXPECT_EQ(readFile(first.folder / "a.txt"), "alpha");
}

TEST_F(ZipExtractorTest, KeepsRecordedPermissionsLessUmask)
{
    // Everything lies under pkg, which is dropped as the single top folder, so the checks below
    // look for the files without it.
    TestArchive()
        .file("pkg/vornic_notes", "program", 0755)
        .file("pkg/data.txt", "data", 0644)
        .file("pkg/private.txt", "private", 0600)
        .file("pkg/shared.txt", "shared", 0666)
        .file("pkg/setuid_tool", "tool", 04755)
        .fileWithoutPermissions("pkg/from_windows.txt")
        .writeTo(zip);

    const Extraction extraction = ZipExtractor(out).extractZip(zip);

    ASSERT_TRUE(extraction.status) << extraction.status.error().message;
    EXPECT_EQ(permissionsOf(extraction.folder / "vornic_notes"), 0755u);
    EXPECT_EQ(permissionsOf(extraction.folder / "data.txt"), 0644u);
    EXPECT_EQ(permissionsOf(extraction.folder / "private.txt"), 0600u);
    // The expected values assume a umask of 022: 0666 loses the write bits of group and others and
    // becomes 0644, while 0755 and 0600 have nothing to lose.
    EXPECT_EQ(permissionsOf(extraction.folder / "shared.txt"), 0644u);
    // The setuid bit of 04755 must not survive; only the ordinary permission bits do.
    EXPECT_EQ(permissionsOf(extraction.folder / "setuid_tool"), 0755u);
    EXPECT_EQ(permissionsOf(extraction.folder / "from_windows.txt"), 0644u);
}

TEST_F(ZipExtractorTest, MissingArchiveFailsBeforeMakingFolder)
{
    const Extraction extraction = ZipExtractor(out).extractZip(scratch.root() / "missing.zip");

    ASSERT_FALSE(extraction.status);
    EXPECT_EQ(extraction.status.error().message, "open zip: No such file");
    EXPECT_TRUE(extraction.folder.empty());
    // An empty path in the result does not prove that no folder was made, so the temp folder is
    // searched as well.
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
}

TEST_F(ZipExtractorTest, ArchiveOfMoreEntriesThanAllowedFailsBeforeMakingFolder)
{
    // Given a package of four entries, and an extractor that takes three at most
    TestArchive archive;
    // No content is given, so the files get the default of TestArchive, which the last check reads
    // back as "content".
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        archive.file(name);
    archive.writeTo(zip);

    // When it is extracted, it is refused whole: no folder, no file, no name read
    const Extraction refused = ZipExtractor(out, updater::systemFreeSpace, 3).extractZip(zip);
    ASSERT_FALSE(refused.status);
    EXPECT_EQ(refused.status.error().message, "the archive holds 4 entries, more than the 3 an update may have");
    EXPECT_TRUE(refused.folder.empty());
    EXPECT_TRUE(extractionFoldersIn(scratch.systemTemp()).empty());
    EXPECT_EQ(out.str(), "");

    // And at the bound it is unpacked
    const Extraction taken = ZipExtractor(out, updater::systemFreeSpace, 4).extractZip(zip);
    ASSERT_TRUE(taken.status) << taken.status.error().message;
    EXPECT_EQ(readFile(taken.folder / "d.txt"), "content");
}

TEST_F(ZipExtractorTest, DamagedArchiveFails)
{
    // The end record of a zip archive takes at least 22 bytes, so a shorter text could be refused
    // for its length alone.
    writeFile(zip, "this is not a zip archive, only text that is long enough to be looked at");

    const Extraction extraction = ZipExtractor(out).extractZip(zip);

    ASSERT_FALSE(extraction.status);
    EXPECT_EQ(extraction.status.error().message, "open zip: Not a zip archive");
}

TEST_F(ZipExtractorTest, EntryUnderAFileFailsAndKeepsPartialFolder)
{
    // "a" is unpacked as a file first, so the folder "a" that "a/b.txt" needs cannot be made.
    TestArchive().file("a", "file").file("a/b.txt", "below a file").writeTo(zip);

    const Extraction extraction = ZipExtractor(out).extractZip(zip);

    ASSERT_FALSE(extraction.status);
    // Only the start is compared; the reason that follows is left open.
    EXPECT_TRUE(extraction.status.error().message.starts_with("create dir for a/b.txt: "))
        << extraction.status.error().message;
    // The result names the folder even though the extraction failed, and what was unpacked before
    // the error is still in it.
    EXPECT_EQ(readFile(extraction.folder / "a"), "file");
}

TEST_F(ZipExtractorTest, FlattenDirReplacesSameNamedEntries)
{
    const fs::path source = scratch.root() / "source";
    const fs::path destination = scratch.root() / "destination";
    writeFile(source / "a.txt", "new a");
    writeFile(source / "sub" / "b.txt", "new b");
    writeFile(destination / "sub" / "old.txt", "old");
    writeFile(destination / "keep.txt", "keep");

    ASSERT_TRUE(ZipExtractor::flattenDir(source, destination));

    // The folder sub is replaced as a whole, not merged, so "old.txt" is gone; "keep.txt" has no
    // counterpart in the source and stays.
    EXPECT_EQ(treeOf(destination), (std::set<std::string>{"a.txt", "keep.txt", "sub/", "sub/b.txt"}));
    EXPECT_EQ(readFile(destination / "a.txt"), "new a");
    // The entries are moved, not copied.
    EXPECT_TRUE(treeOf(source).empty());
}

} // namespace
