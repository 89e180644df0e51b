#include "shared/widgets/floating_note.h"
#include "core/config/app_config.h"
#include "core/services/wp_config_service.h"
#include "features/settings/mcp_client_setup.h"
#include "features/settings/mcp_setup_card.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/toggle_switch.h"
#include "support/fake_journal_server.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

namespace {

const QString kArchive = QStringLiteral("/mcp/vornic-mcp.zip");

struct Entry
{
    QByteArray name;
    QByteArray content;
    mode_t mode;
};

// A zip made with Unix modes, as the packaging script on Linux makes them.
QByteArray zipOf(const QList<Entry> &entries)
{
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("a.zip")));
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const Entry &entry : entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.content.constData(), entry.content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_OVERWRITE);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(entry.mode) << 16);
    }
    zip_close(archive);
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray client(int exitCode)
{
    return "#!/bin/sh\necho 1.2.0\nexit " + QByteArray::number(exitCode) + "\n";
}

QStringList notes()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (FloatingNote *note : top->findChildren<FloatingNote *>())
            texts << note->text();
    }
    return texts;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestMcpSetupCard : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        await(StorageUtils::saveToken(QStringLiteral("tok-123")));
        m_server = std::make_unique<FakeJournalServer>(FakeJournalServer::Scheme::Http);
        QVERIFY(m_server->listen());
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = QStringLiteral("https://journal.example.cn");
        AppConfig::setCurrent(config);
        useArchive(zipOf({{"vornic-mcp", client(0), S_IFREG | 0755}}));
    }

    void cleanup()
    {
        m_window.reset();
        m_server.reset();
        m_storage.reset();
    }

    void theConfigurationTextIsExact()
    {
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
        QVERIFY(!m_card->findChild<QWidget *>("mcpSwitch")->isVisible());
        QTest::mouseClick(m_card->findChild<QPushButton *>("mcpHeader"), Qt::LeftButton);
        QVERIFY(StorageUtils::getMcpExpanded());

        clickSwitch();

        const QString config = McpClientSetup::configPath();
        QTRY_VERIFY(notes().contains(QStringLiteral("AI 分析已就绪（1.2.0），配置已生成")));
        QCOMPARE(readyText(), QStringLiteral("已就绪（1.2.0）· 配置：") + config);
        QCOMPARE(readAll(config),
                 McpClientSetup::configText(McpClientSetup::clientPath(), QStringLiteral("https://journal.example.cn/api-trade"),
                                            QStringLiteral("tok-123")));
        QCOMPARE(QFile::permissions(config) & 0x0077, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(config).testFlag(QFileDevice::ReadOwner));
        QVERIFY(QFile::permissions(McpClientSetup::clientPath()).testFlag(QFileDevice::ExeOwner));
        QVERIFY(!QFile::exists(McpClientSetup::archivePath()));
        QVERIFY(StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QStringLiteral("1.2.0"));
        QCOMPARE(StorageUtils::getMcpConfigPath(), config);

        QTest::mouseClick(m_card->findChild<QPushButton *>("mcpCopyButton"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text().toUtf8(), readAll(config));

        clickSwitch();
        QTRY_VERIFY(!QFile::exists(config));
        QVERIFY(!StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QString());
        QCOMPARE(StorageUtils::getMcpConfigPath(), QString());
        QVERIFY(QFile::exists(McpClientSetup::clientPath()));

        // On again: the program is there, so only the check runs and the configuration is written anew.
        clickSwitch();
        QTRY_VERIFY(QFile::exists(config));
        QCOMPARE(m_server->requestsTo("GET", kArchive).size(), 1);
    }

    void aClientThatFailsItsCheckLeavesTheSwitchOff()
    {
        useArchive(zipOf({{"vornic-mcp", client(3), S_IFREG | 0755}}));
        open(true);
        clickSwitch();

        QTRY_VERIFY(notes().contains(QStringLiteral("MCP 客户端不可用，请检查下载地址后重试")));
        QVERIFY(!m_card->findChild<ToggleSwitch *>("mcpSwitch")->isChecked());
        QVERIFY(!StorageUtils::getMcpEnabled());
        QVERIFY(!QFile::exists(McpClientSetup::configPath()));
    }

    void withoutASignInNothingIsDownloaded()
    {
        await(StorageUtils::clearToken());
        open(true);
        clickSwitch();

        QTRY_VERIFY(notes().contains(QStringLiteral("请先登录沃尼手账后再开启 AI 分析")));
        QVERIFY(!m_card->findChild<ToggleSwitch *>("mcpSwitch")->isChecked());
        QVERIFY(m_server->requestsTo("GET", kArchive).isEmpty());
    }

    void unsafeArchiveEntriesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("climbs") << QByteArray("../escaped") << int(S_IFREG | 0644);
        QTest::newRow("absolute") << QByteArray("/tmp/escaped") << int(S_IFREG | 0644);
        QTest::newRow("link") << QByteArray("vornic-link") << int(S_IFLNK | 0777);
    }

    void unsafeArchiveEntriesAreRefused()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, mode);
        useArchive(zipOf({{name, "x", mode_t(mode)}, {"vornic-mcp", client(0), S_IFREG | 0755}}));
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
        const QString home = qEnvironmentVariable("HOME") + QStringLiteral("/it's $(touch pwned); \"x\"");
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", QFile::encodeName(home));
        open(true);
        clickSwitch();

        QTRY_VERIFY(QFile::exists(McpClientSetup::configPath()));
        QVERIFY(McpClientSetup::configPath().startsWith(home));
        const QJsonObject server = QJsonDocument::fromJson(readAll(McpClientSetup::configPath()))
                                       .object()["mcpServers"].toObject()["vornic"].toObject();
        QCOMPARE(server["command"].toString(), home + QStringLiteral("/.vornic/vornic-mcp/vornic-mcp"));
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    }

    void signingOutForgetsTheConfiguration()
    {
        open(true);
        clickSwitch();
        QTRY_VERIFY(StorageUtils::getMcpEnabled());

        await(McpClientSetup::forgetAtSignOut());

        QVERIFY(!QFile::exists(McpClientSetup::configPath()));
        QVERIFY(!StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QString());
        QCOMPARE(StorageUtils::getMcpConfigPath(), QString());
    }

private:
    void useArchive(const QByteArray &zip)
    {
        m_server->setReply("GET", kArchive, FakeReply::raw(200, zip, "application/zip"));
        StorageUtils::preferences().setValue(
            "wp_config_cache",
            QString::fromUtf8(QJsonDocument(QJsonObject{{"mcp_windows_url", m_server->url(kArchive).toString()}}).toJson()));
        await(WpConfigService::instance().init());
    }

    void open(bool expanded = false)
    {
        if (expanded)
            await(StorageUtils::setMcpExpanded(true));
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 500);
        auto *layout = new QVBoxLayout(m_window.get());
        m_card = new McpSetupCard;
        layout->addWidget(m_card);
        layout->addStretch();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void clickSwitch() { QTest::mouseClick(m_card->findChild<ToggleSwitch *>("mcpSwitch"), Qt::LeftButton); }

    QString readyText() const { return m_card->findChild<ClampedLabel *>("mcpReadyText")->text(); }

    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<FakeJournalServer> m_server;
    std::unique_ptr<QWidget> m_window;
    McpSetupCard *m_card = nullptr;
};

VORNIC_TEST_MAIN(TestMcpSetupCard)
#include "tst_mcp_setup_card.moc"
