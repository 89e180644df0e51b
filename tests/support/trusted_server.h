#pragma once

#include "core/config/app_config.h"
#include "support/fake_journal_server.h"
#include "support/test_certificates.h"

#include <QFile>
#include <QTemporaryDir>

// A fake journal server over HTTPS that the application trusts the way a private deployment is
// trusted: its CA certificate in the configured certificate file. AppConfig points at it.
struct TrustedServer
{
    FakeJournalServer server;
    QTemporaryDir folder;
    AppConfig config;

    bool start()
    {
        if (!TestCertificates::isAvailable() || !folder.isValid() || !server.listen())
            return false;
        const QString caPath = folder.filePath(QStringLiteral("ca.pem"));
        QFile file(caPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(TestCertificates::caCertificate().toPem()) <= 0)
            return false;
        file.close();
        config = AppConfig::defaults();
        config.serverOrigin = server.baseOrigin();
        config.configOrigin = server.baseOrigin();
        config.caCertificatesFile = caPath;
        AppConfig::setCurrent(config);
        return true;
    }

    QString apiPath(const QString &path) const { return QStringLiteral("/api-trade") + path; }
};
