/*
 * Prepares the surroundings in which the real repository and datasources talk to a fake server
 * over the shared HTTP client. A test calls start() first, which opens storage, listens, writes
 * the CA file, makes the configuration current and resets the client; repositories made afterwards
 * use that client. Reply and request helpers add the API prefix, and the token helpers build login
 * tokens with a chosen payload.
 */
#pragma once

#include "core/config/app_config.h"
#include "core/network/shared_http_client.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/repositories/auth_repository_impl.h"
#include "support/fake_journal_server.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/test_certificates.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The phone number every test signs in with.
inline const QString kPhone = QStringLiteral("13800000000");

// A journal server on loopback that the application trusts as a private deployment (its CA in the
// configured certificate file), a private storage home, and the shared client pointed at both.
struct AuthTestRig
{
    StorageTestEnv storage;
    FakeJournalServer server;
    QTemporaryDir folder;

    bool start()
    {
        storage.start();
        if (!TestCertificates::isAvailable() || !folder.isValid() || !server.listen())
            return false;
        const QString caPath = folder.filePath(QStringLiteral("ca.pem"));
        QFile file(caPath);
        // Comparing with zero catches both a write error, which returns -1, and an empty
        // certificate, which writes nothing.
        if (!file.open(QIODevice::WriteOnly) || file.write(TestCertificates::caCertificate().toPem()) <= 0)
            return false;
        // Closing flushes the certificate to disk before the configuration names its path.
        file.close();
        AppConfig config = AppConfig::defaults();
        config.serverOrigin = server.baseOrigin();
        config.configOrigin = server.baseOrigin();
        config.caCertificatesFile = caPath;
        // The configuration becomes current before the client is reset, so a client set up from
        // here on finds the fake server's origin and the CA file in place.
        AppConfig::setCurrent(config);
        SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
        return true;
    }

    // It takes the shared client as it is now, so call it only after start() has succeeded.
    static std::unique_ptr<AuthRepositoryImpl> makeRepository()
    {
        return std::make_unique<AuthRepositoryImpl>(
            std::make_unique<AuthRemoteDatasource>(SharedHttpClient::instance()),
            std::make_unique<AuthLocalDatasource>());
    }

    static QString api(const QString &path) { return QStringLiteral("/api-trade") + path; }

    // Answers every request to the API path with `reply`.
    void serve(const QString &method, const QString &path, const FakeReply &reply)
    {
        server.setReply(method, api(path), reply);
    }

    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const
    {
        return server.requestsTo(method, api(path));
    }

    static std::optional<QString> storedToken() { return await(StorageUtils::getToken()); }

    // A login token whose payload is `payload`; the signature is never checked by the client.
    static QString tokenFor(const QJsonObject &payload)
    {
        // Token parts are base64url without "=" padding, the form JWT prescribes, which keeps "+",
        // "/" and "=" out of the dotted text.
        const auto part = [](const QByteArray &json) {
            return QString::fromLatin1(
                json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        return part(R"({"alg":"HS256","typ":"JWT"})") + QLatin1Char('.')
            + part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + QStringLiteral(".c2lnbmF0dXJl");
    }

    // Undefined leaves a claim out altogether, while a JSON null is written as null, so a caller
    // can build both kinds of payload. The default for email is to leave it out.
    static QJsonObject userPayload(const QJsonValue &phone, const QJsonValue &email = QJsonValue::Undefined)
    {
        QJsonObject payload{{QStringLiteral("id"), 7},
                            {QStringLiteral("userName"), QStringLiteral("demo")},
                            {QStringLiteral("points"), 120},
                            {QStringLiteral("sub"), QStringLiteral("7")},
                            {QStringLiteral("iat"), 1700000000},
                            {QStringLiteral("exp"), 4102444800LL}};
        if (!phone.isUndefined())
            payload.insert(QStringLiteral("phone"), phone);
        if (!email.isUndefined())
            payload.insert(QStringLiteral("email"), email);
        return payload;
    }
};
