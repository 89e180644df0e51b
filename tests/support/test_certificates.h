#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// A throw-away certificate authority and a server certificate for "localhost" and
// 127.0.0.1, made once per process with the openssl command. Clients trust the servers
// by adding caCertificate() to their configuration; verification always stays on.
class TestCertificates
{
public:
    // False when openssl could not make the certificates; errorString() says why.
    static bool isAvailable();
    static QString errorString();

    static QSslCertificate caCertificate();
    // Certificate, key and HTTP/1.1 as the only protocol, for QSslServer and QWebSocketServer.
    static QSslConfiguration serverConfiguration();
    // The default client configuration with the test CA added to the trusted ones.
    static QSslConfiguration clientConfiguration();
    // Adds the test CA to the process-wide default configuration, for code under test
    // that builds its own requests and sockets.
    static void trustInDefaultConfiguration();
};
