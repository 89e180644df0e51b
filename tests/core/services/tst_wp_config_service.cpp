/*
 * Drives WpConfigService against a fake HTTP server and checks how it reads versions, flags and
 * texts, and when it replaces the document it holds. A document gets in by one of two paths:
 * withDocument() writes it to the preference wp_config_cache before started() runs init(), or a
 * route set on m_rig answers fetchRemoteConfig(). The preference therefore has to be written
 * before the service is started. Each _data slot feeds its rows to the slot it is named after, and
 * init() and cleanup() run around every row, so routes, recorded requests and a fixed clock do not
 * pass from one row to the next.
 */
#include "core/network/reply_size_limit.h"
#include "core/services/wp_config_service.h"
#include "core/utils/clock.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The routes are set on this path, so a fetch case sees its reply only when the service requests
// exactly this one.
const QString kDocument = QStringLiteral("/wp-json/dedeziver/v1/config");

// Wraps data in the envelope a reply carries. The cached copy has no envelope: withDocument()
// stores the bare data object.
QJsonObject documentWith(const QJsonObject &data)
{
    // The code has to be a number: the row "code as text" shows that "200" in quotes is refused.
    return QJsonObject{{"code", 200}, {"msg", "ok"}, {"data", data}};
}

} // namespace

class TestWpConfigService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void normalizesVersions_data();
    void normalizesVersions();
    void comparesVersions_data();
    void comparesVersions();
    void readsFlags_data();
    void readsFlags();
    void offersUpdates_data();
    void offersUpdates();
    void readsTextMembers();
    void startsFromCachedDocument_data();
    void startsFromCachedDocument();
    void initAgainKeepsFetchedDocument();
    void fetchStoresFreshDocument();
    void fetchFailuresKeepDocument_data();
    void fetchFailuresKeepDocument();
    void reportsCacheVersionChangeOnce();

private:
    std::unique_ptr<WpConfigService> started(const QString &installed = QStringLiteral("1.3.4"));
    std::unique_ptr<WpConfigService> withDocument(const QJsonObject &data, const QString &installed = {});

    // Started once and shared by all slots, which is why init() clears its routes and requests.
    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestWpConfigService::initTestCase()
{
    // When this fails, Qt Test runs none of the other slots, so they can take a running server for
    // granted.
    QVERIFY(m_rig.start());
}

void TestWpConfigService::init()
{
    // cleanup() has already let go of the previous environment. The assignment alone would build
    // the new one while the old one still existed.
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
}

void TestWpConfigService::cleanup()
{
    m_storage.reset();
    // Undone here and not in the case that fixes the clock, because a failed check returns from
    // the slot at once while cleanup() still runs.
    Clock::reset();
}

std::unique_ptr<WpConfigService> TestWpConfigService::started(const QString &installed)
{
    WpConfigService::Options options;
    // Limits no case here looks at: as long as a check waits.
    options.connectTimeout = std::chrono::milliseconds(TestWait::limitMs);
    options.receiveTimeout = std::chrono::milliseconds(TestWait::limitMs);
    // Captured by value: the service keeps this function after the argument, often a temporary, is
    // gone.
    options.installedVersion = [installed] { return installed; };
    auto service = std::make_unique<WpConfigService>(options);
    // init() is a coroutine. Waiting for it means that callers get a service which has already
    // read its cache.
    QCoro::waitFor(service->init());
    return service;
}

// Starts a service on a given cached document. Without a second argument the installed version is
// empty, unlike the 1.3.4 that started() uses by default.
std::unique_ptr<WpConfigService> TestWpConfigService::withDocument(const QJsonObject &data,
                                                                   const QString &installed)
{
    // An empty object is stored as the text of an empty JSON object, which is not the same as
    // having nothing cached. Each call overwrites the document of the call before.
    StorageUtils::preferences().setValue("wp_config_cache", QString::fromUtf8(QJsonDocument(data).toJson()));
    return started(installed);
}

void TestWpConfigService::normalizesVersions_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("normalized");

    // The blanks and the V go, and the text is cut at the plus sign, which leaves 2.3.1.
    QTest::newRow("V, build and blanks") << QJsonValue(" V2.3.1+45 ") << "2.3.1";
    QTest::newRow("pre-release") << QJsonValue("1.2.0-beta") << "1.2.0";
    QTest::newRow("V3") << QJsonValue("V3") << "3";
    QTest::newRow("letters") << QJsonValue("abc") << "";
    // One readable part is enough to keep the whole text, while "abc" above, with no number in it,
    // becomes empty.
    QTest::newRow("part not a number stays") << QJsonValue("1.x") << "1.x";
    QTest::newRow("a number") << QJsonValue(2) << "2";
    QTest::newRow("null") << QJsonValue() << "";
    // Cutting at the hyphen leaves nothing, so the result is empty rather than "rc1".
    QTest::newRow("only a suffix") << QJsonValue("-rc1") << "";
    QTest::newRow("blanks around parts") << QJsonValue("1. 2 .3") << "1.2.3";
}

void TestWpConfigService::normalizesVersions()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, normalized);

    QCOMPARE(WpConfigService::normalizeVersion(value), normalized);
}

void TestWpConfigService::comparesVersions_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newer");

    QTest::newRow("2.0 over 1.9.9") << "2.0"
                                    << "1.9.9" << true;
    // Missing parts count as 0, so 1.2 and 1.2.0 are equal and neither is newer.
    QTest::newRow("1.2 not over 1.2.0") << "1.2"
                                        << "1.2.0" << false;
    // Parts are compared as numbers: 10 is more than 9, though as text "1.10" sorts before "1.9".
    QTest::newRow("1.10 over 1.9") << "1.10"
                                   << "1.9" << true;
    QTest::newRow("1.9 not over 1.10") << "1.9"
                                       << "1.10" << false;
    QTest::newRow("1.x reads as 1.0") << "1.1"
                                      << "1.x" << true;
    // Both sides are normalized first, here to 1.3.4, so a prefix or a build number makes no
    // update.
    QTest::newRow("equal") << "v1.3.4"
                           << "1.3.4+7" << false;
    // With nothing readable to compare against, no candidate counts as newer.
    QTest::newRow("unreadable current") << "2.0"
                                        << "abc" << false;
}

void TestWpConfigService::comparesVersions()
{
    QFETCH(QString, candidate);
    QFETCH(QString, current);
    QFETCH(bool, newer);

    QCOMPARE(WpConfigService::isNewerVersion(candidate, current), newer);
}

// Each value is put into two flags that differ in their default: app_force_update falls back to
// false and ai_image_auto_compress to true. Where the two columns differ, the value was not
// understood and the defaults were used; where they agree, it was read.
void TestWpConfigService::readsFlags_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("forceUpdate");
    QTest::addColumn<bool>("autoCompress");

    // Undefined stands for an absent member. A default-made QJsonValue is null instead, which has
    // a row of its own.
    const QJsonValue missing(QJsonValue::Undefined);
    QTest::newRow("missing") << missing << false << true;
    QTest::newRow("null") << QJsonValue() << false << true;
    QTest::newRow("true") << QJsonValue(true) << true << true;
    QTest::newRow("number 1") << QJsonValue(1) << true << true;
    // The fraction does not count: 1.7 reads like 1, whereas 2 in the next row is a plain false.
    QTest::newRow("number 1.7") << QJsonValue(1.7) << true << true;
    QTest::newRow("number 2") << QJsonValue(2) << false << false;
    QTest::newRow("number 0") << QJsonValue(0) << false << false;
    QTest::newRow("text 1") << QJsonValue("1") << true << true;
    QTest::newRow("text yes") << QJsonValue(" yes ") << true << true;
    QTest::newRow("text TRUE with blanks") << QJsonValue("  TRUE ") << true << true;
    QTest::newRow("text no") << QJsonValue("no") << false << false;
    QTest::newRow("text false") << QJsonValue("false") << false << false;
    // A list is no flag at all, even with a 1 in it, so both defaults apply.
    QTest::newRow("a list") << QJsonValue(QJsonArray{1}) << false << true;
}

void TestWpConfigService::readsFlags()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, forceUpdate);
    QFETCH(bool, autoCompress);
    QJsonObject document;
    // The missing row leaves the document without either member.
    if (!value.isUndefined()) {
        document.insert("app_force_update", value);
        document.insert("ai_image_auto_compress", value);
    }

    const auto service = withDocument(document);

    QCOMPARE(service->appForceUpdate(), forceUpdate);
    QCOMPARE(service->aiImageAutoCompress(), autoCompress);
}

void TestWpConfigService::offersUpdates_data()
{
    QTest::addColumn<QJsonObject>("document");
    QTest::addColumn<QString>("installed");
    // Three outcomes: empty means no update is offered, false an optional one, true a forced one.
    QTest::addColumn<std::optional<bool>>("status");

    QTest::newRow("newer, optional") << QJsonObject{{"app_version", "1.4.0"}} << "1.3.4"
                                     << std::optional<bool>(false);
    QTest::newRow("newer, forced") << QJsonObject{{"app_version", "2.0"}, {"app_force_update", 1}} << "1.3.4"
                                   << std::optional<bool>(true);
    QTest::newRow("same version") << QJsonObject{{"app_version", "v1.3.4"}} << "1.3.4"
                                  << std::optional<bool>();
    // The empty installed version cannot be compared, so even 9.9 is not offered.
    QTest::newRow("installed version unreadable")
        << QJsonObject{{"app_version", "9.9"}} << "" << std::optional<bool>();
    // Only app_version is newer than 1.3.4. The android member equals the installed version and
    // takes precedence, so nothing is offered.
    QTest::newRow("android version wins")
        << QJsonObject{{"app_version", "9.0"}, {"app_version_android", "1.3.4"}} << "1.3.4"
        << std::optional<bool>();
    QTest::newRow("no document") << QJsonObject() << "1.3.4" << std::optional<bool>();
}

void TestWpConfigService::offersUpdates()
{
    QFETCH(QJsonObject, document);
    QFETCH(QString, installed);
    QFETCH(std::optional<bool>, status);

    QCOMPARE(withDocument(document, installed)->updateStatus(), status);
}

void TestWpConfigService::readsTextMembers()
{
    AppConfig config = m_rig.config;
    // The host ends in a slash and the expected address has just one before "download", so joining
    // must not double it.
    config.mcpDownloadHost = QStringLiteral("https://download.test/");
    AppConfig::setCurrent(config);

    // Only mcpWindowsUrl() has a fallback, built from the configured host. The platform address is
    // absent and the app id is empty.
    const auto empty = withDocument({});
    QCOMPARE(empty->mcpWindowsUrl(), QStringLiteral("https://download.test/download/vornic-mcp.zip"));
    QCOMPARE(empty->platformDownloadUrl(), std::optional<QString>());
    QCOMPARE(empty->wxPcAppId(), QString());

    const auto filled = withDocument(QJsonObject{{"mcp_windows_url", " https://cdn.test/mcp.zip "},
                                                 {"app_download_url_windows", "https://cdn.test/app.zip"},
                                                 {"app_update_notes", 12},
                                                 {"wx_pc_appid", "wx123"}});
    // The document's own address wins over the fallback, with its surrounding blanks removed.
    QCOMPARE(filled->mcpWindowsUrl(), QStringLiteral("https://cdn.test/mcp.zip"));
    QCOMPARE(filled->platformDownloadUrl(), std::optional<QString>("https://cdn.test/app.zip"));
    QCOMPARE(filled->wxPcAppId(), QStringLiteral("wx123"));
    // A number where a text belongs is read as absent rather than failing the reader
    QCOMPARE(filled->appUpdateNotes(), QString());
    // setCurrent() has an effect beyond this slot, so the config copied from m_rig at the top is
    // put back.
    AppConfig::setCurrent(m_rig.config);
}

void TestWpConfigService::startsFromCachedDocument_data()
{
    QTest::addColumn<QVariant>("cached");
    QTest::addColumn<QString>("version");

    QTest::newRow("a document") << QVariant(R"({"app_version":"2.1"})") << "2.1";
    QTest::newRow("broken JSON") << QVariant("{\"app_version\":") << "";
    QTest::newRow("a list") << QVariant("[1,2]") << "";
    // An invalid QVariant makes the test leave the preference unset.
    QTest::newRow("nothing cached") << QVariant() << "";
}

void TestWpConfigService::startsFromCachedDocument()
{
    QFETCH(QVariant, cached);
    QFETCH(QString, version);
    if (cached.isValid())
        StorageUtils::preferences().setValue("wp_config_cache", cached);

    const auto service = started();

    QCOMPARE(service->latestAppVersion(), version);
    QCOMPARE(service->localAppVersion(), QStringLiteral("1.3.4"));
    // Holds for every row, broken JSON included: an unreadable cache is not a failed fetch, and
    // the state before the first fetch counts as good.
    QVERIFY(service->lastFetchOk());
}

void TestWpConfigService::initAgainKeepsFetchedDocument()
{
    m_rig.server.setReply("GET", kDocument, FakeReply::json(documentWith({{"app_version", "3.0"}})));
    // Starts from 1.0 so that the fetched 3.0 can be told from the cached document.
    const auto service = withDocument(QJsonObject{{"app_version", "1.0"}});
    QVERIFY(QCoro::waitFor(service->fetchRemoteConfig()));

    QCoro::waitFor(service->init());

    QCOMPARE(service->latestAppVersion(), QStringLiteral("3.0"));
    // The second init() must also leave the service able to fetch again.
    QVERIFY(QCoro::waitFor(service->fetchRemoteConfig()));
}

void TestWpConfigService::fetchStoresFreshDocument()
{
    // The odd 123 milliseconds show that the _t parameter checked below carries milliseconds and
    // not whole seconds.
    Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000123));
    m_rig.server.setReply("GET", kDocument, FakeReply::json(documentWith({{"app_version", "1.5.0"}})));
    // Nothing is cached here, so 1.5.0 can only have come from the server.
    const auto service = started();

    QVERIFY(QCoro::waitFor(service->fetchRemoteConfig()));

    QCOMPARE(service->latestAppVersion(), QStringLiteral("1.5.0"));
    QVERIFY(service->lastFetchOk());
    const RecordedRequest seen = m_rig.server.lastRequest();
    QCOMPARE(seen.queryValue("_t"), QStringLiteral("1700000000123"));
    QCOMPARE(seen.header("Cache-Control"), QByteArray("no-cache, no-store, must-revalidate"));
    QCOMPARE(seen.header("Pragma"), QByteArray("no-cache"));
    QCOMPARE(seen.header("Expires"), QByteArray("0"));
    QVERIFY(!seen.hasHeader("Authorization"));
    // The next start reads the stored copy
    QCOMPARE(started()->latestAppVersion(), QStringLiteral("1.5.0"));
}

// Every row starts from a cached 1.0: that version afterwards means the document was kept, and
// another value or an empty one means it was replaced.
void TestWpConfigService::fetchFailuresKeepDocument_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QString>("version");

    // The HTTP status is 200 and only the code inside says 500. Version 9.0 would show up if the
    // data were taken all the same.
    const QByteArray refused = R"({"code":500,"msg":"x","data":{"app_version":"9.0"}})";
    QTest::newRow("code 500 decoded") << FakeReply::raw(200, refused, "application/json") << false << "1.0";
    QTest::newRow("code 500 as text") << FakeReply::raw(200, refused, "text/plain") << false << "1.0";
    // The body is parsed whatever content type it is sent with.
    QTest::newRow("code 200 as text")
        << FakeReply::raw(200, QJsonDocument(documentWith({{"app_version", "2.0"}})).toJson(), "text/html")
        << true << "2.0";
    // Null data with code 200 is a successful fetch of an empty document, so 1.0 is dropped. Data
    // that is a text, as in the next row, is a failure and keeps it.
    QTest::newRow("data null empties")
        << FakeReply::json(QJsonObject{{"code", 200}, {"data", QJsonValue()}}) << true << "";
    QTest::newRow("data a text") << FakeReply::json(QJsonObject{{"code", 200}, {"data", "x"}}) << false
                                 << "1.0";
    QTest::newRow("code as text") << FakeReply::json(QJsonObject{{"code", "200"}, {"data", QJsonObject()}})
                                  << false << "1.0";
    QTest::newRow("not JSON") << FakeReply::raw(200, "<html>", "text/html") << false << "1.0";
    // The body alone would be accepted, so the refusal comes from the HTTP status.
    QTest::newRow("status 404") << FakeReply::json(documentWith({}), 404) << false << "1.0";
    QTest::newRow("status 302 not followed") << FakeReply::raw(302) << false << "1.0";
    // A document that would read well but is larger than any reply is refused before it is parsed.
    const QByteArray oversized = R"({"code":200,"msg":"ok","data":{"app_version":"9.0","filler":")"
        + QByteArray(ReplySizeLimit::maxBytes, 'x') + R"("}})";
    // The filler by itself is maxBytes long, so the JSON around it takes the body over the limit
    // whatever the limit is.
    QTest::newRow("over the size limit") << FakeReply::raw(200, oversized, "application/json") << false << "1.0";
}

void TestWpConfigService::fetchFailuresKeepDocument()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, fetched);
    QFETCH(QString, version);
    m_rig.server.setReply("GET", kDocument, reply);
    const auto service = withDocument(QJsonObject{{"app_version", "1.0"}});

    QCOMPARE(QCoro::waitFor(service->fetchRemoteConfig()), fetched);

    QCOMPARE(service->lastFetchOk(), fetched);
    QCOMPARE(service->latestAppVersion(), version);
}

void TestWpConfigService::reportsCacheVersionChangeOnce()
{
    // Without app_cache_version there is no change to report, and nothing may be stored for later
    // comparison.
    const auto none = withDocument({});
    QVERIFY(!QCoro::waitFor(none->checkCacheVersionChanged()));
    QVERIFY(!StorageUtils::preferences().contains("wp_cache_version"));

    const auto first = withDocument(QJsonObject{{"app_cache_version", "7"}});
    // No version is stored yet, so the first one seen counts as a change, and the check itself
    // stores it.
    QVERIFY(QCoro::waitFor(first->checkCacheVersionChanged()));
    QCOMPARE(StorageUtils::preferences().value("wp_cache_version").toString(), QStringLiteral("7"));
    // started() reads the same cached document again; its 7 now equals the stored 7, so a restart
    // does not report it twice.
    QVERIFY(!QCoro::waitFor(started()->checkCacheVersionChanged()));

    const auto changed = withDocument(QJsonObject{{"app_cache_version", "8"}});
    QVERIFY(QCoro::waitFor(changed->checkCacheVersionChanged()));
}

VORNIC_TEST_GUILESS_MAIN(TestWpConfigService)
#include "tst_wp_config_service.moc"
