/*
 * Works out the paths of the client's files and creates, tests, writes and deletes them. No state
 * is kept: each path is built anew from the one folder. writeConfig() does not make that folder,
 * so an installation or makeFolder() has to come first.
 */
#include "features/settings/mcp_client_setup.h"

#include "core/config/app_config.h"
#include "core/platform/platform_paths.h"
#include "core/utils/storage_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool isRealFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

QByteArray jsonString(const QString &text)
{
    // QJsonDocument takes only an array or an object at the top, so the text is wrapped in an
    // array for its escaping and the brackets are cut off: C:\x gives ["C:\\x"], nine characters,
    // and the middle seven are the quoted string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

QString McpClientSetup::folder()
{
    return PlatformPaths::mcpFolder();
}

QString McpClientSetup::clientPath()
{
    return QDir(folder()).filePath(PlatformPaths::mcpClientName());
}

QString McpClientSetup::installedMarkPath()
{
    return QDir(folder()).filePath(QStringLiteral(".vornic-mcp-installed"));
}

bool McpClientSetup::isInstalled()
{
    // Both are needed: the mark shows that an installation reached its last step, the second test
    // that the program is still there.
    return isRealFile(installedMarkPath()) && isRealFile(clientPath());
}

void McpClientSetup::removeClient()
{
    const QFileInfo info(folder());
    // For a link only the link goes; a recursive removal would empty the folder it points to.
    if (info.isSymLink())
        QFile::remove(folder());
    else
        QDir(folder()).removeRecursively();
}

QString McpClientSetup::configPath()
{
    return QDir(folder()).filePath(QStringLiteral(".mcp.json"));
}

QByteArray McpClientSetup::configText(const QString &command, const QString &apiBase, const QString &token)
{
    // Put together by hand because QJsonObject sorts its keys, which would move "args" before
    // "command".
    return "{\n"
           "  \"mcpServers\": {\n"
           "    \"vornic\": {\n"
           "      \"command\": " + jsonString(command) + ",\n"
           "      \"args\": [],\n"
           "      \"env\": {\n"
           "        \"VORNIC_API_BASE\": " + jsonString(apiBase) + ",\n"
           "        \"VORNIC_TOKEN\": " + jsonString(token) + "\n"
           "      }\n"
           "    }\n"
           "  }\n"
           "}";
}

std::expected<void, QString> McpClientSetup::makeFolder()
{
    if (const auto made = PlatformPaths::makePrivate(folder()); !made)
        return std::unexpected(made.error() + QStringLiteral("：") + folder());
    return {};
}

std::expected<void, QString> McpClientSetup::writeConfig(const QString &token)
{
    const QString path = configPath();
    // An existing file would keep its old permissions, so it is removed and a new one created.
    QFile::remove(path);
    const std::unique_ptr<QFile> file = PlatformPaths::openForWriting(path, false);
    const QByteArray text = configText(clientPath(), AppConfig::current().baseUrl(), token);
    if (!file || file->write(text) != text.size() || !file->flush())
        return std::unexpected(QStringLiteral("无法写入配置文件"));
    return {};
}

QCoro::Task<> McpClientSetup::forgetAtSignOut()
{
    // Comes before the storage test and the first wait, so the token's file goes even when the
    // preferences were never opened.
    QFile::remove(configPath());
    if (!StorageUtils::isInitialized())
        co_return;
    co_await StorageUtils::setMcpEnabled(false);
    co_await StorageUtils::setMcpVersion(QString());
    co_await StorageUtils::setMcpConfigPath(QString());
}
