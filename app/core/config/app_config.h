#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// Where this installation's outside services live. Defaults are here and only here; a settings file
// and then environment variables override them, so tests and the demo point the application at
// loopback. No secret has a built-in value, and none of these values is ever logged.
//
// Settings file: $VORNIC_DEPLOYMENT_FILE, else <config folder>/vornic/deployment.ini, section [deployment],
// keys as in the table in app_config.cpp. Environment variables: VORNIC_<KEY in upper case>.
struct AppConfig
{
    QString serverOrigin;         // journal server, e.g. "https://trade.example.com"
    QString configOrigin;         // host of the remote configuration document
    QString aiBaseUrl;            // AI prediction service: https, or http on loopback (port 16888 by default)
    QString aiToken;              // bearer token of the AI service (a secret: empty by default)
    QString wechatAppId;
    QString wechatUniversalLink;
    QString quoteChartHost;       // host of the outside quote-chart page
    QString mcpDownloadHost;      // where the MCP client program is downloaded from
    QString caCertificatesFile;   // extra trusted CA certificates (PEM), for private deployments
    QString pushOrigin;           // push channel origin; empty: the server origin as ws(s)

    // The journal server's base URL: the origin followed by "/api-trade", no trailing slash.
    QString baseUrl() const;
    // The push channel's web-socket origin ("wss://host[:port]"): the setting, else the server origin.
    QString pushChannelOrigin() const;
    QList<QSslCertificate> extraCaCertificates() const;
    // The platform's trusted certificates plus the extra ones, with the normal checks.
    QSslConfiguration sslConfiguration() const;

    static AppConfig defaults();
    // Defaults, then the settings file, then the environment.
    static AppConfig load();

    // The configuration of this run, loaded on first use.
    static const AppConfig &current();
    static void setCurrent(const AppConfig &config);
};
