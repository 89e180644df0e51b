/*
 * Serves one or two zip archives from memory and publishes their addresses and hashes in the
 * store's configuration. load() must come first: install() decides from the loaded bytes whether
 * to register the update path, and announce() hashes those same bytes. An empty m_update means
 * that no update is offered.
 */
#include "demo_downloads.h"

#include "demo_store.h"

#include "support/fake_journal_server.h"
#include "support/test_zip.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kMcpPath = QStringLiteral("/downloads/vornic-mcp.zip");
const QString kUpdatePath = QStringLiteral("/downloads/vornic_update.zip");
const QByteArray kMcpClient = "#!/bin/sh\n"
                              "# The demo's stand-in for the AI tool client: it only knows its version.\n"
                              "if [ \"$1\" = \"--version\" ]; then echo 0.9.2-demo; exit 0; fi\n"
                              "echo 'vornic-mcp demo: serves nothing' >&2\n"
                              "exit 1\n";

QByteArray packClient(QString *error)
{
    // The mode marks a regular file that everyone may execute, so the script can be run once
    // unpacked by a tool that restores Unix modes.
    const QByteArray zip = TestZip().file("vornic-mcp", kMcpClient, S_IFREG | 0755).bytes();
    if (zip.isEmpty())
        *error = QStringLiteral("cannot write the MCP archive");
    return zip;
}

QByteArray etagOf(const QByteArray &bytes)
{
    // The tag derives from the content, so it changes with the bytes and a resumed download cannot
    // mix two archives. The quotes are part of the ETag syntax.
    return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16) + '"';
}

} // namespace

bool DemoDownloads::load(const QString &updateZip, QString *error)
{
    m_mcpArchive = packClient(error);
    if (m_mcpArchive.isEmpty())
        return false;
    if (updateZip.isEmpty())
        return true;
    QFile file(updateZip);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the update archive %1").arg(updateZip);
        return false;
    }
    m_update = file.readAll();
    return true;
}

void DemoDownloads::install(FakeJournalServer &server)
{
    for (const char *method : {"GET", "HEAD"}) {
        // The handlers capture this object and read its bytes at request time, so it must outlive
        // their use by the server.
        server.setHandler(method, kMcpPath, [this](const RecordedRequest &request) { return serve(m_mcpArchive, request); });
        if (!m_update.isEmpty())
            server.setHandler(method, kUpdatePath, [this](const RecordedRequest &request) { return serve(m_update, request); });
    }
}

void DemoDownloads::announce(DemoStore &store, const QString &origin, const QString &version) const
{
    const auto hash = [](const QByteArray &bytes) {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    store.setConfigValue(QStringLiteral("mcp_windows_url"), origin + kMcpPath);
    store.setConfigValue(QStringLiteral("mcp_windows_sha256"), hash(m_mcpArchive));
    store.setConfigValue(QStringLiteral("app_version"), version);
    // The version above is published even without an update archive; the address and hash are not.
    if (m_update.isEmpty())
        return;
    store.setConfigValue(QStringLiteral("app_download_url_windows"), origin + kUpdatePath);
    store.setConfigValue(QStringLiteral("app_download_sha256_windows"), hash(m_update));
}

// A range from a byte on is honoured when the validator still matches; otherwise the whole file goes.
FakeReply DemoDownloads::serve(const QByteArray &bytes, const RecordedRequest &request)
{
    const QByteArray etag = etagOf(bytes);
    // This matches just the open-ended form: "bytes=400-" is honoured, while "bytes=0-99" or
    // "bytes=-500" gets the whole file.
    static const QRegularExpression range(QStringLiteral(R"(^bytes=(\d+)-$)"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("Range")));
    const QByteArray ifRange = request.header("If-Range");
    const qint64 from = match.hasMatch() ? match.captured(1).toLongLong() : -1;
    // A start of 0, or one at or past the end, also falls through to the full reply. For 1000
    // bytes and a start of 400, the partial reply holds 600 bytes and says "bytes 400-999/1000".
    if (from > 0 && from < bytes.size() && (ifRange.isEmpty() || ifRange == etag)) {
        return FakeReply::raw(206, bytes.mid(from), "application/zip")
            .withHeader("ETag", etag)
            .withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(bytes.size() - 1)
                                             + '/' + QByteArray::number(bytes.size()));
    }
    return FakeReply::raw(200, bytes, "application/zip").withHeader("ETag", etag);
}
