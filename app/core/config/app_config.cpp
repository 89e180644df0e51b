/*
 * Assembles the addresses and TLS settings of the outside services from layered sources and keeps
 * one copy for the process. load() applies the settings file and the environment through one
 * shared key table, each layer replacing only the fields it names. The getters derive their values
 * from the stored strings at each call. If setCurrent() runs before the first current(), neither
 * file nor environment is read by current().
 */
#include "core/config/app_config.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

namespace {

struct Field
{
    const char *key;
    QString AppConfig::*member;
};

// A field missing from this table cannot be overridden. The key "server_origin" serves the file as
// it stands and the environment as VORNIC_SERVER_ORIGIN.
const Field kFields[] = {
    {"server_origin", &AppConfig::serverOrigin},
    {"config_origin", &AppConfig::configOrigin},
    {"ai_base_url", &AppConfig::aiBaseUrl},
    {"ai_token", &AppConfig::aiToken},
    {"wechat_app_id", &AppConfig::wechatAppId},
    {"wechat_universal_link", &AppConfig::wechatUniversalLink},
    {"quote_chart_host", &AppConfig::quoteChartHost},
    {"mcp_download_host", &AppConfig::mcpDownloadHost},
    {"ca_certificates_file", &AppConfig::caCertificatesFile},
    {"push_origin", &AppConfig::pushOrigin},
};

QString trimmedOrigin(QString origin)
{
    // Removes every trailing slash, not just one, so that a path can be appended without doubling
    // it.
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return origin;
}

QString settingsFilePath()
{
    // A variable that is set but empty counts as not set. The path need not exist: load() checks
    // that.
    const QString fromEnv = qEnvironmentVariable("VORNIC_DEPLOYMENT_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("vornic/deployment.ini"));
}

std::optional<AppConfig> &currentConfig()
{
    static std::optional<AppConfig> config;
    return config;
}

} // namespace

QString AppConfig::baseUrl() const
{
    return trimmedOrigin(serverOrigin) + QStringLiteral("/api-trade");
}

QString AppConfig::pushChannelOrigin() const
{
    if (!pushOrigin.isEmpty())
        return trimmedOrigin(pushOrigin);
    QUrl url(trimmedOrigin(serverOrigin));
    // Only plain http becomes ws; https and anything else becomes wss. A port in the server origin
    // is kept, since only path, query and fragment are removed below.
    url.setScheme(url.scheme() == QStringLiteral("http") ? QStringLiteral("ws") : QStringLiteral("wss"));
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QList<QSslCertificate> AppConfig::extraCaCertificates() const
{
    if (caCertificatesFile.isEmpty())
        return {};
    return QSslCertificate::fromPath(caCertificatesFile, QSsl::Pem);
}

QSslConfiguration AppConfig::sslConfiguration() const
{
    // This is a copy: the extra certificates take effect only where the returned configuration is
    // used.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> extra = extraCaCertificates();
    if (!extra.isEmpty())
        configuration.addCaCertificates(extra);
    return configuration;
}

AppConfig AppConfig::defaults()
{
    // Fields not assigned here stay empty, which pushChannelOrigin() and extraCaCertificates()
    // take as "not configured".
    AppConfig config;
    config.serverOrigin = QStringLiteral("https://trade.vornic.example");
    config.configOrigin = QStringLiteral("https://www.vornic.example");
    config.aiBaseUrl = QStringLiteral("https://ai.vornic.example:16888");
    config.quoteChartHost = QStringLiteral("https://quote.vornic.example");
    config.mcpDownloadHost = QStringLiteral("https://download.vornic.example");
    return config;
}

AppConfig AppConfig::load()
{
    AppConfig config = defaults();
    const QString path = settingsFilePath();
    if (QFile::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("deployment"));
        for (const Field &field : kFields) {
            const QString key = QString::fromLatin1(field.key);
            // Presence decides, not content: a key with an empty value clears the default.
            if (file.contains(key))
                config.*field.member = file.value(key).toString().trimmed();
        }
    }
    for (const Field &field : kFields) {
        const QByteArray name = "VORNIC_" + QByteArray(field.key).toUpper();
        // As with the file, a variable set to nothing overrides too, so an empty
        // VORNIC_PUSH_ORIGIN brings back the origin derived from the server.
        if (qEnvironmentVariableIsSet(name.constData()))
            config.*field.member = qEnvironmentVariable(name.constData()).trimmed();
    }
    return config;
}

// The reference is to the one stored object, so a later setCurrent() changes what its holders see.
const AppConfig &AppConfig::current()
{
    if (!currentConfig())
        currentConfig() = load();
    return *currentConfig();
}

void AppConfig::setCurrent(const AppConfig &config)
{
    currentConfig() = config;
}
