#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <expected>

// The files of the local AI tool client: its folder, the client program, the downloaded archive and
// the client configuration ".mcp.json", which holds the user's login token and so is the user's alone.
class McpClientSetup
{
public:
    static QString folder();
    static QString clientPath();
    static QString archivePath();
    static QString configPath();

    // The configuration text, two-space indented, members in a fixed order.
    static QByteArray configText(const QString &command, const QString &apiBase, const QString &token);
    // Replaces the configuration file with one for `token`, created with mode 0600.
    static std::expected<void, QString> writeConfig(const QString &token);
    // Makes the folder (mode 0700) with any missing parents.
    static std::expected<void, QString> makeFolder();

    // At sign-out the token must not stay on disk: the configuration goes, and the stored switch,
    // version and path with it. The client program stays.
    static QCoro::Task<> forgetAtSignOut();
};
