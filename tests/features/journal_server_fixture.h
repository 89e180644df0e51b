#pragma once

#include "core/config/app_config.h"
#include "core/utils/storage_utils.h"
#include "support/fake_journal_server.h"
#include "support/test_certificates.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A fake journal server over HTTPS that the application's configuration points at, its certificate
// authority trusted through the configuration's CA file, and a signed-in user's token in the store.
class JournalServerFixture
{
public:
    static constexpr const char *token = "header.payload.signature";

    // False with a message when the server or its certificates could not be set up.
    bool start()
    {
        if (!TestCertificates::isAvailable()) {
            m_error = TestCertificates::errorString();
            return false;
        }
        server = std::make_unique<FakeJournalServer>();
        if (!server->listen()) {
            m_error = server->errorString();
            return false;
        }
        QFile ca(m_folder.filePath(QStringLiteral("ca.pem")));
        if (!ca.open(QIODevice::WriteOnly) || ca.write(TestCertificates::caCertificate().toPem()) < 0) {
            m_error = ca.errorString();
            return false;
        }
        pointAt(server->baseOrigin());
        QCoro::waitFor(StorageUtils::saveToken(QString::fromLatin1(token)));
        return true;
    }

    QString errorString() const { return m_error; }

    // Points the application at an origin, keeping the trusted certificate authority.
    void pointAt(const QString &origin)
    {
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = origin;
        config.caCertificatesFile = m_folder.filePath(QStringLiteral("ca.pem"));
        AppConfig::setCurrent(config);
    }

    // An origin on loopback where nothing listens: connections to it are refused.
    static QString refusingOrigin()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("https://127.0.0.1:%1").arg(port);
    }

    // The server's path of an endpoint below the base path.
    static QString api(const QString &path) { return QStringLiteral("/api-trade") + path; }

    std::unique_ptr<FakeJournalServer> server;

private:
    QTemporaryDir m_folder;
    QString m_error;
};
