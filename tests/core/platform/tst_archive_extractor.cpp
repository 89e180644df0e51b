/*
 * Builds small zip archives in memory, unpacks them through ArchiveExtractor::extract and checks
 * the result along with what is left on disk. The extract() helper writes the bytes to archive.zip
 * beside the target folder, then hands that path to the extractor, so a test needs the scratch
 * folders that init() makes. Refusals are judged by their message and by the files that remain
 * below "target" and "outside". Most messages are compared in full, so rewording one in the
 * extractor means changing it here too.
 */
#include "core/platform/archive_extractor.h"
#include "support/test_main.h"
#include "support/test_zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One MiB, which the expected messages print as "1.0 MB". The archive sizes below are chosen
// around it.
constexpr quint64 kExtractorTestLimit = 1024 * 1024;

// Folds both outcomes into one string, so a failed QCOMPARE prints the extractor's own message.
// The marker for success also serves as an expected value in theEntriesAreCountedFirst_data().
QString failureOf(const std::expected<void, QString> &result)
{
    return result ? QStringLiteral("<unpacked>") : result.error();
}

// Gives paths relative to the folder, with directories listed as entries of their own. Symbolic
// links are listed but not entered, because FollowSymlinks is not set.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden and System are asked for so that dot files and dangling links show up too; without
    // them a stray entry could go unnoticed by the emptiness checks.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, and the lists are compared element by element.
    files.sort();
    return files;
}

} // namespace

// Hostile archives against the in-process unpacking of the AI tool client: a scratch folder holds the
// target folder ("target") beside a folder it must never reach ("outside").
class TestArchiveExtractor : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning a new folder destroys the previous QTemporaryDir, which deletes its contents,
        // so no test sees the files or links of an earlier one.
        m_scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(m_scratch->path()).mkpath(QStringLiteral("target")));
        QVERIFY(QDir(m_scratch->path()).mkpath(QStringLiteral("outside")));
    }

    void aGoodArchiveKeepsItsFoldersAndModes()
    {
        // "lib/deep" has no entry of its own, so the extractor has to create it from the path of
        // data.txt. The mode 04755 is setuid plus 0755.
        const QByteArray zip = TestZip()
                                   .file("vornic-mcp", "#!/bin/sh\n", S_IFREG | 04755)
                                   .folder("lib/")
                                   .file("lib/deep/data.txt", "data")
                                   .bytes();

        QVERIFY(extract(zip).has_value());

        QCOMPARE(filesBelow(target()), (QStringList{"lib", "lib/deep", "lib/deep/data.txt", "vornic-mcp"}));
        QCOMPARE(readAll(target() + "/lib/deep/data.txt"), QByteArray("data"));
        // The keyword struct is required because the function stat hides the type of the same
        // name. The empty braces zero the fields.
        struct stat info
        {
        };
        // The mask 07777 keeps setuid, setgid and sticky beside the nine permission bits, so a
        // file left at 04755 would fail the comparison with 0755.
        QCOMPARE(::stat(QFile::encodeName(target() + "/vornic-mcp").constData(), &info), 0);
        // The execute bits stay; setuid never comes along.
        QCOMPARE(info.st_mode & 07777, mode_t(0755));
    }

    void hostileArchivesAreRefusedBeforeTheirBytesLand_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("reason");
        // What may remain in the target folder after the refusal. It is empty where the archive is
        // refused up front, and names the file where the fault shows only while its content is
        // being unpacked.
        QTest::addColumn<QStringList>("left");
        // The first entry claims 1,000 bytes and holds a megabyte: nothing past the thousand is written.
        QTest::newRow("entry holds more than it declares")
            << TestZip().file("big.bin", QByteArray(1024 * 1024, '\0')).declaring(1000).bytes()
            << "压缩包条目 big.bin 的内容多于它声明的大小" << QStringList{"big.bin"};
        // Each file fits the limit alone, but 600 + 600 = 1200 KiB exceeds 1024 KiB. The empty
        // list requires the sum to be checked before a.bin is written.
        QTest::newRow("declared sizes above the limit") << TestZip()
                                                               .file("a.bin", QByteArray(600 * 1024, 'a'))
                                                               .file("b.bin", QByteArray(600 * 1024, 'b'))
                                                               .bytes()
                                                        << "压缩包解压后超过 1.0 MB 的上限" << QStringList{};
        // A few bytes that declare 3 GiB: refused before anything is written.
        QTest::newRow("three gibibytes declared")
            << TestZip().file("huge.bin", "small").declaring(3u << 30).bytes()
            << "压缩包解压后超过 1.0 MB 的上限" << QStringList{};
        // A checksum can be judged only once the content has been read, so the file is already
        // there when the archive is refused.
        QTest::newRow("wrong CRC") << TestZip().file("vornic-mcp", "#!/bin/sh\n").withWrongCrc().bytes()
                                   << "压缩包已损坏：vornic-mcp" << QStringList{"vornic-mcp"};
        // Resolved from "target", this path would land in the sibling folder "outside".
        QTest::newRow("climbs") << TestZip().file("../outside/x", "x").bytes()
                                << "压缩包含有不安全的条目：../outside/x" << QStringList{};
        // The message names the link itself and not "sub/x": the link entry is enough for a
        // refusal.
        QTest::newRow("link") << TestZip().link("sub", "../outside").file("sub/x", "x").bytes()
                              << "压缩包含有不安全的条目：sub" << QStringList{};
    }

    void hostileArchivesAreRefusedBeforeTheirBytesLand()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, reason);
        QFETCH(QStringList, left);

        const auto extracted = extract(zip);

        QCOMPARE(failureOf(extracted), reason);
        QCOMPARE(filesBelow(target()), left);
        // 1000 is the size declared for big.bin, whose real content is 1,048,576 bytes. The script
        // in the CRC row has just 10 bytes and passes easily.
        for (const QString &file : left)
            QVERIFY(QFileInfo(target() + '/' + file).size() <= 1000);
        QVERIFY(filesBelow(outside()).isEmpty());
    }

    // An archive of more entries than the limit is refused before anything is written, whatever its
    // entries hold; one of exactly the limit is unpacked.
    void theEntriesAreCountedFirst_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("reason");
        QTest::newRow("at the limit") << 50 << QStringLiteral("<unpacked>");
        QTest::newRow("one over") << 51 << QStringLiteral("压缩包条目过多：51 个，上限 50 个");
    }

    void theEntriesAreCountedFirst()
    {
        QFETCH(int, entries);
        QFETCH(QString, reason);
        TestZip zip;
        for (int index = 0; index < entries; ++index)
            zip.file("f" + QByteArray::number(index), "x");
        // Fifty-one files of one byte stay far below the byte limit, and no free-space function is
        // given, so the entry count alone can cause the refusal.
        ArchiveExtractor::Limits limits{kExtractorTestLimit, {}};
        limits.maxEntries = 50;

        const auto extracted = extract(zip.bytes(), limits);

        QCOMPARE(failureOf(extracted), reason);
        // The names f0, f1 and so on are distinct and lie directly in the target, so a success
        // leaves exactly one file per entry.
        QCOMPARE(filesBelow(target()).size(), extracted ? entries : 0);
    }

    void theFreeSpaceIsCheckedFirst()
    {
        const QByteArray zip = TestZip().file("a.bin", QByteArray(3 * 1024 * 1024, 'a')).bytes();
        QString askedAbout;
        // The byte limit is 64 MiB, so the 3 MiB file passes it and the refusal has to come from
        // the callback, which reports 1 MiB free. The lambda also records which folder it was
        // asked about.
        const ArchiveExtractor::Limits limits{64 * kExtractorTestLimit, [&askedAbout](const QString &folder) {
                                                  askedAbout = folder;
                                                  return std::optional<quint64>(kExtractorTestLimit);
                                              }};

        const auto extracted = extract(zip, limits);

        QCOMPARE(failureOf(extracted), QStringLiteral("磁盘空间不足：解压需要 3.0 MB，只剩 1.0 MB"));
        QCOMPARE(askedAbout, target());
        QVERIFY(filesBelow(target()).isEmpty());
    }

    // `sub` in the folder already points outside: the entry "sub/inner.txt" must not go through it.
    void aLinkAlreadyInTheFolderIsNeverFollowed_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("below the link") << QByteArray("sub/inner.txt");
        QTest::newRow("two folders below") << QByteArray("sub/deeper/inner.txt");
        // A link to a directory can pass for a folder that already exists, so this row covers the
        // folder entry itself as well as a file below it.
        QTest::newRow("the link as a folder entry") << QByteArray("sub/");
    }

    void aLinkAlreadyInTheFolderIsNeverFollowed()
    {
        QFETCH(QByteArray, entry);
        // Creates target/sub as a link to the outside folder; the first argument is what the link
        // points to.
        QVERIFY(QFile::link(outside(), target() + "/sub"));
        TestZip zip;
        if (entry.endsWith('/'))
            zip.folder(entry).file(entry + "inner.txt", "x");
        else
            zip.file(entry, "x");

        const auto extracted = extract(zip.bytes());

        QVERIFY(!extracted.has_value());
        // Just the start of the message is compared; it names "sub", the link, even for the entry
        // two folders down.
        QVERIFY(extracted.error().startsWith(QStringLiteral("无法创建目录 sub")));
        QVERIFY(filesBelow(outside()).isEmpty());
    }

    void aLinkAtAFilesPlaceIsReplacedNotFollowed()
    {
        // The link dangles, since outside/victim does not exist. Writing through it would create
        // that file, which the last check would find.
        QVERIFY(QFile::link(outside() + "/victim", target() + "/vornic-mcp"));

        QVERIFY(extract(TestZip().file("vornic-mcp", "new").bytes()).has_value());

        QVERIFY(!QFileInfo(target() + "/vornic-mcp").isSymLink());
        QCOMPARE(readAll(target() + "/vornic-mcp"), QByteArray("new"));
        QVERIFY(filesBelow(outside()).isEmpty());
    }

private:
    QString target() const { return m_scratch->filePath(QStringLiteral("target")); }
    QString outside() const { return m_scratch->filePath(QStringLiteral("outside")); }

    // Without explicit limits a test gets the 1 MiB byte limit and an empty free-space function. A
    // failure to write the archive comes back as an error with its own text, so it cannot be
    // mistaken for a refusal by the extractor.
    std::expected<void, QString> extract(const QByteArray &zip,
                                         const ArchiveExtractor::Limits &limits = {kExtractorTestLimit, {}})
    {
        const QString path = m_scratch->filePath(QStringLiteral("archive.zip"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
            return std::unexpected(QStringLiteral("test archive not written"));
        // Closing flushes QFile's buffer; the extractor opens the archive by its path and must
        // find all the bytes there.
        file.close();
        return ArchiveExtractor::extract(path, target(), limits);
    }

    // A file that cannot be opened reads as empty, so compare the result with non-empty content,
    // as the callers do.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_scratch;
};

VORNIC_TEST_GUILESS_MAIN(TestArchiveExtractor)
#include "tst_archive_extractor.moc"
