/*
 * Drives the settings card that switches the MCP client on and off, from the click through
 * download, checksum, unpacking and trial run to the written configuration file. Before a test, a
 * fake HTTP server gets a small zip holding a shell script as the client, and its address and
 * SHA-256 are published through the cached remote configuration. A test then changes the archive,
 * limits, sign-in or folder contents, opens the card and clicks its switch. Results arrive
 * asynchronously, so tests wait for a floating note, a stored preference or a file, and then
 * inspect the disk. Preferences, limits and published configuration outlive the card, so they must
 * be set before the click that uses them.
 */
#include "shared/widgets/floating_note.h"
#include "core/config/app_config.h"
#include "core/services/wp_config_service.h"
#include "features/settings/mcp_client_install.h"
#include "features/settings/mcp_client_setup.h"
#include "features/settings/mcp_setup_card.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/toggle_switch.h"
#include "support/blocked_folder.h"
#include "support/fake_journal_server.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/streaming_server.h"
#include "support/test_main.h"
#include "support/test_zip.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// One path serves for the reply, the published address and the request counts, so a count of
// requests to it is the number of downloads.
const QString kArchive = QStringLiteral("/mcp/vornic-mcp.zip");

// Stands for the client program: it prints a version and ends with the given code. client(3) still
// prints 1.2.0 but exits 3, so printing a version is not enough to pass the check.
QByteArray client(int exitCode)
{
    return "#!/bin/sh\necho 1.2.0\nexit " + QByteArray::number(exitCode) + "\n";
}

// The mode goes into the zip entry because the unpacked program has to be executable: 0755 is what
// gives the installed file its owner's execute bit.
QByteArray clientZip(int exitCode = 0)
{
    return TestZip().file("vornic-mcp", client(exitCode), S_IFREG | 0755).bytes();
}

// The checksum is published as lower-case hexadecimal text.
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every file and folder below `folder`, with the contents of the files.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    // A QMap keeps its keys sorted, so two trees compare equal whatever order the file system
    // lists them in, and keys() can be held against a fixed list.
    QMap<QString, QByteArray> tree;
    // Hidden entries count too: the configuration and the installation mark both begin with a dot.
    // Without FollowSymlinks, the iterator does not descend into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Folders get a placeholder as their contents, so an empty folder that appears or vanishes
        // also changes the result.
        tree.insert(QDir(folder).relativeFilePath(path),
                    it.fileInfo().isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                             : QByteArray("<folder>"));
    }
    return tree;
}

// The staging folders beside the client's folder (an installation in progress, or a leftover).
QStringList stagingFolders()
{
    const QDir parent = QFileInfo(McpClientSetup::folder()).dir();
    // The name begins with a dot, so the listing would be empty without QDir::Hidden.
    return parent.entryList({QStringLiteral(".vornic-mcp.staging-*")}, QDir::Dirs | QDir::Hidden);
}

// Gives the bytes of the archive that have reached the disk so far. It is 0 both before a staging
// folder exists and before the file in it does, so it can be polled from the moment of the click.
qint64 stagedArchiveSize()
{
    const QStringList staging = stagingFolders();
    if (staging.isEmpty())
        return 0;
    const QDir parent = QFileInfo(McpClientSetup::folder()).dir();
    return QFileInfo(parent.filePath(staging.first() + QStringLiteral("/vornic-mcp.zip"))).size();
}

// Collects the notes of all windows, because findChildren searches the whole tree below a
// top-level widget. Several notes may be present at once, so tests look for one text among them
// and don't expect a single note.
QStringList notes()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (FloatingNote *note : top->findChildren<FloatingNote *>())
            texts << note->text();
    }
    return texts;
}

// An absent file reads as empty bytes, so a comparison with expected contents also fails when the
// file was never written.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test runs with fresh storage, a signed-in user, and a server offering a client that works;
// a test states only how it departs from that. The card exists only after open(), so whatever it
// should find at its start is prepared before that call.
class TestMcpSetupCard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        // Setting up needs a sign-in, and this token is also the one expected in the written
        // configuration.
        await(StorageUtils::saveToken(loginToken(QStringLiteral("tok-123"))));
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_server->listen());
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = QStringLiteral("https://journal.example.cn");
        AppConfig::setCurrent(config);
        // Must follow listen(), because the published address contains the server's own URL.
        useArchive(clientZip());
    }

    void cleanup()
    {
        // The window goes first and takes the card with it, so a download still running ends while
        // its server and the storage are there.
        m_window.reset();
        m_server.reset();
        m_streaming.reset();
        m_storage.reset();
        // The limits are static and would carry over into the next test, so the defaults are put
        // back.
        McpClientInstall::setLimits({});
    }

    void theConfigurationTextIsExact()
    {
        // The whole text is compared byte for byte, including the indentation and the absence of a
        // final newline. The token t"1 holds a quote to show that values are escaped for JSON: it
        // must come out as t\"1.
        QCOMPARE(McpClientSetup::configText(QStringLiteral("/home/u/.vornic/vornic-mcp/vornic-mcp"),
                                            QStringLiteral("https://a.cn/api-trade"), QStringLiteral("t\"1")),
                 QByteArray("{\n"
                            "  \"mcpServers\": {\n"
                            "    \"vornic\": {\n"
                            "      \"command\": \"/home/u/.vornic/vornic-mcp/vornic-mcp\",\n"
                            "      \"args\": [],\n"
                            "      \"env\": {\n"
                            "        \"VORNIC_API_BASE\": \"https://a.cn/api-trade\",\n"
                            "        \"VORNIC_TOKEN\": \"t\\\"1\"\n"
                            "      }\n"
                            "    }\n"
                            "  }\n"
                            "}"));
    }

    void switchingOnDownloadsChecksAndWritesTheConfiguration()
    {
        open();
        // The card starts collapsed here, the one test that opens it by its header. The others
        // pass true to open(), since the switch can be clicked only while it is visible.
        QVERIFY(!m_card->findChild<QWidget *>("mcpSwitch")->isVisible());
        QTest::mouseClick(m_card->findChild<QPushButton *>("mcpHeader"), Qt::LeftButton);
        QVERIFY(StorageUtils::getMcpExpanded());

        clickSwitch();

        const QString config = McpClientSetup::configPath();
        // The note comes at the end of the set-up, so the checks below can read the files and
        // preferences without waiting.
        QTRY_VERIFY(notes().contains(QStringLiteral("AI 分析已就绪（1.2.0），配置已生成")));
        QCOMPARE(readyText(), QStringLiteral("已就绪（1.2.0）· 配置：") + config);
        QCOMPARE(readAll(config),
                 McpClientSetup::configText(McpClientSetup::clientPath(), QStringLiteral("https://journal.example.cn/api-trade"),
                                            loginToken(QStringLiteral("tok-123"))));
        // 0x0077 covers Qt's permission bits for group and others. None may be set, because the
        // file holds the sign-in token.
        QCOMPARE(QFile::permissions(config) & 0x0077, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(config).testFlag(QFileDevice::ReadOwner));
        QVERIFY(QFile::permissions(McpClientSetup::clientPath()).testFlag(QFileDevice::ExeOwner));
        QVERIFY(McpClientSetup::isInstalled());
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QStringLiteral("1.2.0"));
        QCOMPARE(StorageUtils::getMcpConfigPath(), config);

        QTest::mouseClick(m_card->findChild<QPushButton *>("mcpCopyButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), readAll(config));

        clickSwitch();
        // Switching off removes the configuration, and the token in it, but keeps the program, so
        // switching on again needs no download.
        QTRY_VERIFY(!QFile::exists(config));
        QVERIFY(!StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QString());
        QCOMPARE(StorageUtils::getMcpConfigPath(), QString());
        QVERIFY(QFile::exists(McpClientSetup::clientPath()));

        // On again: the program is there, so only the check runs and the configuration is written anew.
        clickSwitch();
        QTRY_VERIFY(QFile::exists(config));
        // Still one request after two switch-ons: the second used the installed client.
        QCOMPARE(m_server->requestsTo("GET", kArchive).size(), 1);
    }

    void aSwitchThePreferenceFileDoesNotTakeSaysSo_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("note");
        // %1 is filled with the preference folder's path in the test, as it is known only once the
        // storage has started.
        QTest::newRow("switched on")
            << true << "AI 分析已就绪（1.2.0），但未能保存到本机：%1 不是文件夹。下次启动时需重新开启";
        QTest::newRow("switched off")
            << false << "AI 分析已关闭，但未能保存到本机：%1 不是文件夹。下次启动时仍显示为开启";
    }

    // Given a preference folder that has become a file, when the switch is flipped, then the card says
    // that the switch is not stored here and what the next start shows, instead of reporting success.
    void aSwitchThePreferenceFileDoesNotTakeSaysSo()
    {
        QFETCH(bool, on);
        QFETCH(QString, note);
        open(true);
        if (!on) {
            clickSwitch();
            QTRY_VERIFY(StorageUtils::getMcpEnabled());
            // Switched on in the file before its folder goes.
            QVERIFY(await(StorageUtils::preferences().written()));
        }
        const QString folder = QFileInfo(m_storage->preferencesFile()).absolutePath();
        // Blocked only after the card is open and, for the off case, after the first switch-on was
        // written, so that the flip under test is the write that fails.
        const BlockedFolder blocked(folder);
        QVERIFY(blocked.blocked());

        clickSwitch();

        QTRY_VERIFY(notes().contains(note.arg(folder)));
        // The preference keeps its earlier value after a failed write: a switch-on leaves it
        // false, a switch-off leaves it true. This is what the note says about the next start.
        QCOMPARE(StorageUtils::getMcpEnabled(), !on);
    }

    void aClientThatFailsItsCheckLeavesTheSwitchOff()
    {
        // The archive and its checksum are in order, so the refusal can come only from running the
        // client, which exits with 3.
        useArchive(clientZip(3));
        open(true);
        clickSwitch();

        QTRY_VERIFY(notes().contains(QStringLiteral("MCP 客户端不可用，请检查下载地址后重试")));
        QVERIFY(!m_card->findChild<ToggleSwitch *>("mcpSwitch")->isChecked());
        QVERIFY(!StorageUtils::getMcpEnabled());
        QVERIFY(!QFile::exists(McpClientSetup::configPath()));
    }

    void withoutASignInNothingIsDownloaded()
    {
        // init() has signed the user in, so the token has to be cleared before the click.
        await(StorageUtils::clearToken());
        open(true);
        clickSwitch();

        QTRY_VERIFY(notes().contains(QStringLiteral("请先登录沃尼手账后再开启 AI 分析")));
        QVERIFY(!m_card->findChild<ToggleSwitch *>("mcpSwitch")->isChecked());
        // The sign-in is checked before any request, not after the archive has been fetched.
        QVERIFY(m_server->requestsTo("GET", kArchive).isEmpty());
    }

    void unsafeArchiveEntriesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        // The three ways an entry could write outside the folder: a path that climbs, an absolute
        // path, and a symbolic link, which is recognised by its mode and not by its name.
        QTest::newRow("climbs") << QByteArray("../escaped") << int(S_IFREG | 0644);
        QTest::newRow("absolute") << QByteArray("/tmp/escaped") << int(S_IFREG | 0644);
        QTest::newRow("link") << QByteArray("vornic-link") << int(S_IFLNK | 0777);
    }

    void unsafeArchiveEntriesAreRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        // A working client follows the bad entry, so the archive is refused for that entry and not
        // for lacking a program.
        useArchive(
            TestZip().file(name, "x", mode_t(mode)).file("vornic-mcp", client(0), S_IFREG | 0755).bytes());
        open(true);
        clickSwitch();

        QTRY_VERIFY(std::ranges::any_of(notes(), [](const QString &note) {
            return note.startsWith(QStringLiteral("AI 分析开启失败：压缩包含有不安全的条目"));
        }));
        QVERIFY(!QFile::exists(McpClientSetup::clientPath()));
        QVERIFY(!QFile::exists(QDir(McpClientSetup::folder()).filePath(QStringLiteral("../escaped"))));
        QVERIFY(!StorageUtils::getMcpEnabled());
    }

    void aHomeWithShellCharactersIsUsedAsItIs()
    {
        // The quote, the semicolon and $(touch pwned) would each take effect if a path were pasted
        // into a shell command. Passed as plain arguments they are only characters of a folder
        // name.
        const QString home = qEnvironmentVariable("HOME") + QStringLiteral("/it's $(touch pwned); \"x\"");
        QVERIFY(QDir().mkpath(home));
        // Set before the card opens, so the client's folder is worked out from the new home.
        qputenv("HOME", QFile::encodeName(home));
        open(true);
        clickSwitch();

        QTRY_VERIFY(QFile::exists(McpClientSetup::configPath()));
        QVERIFY(McpClientSetup::configPath().startsWith(home));
        const QJsonObject server = QJsonDocument::fromJson(readAll(McpClientSetup::configPath()))
                                       .object()["mcpServers"].toObject()["vornic"].toObject();
        QCOMPARE(server["command"].toString(), home + QStringLiteral("/.vornic/vornic-mcp/vornic-mcp"));
        // A relative path, because an executed touch would have created the file in the working
        // directory.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void signingOutForgetsTheConfiguration()
    {
        open(true);
        clickSwitch();
        QTRY_VERIFY(StorageUtils::getMcpEnabled());

        // Called directly, without the card's switch: signing out has to clear the file and the
        // preferences by itself.
        await(McpClientSetup::forgetAtSignOut());

        QVERIFY(!QFile::exists(McpClientSetup::configPath()));
        QVERIFY(!StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QString());
        QCOMPARE(StorageUtils::getMcpConfigPath(), QString());
    }

    // The folder holds what an earlier tool left; an archive that is refused must leave all of it as it
    // was, with no partial file and no staging folder.
    void aRefusedArchiveLeavesThePreviousToolUntouched_data()
    {
        QTest::addColumn<QByteArray>("zip");
        // Zero leaves the limits as they are; another value is reported as the free space of the
        // disk.
        QTest::addColumn<quint64>("freeSpace");
        QTest::addColumn<QString>("reason");
        const QByteArray withClient = "vornic-mcp";
        // The entry declares 1,000 bytes but unpacks to 1,048,576, so unpacking has to count what
        // it writes and not rely on the header.
        QTest::newRow("entry holds more than it declares")
            << TestZip()
                   .file("lib/keep.txt", QByteArray(1024 * 1024, '\0'))
                   .declaring(1000)
                   .file(withClient, client(0), S_IFREG | 0755)
                   .bytes()
            << quint64(0) << "压缩包条目 lib/keep.txt 的内容多于它声明的大小";
        // 3u << 30 is 3,221,225,472, which fits an unsigned 32-bit size but not a signed one. The
        // entry really holds one byte, so only the declared total can trigger the refusal.
        QTest::newRow("three gibibytes declared") << TestZip()
                                                         .file(withClient, client(0), S_IFREG | 0755)
                                                         .file("lib/huge.bin", "x")
                                                         .declaring(3u << 30)
                                                         .bytes()
                                                  << quint64(0) << "压缩包解压后超过 1.0 GB 的上限";
        QTest::newRow("no room on the disk") << clientZip() << quint64(10) << "磁盘空间不足";
        // The client comes before the damaged entry, so the failure is met when part of the
        // archive may already be unpacked. That part must not reach the client's folder.
        QTest::newRow("wrong CRC") << TestZip()
                                          .file(withClient, client(0), S_IFREG | 0755)
                                          .file("lib/keep.txt", "new")
                                          .withWrongCrc()
                                          .bytes()
                                   << quint64(0) << "压缩包已损坏：lib/keep.txt";
        QTest::newRow("no client in it")
            << TestZip().file("lib/keep.txt", "new").bytes() << quint64(0) << "压缩包中没有 MCP 客户端程序";
    }

    void aRefusedArchiveLeavesThePreviousToolUntouched()
    {
        QFETCH(QByteArray, zip);
        QFETCH(quint64, freeSpace);
        QFETCH(QString, reason);
        if (freeSpace > 0)
            lowerLimits([freeSpace](McpClientInstall::Limits &limits) {
                // Replaces the question to the file system, so a full disk can be tested on any
                // machine.
                limits.unpacked.freeSpace = [freeSpace](const QString &) { return std::optional(freeSpace); };
            });
        QVERIFY(McpClientSetup::makeFolder().has_value());
        QVERIFY(QDir(McpClientSetup::folder()).mkpath(QStringLiteral("lib")));
        // The same name as an entry in the archives, with other contents: an overwrite would show
        // as well as an added or deleted file.
        writeFile(McpClientSetup::folder() + "/lib/keep.txt", "old");
        writeFile(McpClientSetup::folder() + "/old-tool.txt", "old");
        // Taken after the old files are written and before the card opens, so it is exactly what a
        // refused set-up has to leave.
        const QMap<QString, QByteArray> before = treeOf(McpClientSetup::folder());
        useArchive(zip);
        open(true);
        clickSwitch();

        QTRY_VERIFY(noteStartsWith(QStringLiteral("AI 分析开启失败：") + reason));
        QCOMPARE(treeOf(McpClientSetup::folder()), before);
        // Checked separately, because staging folders lie beside the client's folder and treeOf()
        // does not see them.
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(!StorageUtils::getMcpEnabled());
        QVERIFY(!m_card->findChild<ToggleSwitch *>("mcpSwitch")->isChecked());
    }

    // `sub` in the client's folder already points outside: the archive's "sub/inner.txt" must not be
    // written through it.
    void aLinkInTheFolderIsReplacedNotFollowed()
    {
        QTemporaryDir outside;
        QVERIFY(McpClientSetup::makeFolder().has_value());
        // QFile::link takes the target first: this makes `sub` a link to the outside folder.
        QVERIFY(QFile::link(outside.path(), McpClientSetup::folder() + "/sub"));
        useArchive(
            TestZip().file("sub/inner.txt", "inner").file("vornic-mcp", client(0), S_IFREG | 0755).bytes());
        open(true);
        clickSwitch();

        QTRY_VERIFY(StorageUtils::getMcpEnabled());
        QVERIFY(treeOf(outside.path()).isEmpty());
        const QFileInfo sub(McpClientSetup::folder() + "/sub");
        // isDir() follows links and would be true for the old link too, so isSymLink() is what
        // shows that a real folder took its place.
        QVERIFY(sub.isDir() && !sub.isSymLink());
        QCOMPARE(readAll(sub.filePath() + "/inner.txt"), QByteArray("inner"));
        QVERIFY(stagingFolders().isEmpty());
    }

    // The archive goes to a file in a private folder as it arrives, not into memory; closing the page
    // ends the download and takes the file with it.
    void theDownloadStreamsIntoAPrivateFile()
    {
        const qint64 sent = 512 * 1024;
        // The answer sends 524,288 bytes and then stays open, which holds the download midway
        // while the file is inspected. The checksum is never reached, so any text will do.
        useStreamingHost({200, {}, {}, sent, true}, sha256Of("whatever"));
        open(true);
        clickSwitch();

        QTRY_COMPARE(stagedArchiveSize(), sent);
        const QString staging = QFileInfo(McpClientSetup::folder()).dir().filePath(stagingFolders().first());
        // Both the folder and the file are closed to group and others while the download is still
        // running, not only once it is complete.
        QCOMPARE(QFile::permissions(staging) & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(staging + "/vornic-mcp.zip") & 0x0077, QFileDevice::Permissions());

        m_window.reset();
        // The card ends its download after the window is gone, so the removal is waited for.
        QTRY_VERIFY(stagingFolders().isEmpty());
        QVERIFY(!QFile::exists(McpClientSetup::clientPath()));
    }

    void theDownloadIsBounded_data()
    {
        QTest::addColumn<StreamingServer::Answer>("answer");
        QTest::addColumn<QString>("reason");
        // No length anywhere, and far more than the cap of 512 KiB.
        QTest::newRow("endless stream") << StreamingServer::Answer{200, {}, {}, 64 * 1024 * 1024, false}
                                        << "MCP 客户端文件超过 512.0 KB 的上限";
        // 2,097,152 bytes are announced, four times the cap of 524,288, so this case can be
        // refused from the header alone.
        QTest::newRow("announced length above the cap")
            << StreamingServer::Answer{200, {{"Content-Length", "2097152"}}, {}, 2 * 1024 * 1024, false}
            << "MCP 客户端文件超过 512.0 KB 的上限";
        // Sends 10 KiB, well below the cap, and then falls silent, so only the limit on waiting
        // for data can end it.
        QTest::newRow("stalled host")
            << StreamingServer::Answer{200, {}, {}, 10 * 1024, true} << "网络连接超时，请检查网络后重试";
        QTest::newRow("error page") << StreamingServer::Answer{404, {}, "nope", 4, false}
                                    << "服务器返回错误 (404)";
    }

    void theDownloadIsBounded()
    {
        QFETCH(StreamingServer::Answer, answer);
        QFETCH(QString, reason);
        const qint64 cap = 512 * 1024;
        // Small limits keep the test short: the cap is reached after half a mebibyte, and a silent
        // host is given up after 400 ms.
        lowerLimits([cap](McpClientInstall::Limits &limits) {
            limits.download.maxBytes = cap;
            limits.download.receive = std::chrono::milliseconds(400);
        });
        useStreamingHost(answer, sha256Of("whatever"));
        qint64 largest = 0;
        // Measures the staged file whenever the host has sent a part and keeps the largest size,
        // since the file is already deleted when the note appears.
        connect(m_streaming.get(), &StreamingServer::bodySent, this,
                [&largest] { largest = std::max(largest, stagedArchiveSize()); });
        open(true);
        clickSwitch();

        QTRY_VERIFY(noteStartsWith(QStringLiteral("AI 分析开启失败：") + reason));
        QVERIFY(largest <= cap);
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(!QFile::exists(McpClientSetup::clientPath()));
    }

    void anArchiveThatCannotBeVerifiedIsNeverRun_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("downloaded");
        // An empty text is not the same as no argument: useArchive() then publishes the address
        // without a checksum, and the set-up stops before downloading.
        QTest::newRow("no checksum published")
            << clientZip() << QString() << "服务器没有公布 MCP 客户端的校验值，无法校验，已停止安装" << false;
        QTest::newRow("another checksum")
            << clientZip() << sha256Of("another") << "MCP 客户端校验失败" << true;
        // A zip ends with a directory record of at least 22 bytes, so losing 30 damages it. The
        // checksum is that of the shortened bytes and matches, which leaves the refusal to the
        // check of the archive itself.
        const QByteArray cut = clientZip().chopped(30);
        QTest::newRow("cut short, its own checksum")
            << cut << sha256Of(cut) << "MCP 客户端压缩包不完整" << true;
    }

    void anArchiveThatCannotBeVerifiedIsNeverRun()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QString, published);
        QFETCH(QString, reason);
        QFETCH(bool, downloaded);
        useArchive(zip, published);
        open(true);
        clickSwitch();

        QTRY_VERIFY(notes().contains(QStringLiteral("AI 分析开启失败：") + reason));
        // Tells a refusal before the request from one after it: no checksum means no download, a
        // wrong one is found only with the bytes at hand.
        QCOMPARE(m_server->requestsTo("GET", kArchive).size(), downloaded ? 1 : 0);
        QVERIFY(!QFile::exists(McpClientSetup::clientPath()));
        QVERIFY(stagingFolders().isEmpty());
    }

    // Whatever failed, the next switch-on downloads afresh and succeeds: nothing of the failed run is
    // taken for an installed client.
    void aFailedSetUpLeavesNothingAndTheNextOneStartsOver_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong CRC")
            << TestZip().file("vornic-mcp", client(0), S_IFREG | 0755).withWrongCrc().bytes()
            << "AI 分析开启失败：压缩包已损坏：vornic-mcp";
        QTest::newRow("client fails its check") << clientZip(3) << "MCP 客户端不可用，请检查下载地址后重试";
        // exec puts sleep in the shell's place, so the process being checked is the one that
        // hangs, and ending it leaves no child behind.
        QTest::newRow("client never answers")
            << TestZip().file("vornic-mcp", "#!/bin/sh\nexec sleep 60\n", S_IFREG | 0755).bytes()
            << "MCP 客户端不可用，请检查下载地址后重试";
    }

    void aFailedSetUpLeavesNothingAndTheNextOneStartsOver()
    {
        QFETCH(QByteArray, first);
        QFETCH(QString, message);
        // Half a second is ample for the script that answers and ends the 60-second sleeper soon.
        lowerLimits([](McpClientInstall::Limits &limits) { limits.check = std::chrono::milliseconds(500); });
        useArchive(first);
        open(true);
        clickSwitch();
        QTRY_VERIFY(notes().contains(message));
        QVERIFY(!QFile::exists(McpClientSetup::clientPath()));
        QVERIFY(stagingFolders().isEmpty());

        useArchive(clientZip());
        // The failure has turned the switch off again, so this click switches it on.
        clickSwitch();

        QTRY_VERIFY(StorageUtils::getMcpEnabled());
        // One download for each attempt: the first archive was not kept for the second.
        QCOMPARE(m_server->requestsTo("GET", kArchive).size(), 2);
        QCOMPARE(readyText(), QStringLiteral("已就绪（1.2.0）· 配置：") + McpClientSetup::configPath());
    }

    // A client put there by hand, or by a version that did not verify it, is not taken as installed.
    void aClientWithoutTheInstallationMarkIsDownloadedAgain()
    {
        QVERIFY(McpClientSetup::makeFolder().has_value());
        // This client would pass the check if it were run; it lacks only the mark that an
        // installation leaves.
        writeFile(McpClientSetup::clientPath(), client(0));
        QVERIFY(QFile::setPermissions(McpClientSetup::clientPath(),
                                      QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner));
        open(true);
        clickSwitch();

        QTRY_VERIFY(StorageUtils::getMcpEnabled());
        QCOMPARE(m_server->requestsTo("GET", kArchive).size(), 1);
        QVERIFY(McpClientSetup::isInstalled());
    }

    // The next version replaces the last one whole: none of the last one's files stays beside the new
    // ones, whatever their names; the folder then holds the new files, the mark and the configuration.
    void theNextVersionLeavesNoFileOfTheLastOne()
    {
        QVERIFY(McpClientSetup::makeFolder().has_value());
        QVERIFY(QDir(McpClientSetup::folder()).mkpath(QStringLiteral("lib/old")));
        // Without the installation mark this counts as not installed, which is what makes the
        // switch download the next version.
        writeFile(McpClientSetup::clientPath(), client(0));
        writeFile(McpClientSetup::folder() + "/lib/old/runtime.so", "old");
        writeFile(McpClientSetup::folder() + "/lib/shared.so", "old");
        writeFile(McpClientSetup::folder() + "/.old-cache", "old");
        useArchive(TestZip()
                       .file("vornic-mcp", client(0), S_IFREG | 0755)
                       .file("lib/shared.so", "new")
                       .file("lib/new.so", "new")
                       .bytes());
        open(true);
        clickSwitch();

        QTRY_VERIFY(StorageUtils::getMcpEnabled());
        const QMap<QString, QByteArray> tree = treeOf(McpClientSetup::folder());
        // The keys come sorted, with the dotted names first. lib/old, runtime.so and .old-cache
        // are absent, and the folder `lib` has an entry of its own.
        QCOMPARE(tree.keys(), (QStringList{".mcp.json", ".vornic-mcp-installed", "lib", "lib/new.so",
                                           "lib/shared.so", "vornic-mcp"}));
        QCOMPARE(tree.value("lib/shared.so"), QByteArray("new"));
        QVERIFY(stagingFolders().isEmpty());
    }

private:
    // Serves `zip` and publishes its checksum (or `published` instead).
    void useArchive(const QByteArray &zip, const std::optional<QString> &published = std::nullopt)
    {
        m_server->setReply("GET", kArchive, FakeReply::raw(200, zip, "application/zip"));
        // With no `published`, the checksum is that of the bytes served, so the archive verifies;
        // a given text is used even when it is empty.
        publish(m_server->url(kArchive), published.value_or(sha256Of(zip)));
    }

    // Stores the address and checksum as the cached remote configuration and has the service load
    // it. It can be called again in a test: the later values replace the earlier ones.
    static void publish(const QUrl &url, const QString &sha256)
    {
        QJsonObject config{{"mcp_windows_url", url.toString()}};
        // An empty checksum leaves the key out altogether, as a server that publishes none would.
        if (!sha256.isEmpty())
            config.insert("mcp_windows_sha256", sha256);
        StorageUtils::preferences().setValue("wp_config_cache",
                                             QString::fromUtf8(QJsonDocument(config).toJson()));
        // Has to come after the value is stored, and is awaited so that the card's next click sees
        // the new address.
        await(WpConfigService::instance().init());
    }

    // A host that streams `answer` for the archive, whose checksum is published as `published`.
    void useStreamingHost(const StreamingServer::Answer &answer, const QString &published)
    {
        m_streaming = std::make_unique<StreamingServer>();
        QVERIFY(m_streaming->listen());
        m_streaming->setAnswer("GET", answer);
        // Takes the place of the address published in init(), so the card now asks the streaming
        // host.
        publish(m_streaming->url(kArchive), published);
    }

    static void lowerLimits(const std::function<void(McpClientInstall::Limits &)> &change)
    {
        // Starts from the defaults, so a test changes only the limits it names; a second call does
        // not add to the first.
        McpClientInstall::Limits limits;
        change(limits);
        McpClientInstall::setLimits(limits);
    }

    static bool noteStartsWith(const QString &text)
    {
        return std::ranges::any_of(notes(), [&text](const QString &note) { return note.startsWith(text); });
    }

    void open(bool expanded = false)
    {
        // Stored before the card is made, so that the card opens expanded and its switch can be
        // clicked.
        if (expanded)
            await(StorageUtils::setMcpExpanded(true));
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 500);
        auto *layout = new QVBoxLayout(m_window.get());
        // Made without a parent; adding it to the layout gives it to the window, which deletes it.
        m_card = new McpSetupCard;
        layout->addWidget(m_card);
        layout->addStretch();
        m_window->show();
        // Clicks are sent to the real widgets, so the window has to be on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // The file is closed, and its bytes written out, when it goes out of scope, so callers can
        // read it at once.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Flips the switch whichever way it stands, so a test has to know its state before the click.
    void clickSwitch() { QTest::mouseClick(m_card->findChild<ToggleSwitch *>("mcpSwitch"), Qt::LeftButton); }

    QString readyText() const { return m_card->findChild<ClampedLabel *>("mcpReadyText")->text(); }

    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<FakeJournalServer> m_server;
    // Null except in the tests that call useStreamingHost().
    std::unique_ptr<StreamingServer> m_streaming;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window: valid from open() until the window is reset.
    McpSetupCard *m_card = nullptr;
};

VORNIC_TEST_MAIN(TestMcpSetupCard)
#include "tst_mcp_setup_card.moc"
