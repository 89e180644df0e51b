/*
 * Drives a SplashScreen in a real Navigator against a local fake server and checks which route the
 * start-up ends on. A test first puts in place what the start-up reads (stored token, remote
 * configuration, skipped day), then calls showSplash and waits for a route name or a dialog. The
 * order matters: the configuration must be served and fetched before the splash is shown, because
 * init leaves a reply without any settings. The navigator, the storage and the server's replies
 * are renewed between tests, while the server itself and the AppConfig pointing at it last for the
 * whole run.
 */
#include "core/config/app_config.h"
#include "core/services/wp_config_service.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "features/splash/splash_screen.h"
#include "features/update/update_dialog.h"
#include "shared/navigation/navigator.h"
#include "support/fake_journal_server.h"
#include "support/shown_widgets.h"
#include "support/storage_test_env.h"
#include "support/test_certificates.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The outer two parts are fixed text and "sig" is no real signature, so a token built here can
// only be judged by its payload. Padding is left off because the JWT form uses unpadded base64url.
QString tokenWithPayload(const QByteArray &json)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.sig")
        .arg(QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
}

// Takes seconds since the epoch, not milliseconds, and writes them as a bare JSON number:
// 1700000000 gives {"id":7,"exp":1700000000}.
QString tokenExpiringAt(qint64 seconds)
{
    return tokenWithPayload(QStringLiteral(R"({"id":7,"exp":%1})").arg(seconds).toUtf8());
}

} // namespace

class SplashScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The update tests serve 9.0.0, which has to stay above this version for a prompt to be
        // due.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.3.4+28"));
        QVERIFY(TestCertificates::isAvailable());
        QVERIFY(m_server.listen());
        QVERIFY(m_folder.isValid());
        // The configuration takes a path and not the certificate itself, so the CA goes into a
        // folder that lives as long as the test object.
        const QString ca = m_folder.filePath(QStringLiteral("ca.pem"));
        QFile file(ca);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TestCertificates::caCertificate().toPem());
        file.close();
        AppConfig config = AppConfig::defaults();
        // Both origins lead to the same server, so configuration and API requests land in one
        // request list.
        config.serverOrigin = m_server.baseOrigin();
        config.configOrigin = m_server.baseOrigin();
        config.caCertificatesFile = ca;
        AppConfig::setCurrent(config);
    }

    void init()
    {
        m_env = std::make_unique<StorageTestEnv>();
        m_env->start();
        await(WpConfigService::instance().init());
        // Cleared after the service's init, so that a request made there cannot enter the counts a
        // test takes later.
        m_server.clearRequests();
        m_server.clearRoutes();
        serveConfig(QJsonObject{});
    }

    void cleanup()
    {
        // The screens go first, while the storage they work with still exists.
        m_navigator.reset();
        m_env.reset();
        Clock::reset();
    }

    void routesByTheStoredToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("tokenKept");
        // Taken once for the table. The expired row only grows older until it runs, and an hour is
        // ample for the valid one.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QTest::newRow("none") << QString() << "/auth/login" << false;
        // Not a login token's form: refused by every reader alike, the start included.
        QTest::newRow("two parts") << "a.b" << "/auth/login" << false;
        // A payload without exp counts as a login that does not expire.
        QTest::newRow("no exp") << tokenWithPayload(R"({"id":7})") << "/dashboard" << true;
        QTest::newRow("exp in the future") << tokenExpiringAt(now + 3600) << "/dashboard" << true;
        QTest::newRow("exp a second ago") << tokenExpiringAt(now - 1) << "/auth/login" << false;
        QTest::newRow("payload not base64") << "x.!!!.y" << "/auth/login" << false;
        // This payload decodes and parses, but an array has no fields to read, so it is refused
        // like a broken one.
        QTest::newRow("payload not an object") << tokenWithPayload("[1,2]") << "/auth/login" << false;
    }

    void routesByTheStoredToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, route);
        QFETCH(bool, tokenKept);
        // Stored as a run of an earlier version may have left it.
        if (!token.isEmpty()) {
            // Written straight to the secure store under its key, not through
            // StorageUtils::saveToken, so the start-up meets the raw value.
            QCOMPARE(await(m_env->secureStore().write(QStringLiteral("jwt_token"), token)),
                     SecureStore::Status::Ok);
            // Started again so that the storage comes up with the token already there, as it would
            // at a launch.
            m_env->start();
        }

        showSplash();

        QTRY_COMPARE(m_navigator->currentRouteName(), route);
        const std::optional<QString> stored = await(StorageUtils::getToken());
        // A missing token and an empty one both count as not kept.
        QCOMPARE(stored.has_value() && !stored->isEmpty(), tokenKept);
    }

    void aValidSignInPullsTheSettings()
    {
        await(StorageUtils::saveToken(tokenWithPayload(R"({"id":7})")));
        m_server.setReply("GET", "/api-trade/settings", FakeReply::envelope(QJsonObject{}));

        showSplash();

        QTRY_COMPARE(m_navigator->currentRouteName(), QStringLiteral("/dashboard"));
        // Waited for separately, since the request may reach the server after the route has
        // opened.
        QTRY_COMPARE(m_server.requestsTo("GET", "/api-trade/settings").size(), 1);
    }

    // The first start meets version "2" and drops the cached line. The second meets the same
    // version and must leave the newly saved line alone, which holds only if the first start
    // remembered the version.
    void aChangedCacheVersionClearsTheCachesOnce()
    {
        await(StorageUtils::saveKLineData(QStringLiteral("600519"), {QJsonObject{{"tradeDate", 20261211}}}));
        serveConfig(QJsonObject{{"app_cache_version", "2"}});
        await(WpConfigService::instance().fetchRemoteConfig());

        showSplash();
        QTRY_COMPARE(m_navigator->currentRouteName(), QStringLiteral("/auth/login"));
        QVERIFY(!StorageUtils::getKLineData(QStringLiteral("600519")));

        await(StorageUtils::saveKLineData(QStringLiteral("600519"), {QJsonObject{{"tradeDate", 20261211}}}));
        // A new navigator starts at "/", so the wait below cannot pass on the route left by the
        // first start.
        showSplash();
        QTRY_COMPARE(m_navigator->currentRouteName(), QStringLiteral("/auth/login"));
        QVERIFY(StorageUtils::getKLineData(QStringLiteral("600519")));
    }

    void anOptionalUpdateSkippedTodayIsNotPrompted()
    {
        serveConfig(QJsonObject{{"app_version", "9.0.0"}, {"app_force_update", false}});
        await(WpConfigService::instance().fetchRemoteConfig());
        // The day is stored as the decimal text of its key, 20260305 for 5 March 2026.
        await(StorageUtils::saveUpdateSkipToday(QString::number(DayKey::today())));

        showSplash();

        QTRY_COMPARE(m_navigator->currentRouteName(), QStringLiteral("/auth/login"));
        QVERIFY(!m_navigator->window()->findChild<UpdateDialog *>());
    }

    void anAcceptedForcedUpdateKeepsTheSplash()
    {
        serveConfig(QJsonObject{{"app_version", "9.0.0"},
                                {"app_force_update", true},
                                {"app_download_url_windows", m_server.url("/pkg.zip").toString()}});
        // Held back so that the download cannot finish and change the picture while the splash is
        // checked.
        m_server.setReply("GET", "/pkg.zip", FakeReply::raw(200, "PK", "application/zip").heldBack());
        await(WpConfigService::instance().fetchRemoteConfig());

        showSplash();
        UpdateDialog *dialog = nullptr;
        // The assignment sits inside the condition because QTRY_VERIFY evaluates it again on each
        // try, which leaves the pointer set once the dialog exists.
        QTRY_VERIFY((dialog = m_navigator->window()->findChild<UpdateDialog *>()));
        auto *start = dialog->findChild<QPushButton *>(QStringLiteral("updateMainButton"));
        QCOMPARE(start->text(), QStringLiteral("后台更新"));
        start->click();

        // The configuration is fetched once more in the background, and no route opens.
        QTRY_COMPARE(m_server.requestsTo("GET", "/wp-json/dedeziver/v1/config").size(), 2);
        QVERIFY(qobject_cast<SplashScreen *>(m_navigator->currentWidget()));
        QCOMPARE(m_navigator->currentRouteName(), QStringLiteral("/"));
    }

    void everyWayOutOfAnOptionalPromptGoesOn_data()
    {
        QTest::addColumn<QString>("wayOut");
        // The value is the button's own text here. The other two rows name a key press and a close
        // call.
        QTest::newRow("今天不再提醒") << "今天不再提醒";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("closed") << "close";
    }

    void everyWayOutOfAnOptionalPromptGoesOn()
    {
        QFETCH(QString, wayOut);
        serveConfig(QJsonObject{{"app_version", "9.0.0"}, {"app_force_update", false}});
        await(WpConfigService::instance().fetchRemoteConfig());
        // Drops the fetch just made, so that the count of one below belongs to the start-up alone.
        m_server.clearRequests();

        showSplash();
        UpdateDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = m_navigator->window()->findChild<UpdateDialog *>()));
        // findChild also finds a hidden dialog, and the key and mouse events need a shown one.
        QTRY_VERIFY(dialog->isVisible());
        if (wayOut == QStringLiteral("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (wayOut == QStringLiteral("close"))
            dialog->close();
        else
            QTest::mouseClick(ShownWidgets::visibleButton(wayOut), Qt::LeftButton);

        // The start-up opens its route and, having prompted, only refreshes the configuration.
        QTRY_COMPARE(m_navigator->currentRouteName(), QStringLiteral("/auth/login"));
        QTRY_COMPARE(m_server.requestsTo("GET", "/wp-json/dedeziver/v1/config").size(), 1);
        QTRY_VERIFY(!m_navigator->window()->findChild<UpdateDialog *>());
    }

private:
    // Replaces the standing reply, so a test's call overrides the empty data set in init. It
    // changes nothing in the service until the configuration is fetched again.
    void serveConfig(const QJsonObject &data)
    {
        m_server.setReply("GET", "/wp-json/dedeziver/v1/config",
                          FakeReply::json(QJsonObject{{"code", 200}, {"data", data}}));
    }

    // Each call builds a new navigator, and the assignment destroys the one before along with its
    // screens. The splash is pushed as "/", the name that tells a test no other route has opened.
    void showSplash()
    {
        m_navigator = std::make_unique<Navigator>();
        m_navigator->resize(800, 600);
        m_navigator->show();
        m_navigator->push(new SplashScreen, QStringLiteral("/"));
    }

    FakeJournalServer m_server;
    QTemporaryDir m_folder;
    std::unique_ptr<StorageTestEnv> m_env;
    std::unique_ptr<Navigator> m_navigator;
};

VORNIC_TEST_MAIN(SplashScreenTest)
#include "tst_splash_screen.moc"
