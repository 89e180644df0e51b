/*
 * Keeps the remote configuration in memory as one JSON object and answers typed questions about
 * it. Initialisation creates the HTTP client and loads the cached copy, so it has to run before a
 * fetch can succeed. A valid reply replaces the whole object and is cached when its text differs;
 * a bad one leaves the object in use. The getters read that object at the time of the call, so
 * their answers may change after a fetch. Version strings pass through one normalising function
 * before they are compared.
 */
#include "core/services/wp_config_service.h"

#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/network/json_parser.h"
#include "core/network/json_writer.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"
#include "core/utils/storage_utils.h"

#include <QCoreApplication>
#include <QPointer>

#include <cmath>

namespace {

const QString kDocumentPath = QStringLiteral("/wp-json/dedeziver/v1/config");
const QString kTimeKey = QStringLiteral("_t");

bool readsAsInteger(const QString &part)
{
    bool ok = false;
    part.trimmed().toLongLong(&ok);
    return ok;
}

// Gives scalars a text form, so that a version sent as the number 2 reads as "2" and 2.5 as "2.5".
// Null, absent, array and object values give an empty text, which callers take as no value.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        // The smallest qint64 marks a number that is not whole; such a number is printed with 17
        // significant digits, enough to identify the double.
        const qint64 whole = value.toInteger(std::numeric_limits<qint64>::min());
        return whole != std::numeric_limits<qint64>::min() ? QString::number(whole)
                                                           : QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString installedApplicationVersion()
{
    return QCoreApplication::applicationVersion();
}

HttpClientOptions clientOptions(const WpConfigService::Options &options)
{
    const AppConfig &config = AppConfig::current();
    HttpClientOptions client;
    client.baseUrl = config.configOrigin;
    client.connectTimeout = options.connectTimeout;
    client.receiveTimeout = options.receiveTimeout;
    client.replyDeadline = options.replyDeadline;
    client.extraCaCertificates = config.extraCaCertificates();
    client.headers = {
        {"Cache-Control", "no-cache, no-store, must-revalidate"}, {"Pragma", "no-cache"}, {"Expires", "0"}};
    return client;
}

// The document from a reply body, decoded or as text: an object whose code is 200, its `data`
// an object or absent.
std::optional<QJsonObject> documentOf(const QJsonValue &body)
{
    QJsonValue document = body;
    if (body.isString()) {
        // A body that arrives as text is parsed first, and then has to pass the same checks as a
        // decoded one.
        const std::expected<QJsonValue, QString> parsed = JsonParser::parse(body.toString());
        if (!parsed)
            return std::nullopt;
        document = *parsed;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue code = document.toObject().value(QStringLiteral("code"));
    // The code must be a JSON number; the text "200" is refused.
    if (!code.isDouble() || code.toDouble() != 200.0)
        return std::nullopt;
    const QJsonValue data = document.toObject().value(QStringLiteral("data"));
    // A valid reply without data is a success with an empty document. It replaces the earlier
    // configuration, and the getters fall back to their defaults.
    if (data.isUndefined() || data.isNull())
        return QJsonObject();
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

void logFetchFailure()
{
    qCDebug(lcDiag) << "[WpConfig] fetch failed";
}

} // namespace

WpConfigService &WpConfigService::instance()
{
    // Created at the first call and never deleted, so it stays usable while other static objects
    // are being destroyed.
    static WpConfigService *service = [] {
        Options options;
        options.installedVersion = installedApplicationVersion;
        return new WpConfigService(options);
    }();
    return *service;
}

WpConfigService::WpConfigService(Options options, QObject *parent)
    : QObject(parent),
      m_options(std::move(options))
{
}

WpConfigService::~WpConfigService() = default;

QCoro::Task<> WpConfigService::init()
{
    // The client is made once; a start-up that runs again only reads the version and cache again.
    if (!m_client)
        m_client = HttpClient::create(clientOptions(m_options));
    m_localAppVersion
        = m_options.installedVersion ? normalizeVersion(m_options.installedVersion()) : QString();
    // Without storage the client and the local version are still set, so fetching works; only the
    // cached copy is skipped.
    if (!StorageUtils::isInitialized())
        co_return;
    const QString cached = StorageUtils::getWpConfigCache().value_or(QString());
    if (cached.isEmpty())
        co_return;
    const std::expected<QJsonValue, QString> document = JsonParser::parse(cached);
    // A cached text that does not parse to an object is ignored, and m_config stays as it was.
    if (document && document->isObject())
        m_config = document->toObject();
}

QCoro::Task<bool> WpConfigService::fetchRemoteConfig()
{
    // The service may be destroyed while the request is under way. The guard reveals that after
    // the wait, and the local shared pointer keeps the client alive until then.
    QPointer<WpConfigService> guard(this);
    const std::shared_ptr<HttpClient> client = m_client;
    if (!client) {
        m_lastFetchOk = false;
        co_return false;
    }
    // The time in the query also passes caches that ignore the no-cache headers.
    HttpRequest request = HttpRequest::get(kDocumentPath);
    request.addQuery(kTimeKey, Clock::nowMsecs());
    const HttpResult reply = co_await client->fetch(std::move(request));
    // Returns without recording the failure, because the member that would hold it is gone.
    if (!guard)
        co_return false;
    // A transport failure and an unacceptable body are treated alike: both end as an empty
    // document.
    const std::optional<QJsonObject> document = reply ? documentOf(reply->data) : std::nullopt;
    if (!document) {
        logFetchFailure();
        m_lastFetchOk = false;
        co_return false;
    }
    m_config = *document;
    // Written only when it changed: the preference file is written whole, and the configuration is
    // fetched at every start.
    const QString text = QString::fromUtf8(JsonWriter::write(m_config));
    // Both sides are texts from the same writer, so equal text means an unchanged document. With
    // storage not ready the new configuration is used from memory only.
    if (StorageUtils::isInitialized() && StorageUtils::getWpConfigCache() != text)
        co_await StorageUtils::saveWpConfigCache(text);
    m_lastFetchOk = true;
    co_return true;
}

QCoro::Task<bool> WpConfigService::checkCacheVersionChanged()
{
    const QString current = appCacheVersion();
    if (current.isEmpty() || !StorageUtils::isInitialized())
        co_return false;
    if (StorageUtils::getWpCacheVersion() == current)
        co_return false;
    // Stored before reporting, so a change is reported once: with "3" stored and "4" in the
    // document the first call gives true and the next one false.
    co_await StorageUtils::saveWpCacheVersion(current);
    co_return true;
}

QString WpConfigService::text(const char *key) const
{
    // The document's text members are texts or absent; a value of another kind is read as absent.
    const QJsonValue value = m_config.value(QString::fromLatin1(key));
    return value.isString() ? value.toString() : QString();
}

QString WpConfigService::appVersion() const
{
    return normalizeVersion(m_config.value(QStringLiteral("app_version")));
}

QString WpConfigService::appVersionAndroid() const
{
    return normalizeVersion(m_config.value(QStringLiteral("app_version_android")));
}

bool WpConfigService::appForceUpdate() const
{
    // A document without this member must not force an update, hence the false fallback.
    return flag(m_config.value(QStringLiteral("app_force_update")), false);
}

QString WpConfigService::appUpdateNotes() const
{
    return text("app_update_notes");
}

QString WpConfigService::appDownloadUrlWindows() const
{
    return text("app_download_url_windows");
}

QString WpConfigService::appDownloadSha256Windows() const
{
    // Lower case and without surrounding blanks, so that a digest entered in capitals equals the
    // same digest in lower case.
    return text("app_download_sha256_windows").trimmed().toLower();
}

QString WpConfigService::mcpWindowsSha256() const
{
    return text("mcp_windows_sha256").trimmed().toLower();
}

QString WpConfigService::appCacheVersion() const
{
    return text("app_cache_version");
}

QString WpConfigService::mcpWindowsUrl() const
{
    const QString url = text("mcp_windows_url").trimmed();
    if (!url.isEmpty())
        return url;
    QString host = AppConfig::current().mcpDownloadHost;
    // Strips all trailing slashes, however many, since the path appended below begins with one.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host + QStringLiteral("/download/vornic-mcp.zip");
}

QString WpConfigService::wxMobileAppId() const
{
    return text("wx_mobile_appid");
}

QString WpConfigService::wxPcAppId() const
{
    return text("wx_pc_appid");
}

bool WpConfigService::aiImageAutoCompress() const
{
    // Compression stays on unless the document turns it off; a missing or null member counts as
    // on.
    return flag(m_config.value(QStringLiteral("ai_image_auto_compress")), true);
}

QString WpConfigService::latestAppVersion() const
{
    const QString android = appVersionAndroid();
    return android.isEmpty() ? appVersion() : android;
}

std::optional<bool> WpConfigService::updateStatus() const
{
    const QString latest = latestAppVersion();
    const QString local = normalizeVersion(m_localAppVersion);
    // An unknown version on either side offers no update, and neither does an equal or older one.
    if (latest.isEmpty() || local.isEmpty() || !isNewerVersion(latest, local))
        return std::nullopt;
    return appForceUpdate();
}

std::optional<QString> WpConfigService::platformDownloadUrl() const
{
    const QString url = appDownloadUrlWindows();
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

QString WpConfigService::normalizeVersion(const QJsonValue &value)
{
    QString text = textOf(value).trimmed();
    if (text.isEmpty())
        return {};
    // Removes a single leading letter only: "vv1.2" keeps one "v" and becomes "v1.2".
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text = text.mid(1).trimmed();
    // Cuts build metadata, then the pre-release suffix: "1.4.0-rc1+7" becomes "1.4.0-rc1" and then
    // "1.4.0". A pre-release therefore compares equal to its release.
    text = text.section(u'+', 0, 0).section(u'-', 0, 0).trimmed();
    if (text.isEmpty())
        return {};
    QStringList parts = text.split(u'.');
    // One integer part is enough to be accepted, so "1.x" survives while "x.y" gives an empty
    // text.
    if (std::none_of(parts.begin(), parts.end(), readsAsInteger))
        return {};
    for (QString &part : parts)
        part = part.trimmed();
    return parts.join(u'.');
}

QList<int> WpConfigService::parseVersionParts(const QString &text)
{
    const QString normalized = normalizeVersion(text);
    if (normalized.isEmpty())
        return {};
    QList<int> parts;
    // A part that is not an int counts as 0, so "1.x" gives 1 and 0.
    for (const QString &part : normalized.split(u'.'))
        parts.append(part.trimmed().toInt());
    return parts;
}

bool WpConfigService::isNewerVersion(const QString &candidate, const QString &current)
{
    const QList<int> newer = parseVersionParts(candidate);
    const QList<int> older = parseVersionParts(current);
    if (newer.isEmpty() || older.isEmpty())
        return false;
    // Compares numerically from the left, with missing parts as 0: "2.10" is newer than "2.9", and
    // "2.1" equals "2.1.0". The first difference decides.
    for (qsizetype i = 0; i < std::max(newer.size(), older.size()); ++i) {
        const int a = newer.value(i, 0);
        const int b = older.value(i, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

bool WpConfigService::flag(const QJsonValue &value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    // The fraction is cut off, so 1.9 is true, while 0.5 and 2 are false.
    if (value.isDouble())
        return std::trunc(value.toDouble()) == 1.0;
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        // Any other text, including an empty one, is false rather than the fallback, which is left
        // for null, absent, array and object values.
        return text == QStringLiteral("1") || text == QStringLiteral("true") || text == QStringLiteral("yes");
    }
    return fallback;
}
