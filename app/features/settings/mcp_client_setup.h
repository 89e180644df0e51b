#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <expected>

// The files of the local AI tool client: its folder, the client program, the mark of a finished
// installation and the client configuration ".mcp.json", which holds the user's login token and so is
// the user's alone.
class McpClientSetup
{
public:
    static QString folder();
    static QString clientPath();
    static QString configPath();
    // Written last by an installation, with the SHA-256 of the archive it came from: a client without it
    // was never installed whole from a verified archive.
    static QString installedMarkPath();

    // The client was installed whole and is a real file (not a link).
    static bool isInstalled();
    // Removes the client with its folder, so that the next set-up starts over.
    static void removeClient();

    // The configuration text, two-space indented, members in a fixed order.
    static QByteArray configText(const QString &command, const QString &apiBase, const QString &token);
    // Replaces the configuration file with one for `token`, created with mode 0600.
    static std::expected<void, QString> writeConfig(const QString &token);
    // Makes the folder (mode 0700) with any missing parents; refused when it is not a real folder of this
    // user.
    static std::expected<void, QString> makeFolder();

    // At sign-out the token must not stay on disk: the configuration goes, and the stored switch,
    // version and path with it. The client program stays.
    static QCoro::Task<> forgetAtSignOut();
};
