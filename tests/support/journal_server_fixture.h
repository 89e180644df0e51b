#pragma once

#include "core/config/app_config.h"
#include "core/network/shared_http_client.h"
#include "core/utils/storage_utils.h"
#include "support/refusing_port.h"
#include "support/fake_journal_server.h"
#include "support/storage_test_env.h"
#include "support/test_certificates.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>

// A fake journal server over HTTPS that the application's configuration points at, its certificate
// authority trusted through the configuration's CA file, a private storage with a signed-in user's token,
// and the shared HTTP client made anew for that configuration.
class JournalServerFixture
{
public:
    // In a login token's form: the claims {"sub":"fixture"}; the signature is never checked.
    static constexpr const char *token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJmaXh0dXJlIn0.c2lnbmF0dXJl";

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
        ca.close();
        if (!m_storage) {
            m_storage = std::make_unique<StorageTestEnv>();
            m_storage->start();
        }
        await(StorageUtils::saveToken(QString::fromLatin1(token)));
        pointAt(server->baseOrigin());
        return true;
    }

    void stop() { server.reset(); }

    // The storage starts again as at the next start of the application: what it kept in memory is
    // forgotten (the sign-in is being read from the secure store again), the files and secrets stay.
    void newRun()
    {
        if (m_storage)
            m_storage->startAsTheApplication();
    }

    QString errorString() const { return m_error; }

    // Points the application and a new shared client at an origin, keeping the trusted authority.
    void pointAt(const QString &origin)
    {
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = origin;
        config.caCertificatesFile = m_folder.filePath(QStringLiteral("ca.pem"));
        AppConfig::setCurrent(config);
        SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
    }

    // Every peer served by one server at `origin`: the journal, the AI service (with a token of the
    // test's) and the remote configuration.
    void pointEveryPeerAt(const QString &origin)
    {
        pointAt(origin);
        AppConfig config = AppConfig::current();
        config.aiBaseUrl = origin;
        config.aiToken = QStringLiteral("ai-token");
        config.configOrigin = origin;
        AppConfig::setCurrent(config);
    }

    // A new shared client that gives up connecting, and waiting for a reply, after `timeout`.
    static void useTimeouts(std::chrono::milliseconds timeout)
    {
        HttpClientOptions options = SharedHttpClient::defaultOptions();
        options.connectTimeout = timeout;
        options.receiveTimeout = timeout;
        SharedHttpClient::resetClient(options);
    }

    // A port on loopback where nothing listens: connections to it are refused.
    static quint16 refusingPort() { return RefusingPort::held(); }

    static QString refusingOrigin() { return QStringLiteral("https://127.0.0.1:%1").arg(refusingPort()); }

    // The server's path of an endpoint below the base path.
    static QString api(const QString &path) { return QStringLiteral("/api-trade") + path; }

    std::unique_ptr<FakeJournalServer> server;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<StorageTestEnv> m_storage;
    QString m_error;
};
