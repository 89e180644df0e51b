/*
 * Runs the whole application window against a fake server and checks which page the navigator ends
 * on, the sign-in page or the signed-in shell. A test stores a token and sets the replies first
 * and then starts the application, whose first page depends on them. The page is read through the
 * application's navigator and the sign-in state through its bloc registry, so startApp() has to
 * come before both. Replies arrive through the event loop, which is why the checks that follow a
 * request wait with the QTRY macros.
 */
#include "app/stock_trade_app.h"
#include "shared/bloc/bloc_registry.h"
#include "core/network/http_client.h"
#include "app_simple/services/account_data_cache.h"
#include "core/services/reminder_service.h"
#include "core/services/wp_config_service.h"
#include "features/account/bloc/account_bloc.h"
#include "features/auth/auth_test_rig.h"
#include "features/auth/auth_ui.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "presentation/shells/adaptive_shell.h"
#include "presentation/shells/windows_shell.h"
#include "support/error_dialog_probe.h"
#include "support/state_recorder.h"
#include "support/test_main.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// insert() replaces an exp the rig's payload may already hold, so the caller's value alone decides
// when the token runs out. It counts seconds since the epoch, not milliseconds.
QJsonObject expiringAt(qint64 seconds)
{
    QJsonObject payload = AuthTestRig::userPayload(QStringLiteral("13800000000"));
    payload.insert(QStringLiteral("exp"), seconds);
    return payload;
}

} // namespace

class WindowsShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        await(WpConfigService::instance().init());
    }

    // The window goes first and the rig with its server last, so the application does not outlive
    // the server it talks to. reset() on an empty pointer does nothing, so a test that failed
    // before startApp() is cleaned up the same way.
    void cleanup()
    {
        m_app.reset();
        AuthUi::closeAllDialogs();
        m_rig.reset();
    }

    void theStoredSignInDecidesTheFirstPage_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("shell");
        // Read once, while the table is built and before the rows run. With now = 1000 the two exp
        // values are 999 and 4600: the first can only get older, and the second leaves an hour for
        // a slow run.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QTest::newRow("no token") << QString() << false;
        // This one has the three parts of a token with a middle part that is not base64; the next
        // one has too few parts. The two rows break the form in different places.
        QTest::newRow("malformed") << "x.!!!.y" << false;
        QTest::newRow("two parts") << "a.b" << false;
        QTest::newRow("expired a second ago") << AuthTestRig::tokenFor(expiringAt(now - 1)) << false;
        QTest::newRow("valid") << AuthTestRig::tokenFor(expiringAt(now + 3600)) << true;
    }

    void theStoredSignInDecidesTheFirstPage()
    {
        QFETCH(QString, token);
        QFETCH(bool, shell);
        // The row without a token stores nothing at all; a stored empty string would be another
        // case.
        if (!token.isEmpty())
            await(StorageUtils::saveToken(token));

        startApp();

        if (!shell) {
            QTRY_VERIFY(qobject_cast<LoginPage *>(currentPage()));
            return;
        }
        QTRY_VERIFY(qobject_cast<AdaptiveShell *>(currentPage()));
        QVERIFY(currentPage()->findChild<WindowsShell *>());
        QTRY_VERIFY(currentPage()->findChild<DashboardPage *>());
        // The user's details come after the shell is up, so they are waited for. The check of the
        // alternative must also come before std::get, which throws when the state holds another
        // one.
        QTRY_VERIFY(std::holds_alternative<AuthUserInfoLoaded>(authBloc().state()));
        QCOMPARE(std::get<AuthUserInfoLoaded>(authBloc().state()).user.userName(), QStringLiteral("demo"));
        QVERIFY(ReminderService::instance().isRunning());
        QVERIFY(ErrorDialogProbe::message().isEmpty());
    }

    void aShellWithoutASignInReturnsToTheSignInPageAlone()
    {
        startApp();
        QTRY_VERIFY(qobject_cast<LoginPage *>(currentPage()));

        // The first call makes the shell the only page and the second puts a page above it. A
        // return that replaced just the top page would leave the shell underneath, which the count
        // of 1 below would show.
        StockTradeApp::navigator()->pushNamedAndRemoveAll(QStringLiteral("/dashboard"));
        StockTradeApp::navigator()->pushNamed(QStringLiteral("/trade/record"));

        QTRY_VERIFY(qobject_cast<LoginPage *>(currentPage()));
        QTRY_COMPARE(StockTradeApp::navigator()->count(), 1);
        QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：请先登录"));
    }

    void onlyA401LeavesTheShell_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("leaves");
        // A refusal can come as the code in the envelope or as the HTTP status, so 401 and 403
        // have a row for both. The last two rows are failures of another kind: a server error, and
        // a body that cannot be read as JSON.
        QTest::newRow("reply code 401")
            << FakeReply::envelope(QJsonValue::Null, 401, QStringLiteral("登录已过期")) << true;
        QTest::newRow("status 401") << FakeReply::json(QJsonObject{{"msg", "未授权"}}, 401) << true;
        QTest::newRow("reply code 403")
            << FakeReply::envelope(QJsonValue::Null, 403, QStringLiteral("无权限")) << false;
        QTest::newRow("status 403") << FakeReply::json(QJsonObject{{"msg", "禁止访问"}}, 403) << false;
        QTest::newRow("status 500") << FakeReply::json(QJsonObject{{"msg", "服务器错误"}}, 500) << false;
        QTest::newRow("no code") << FakeReply::raw(200, "not json", "application/json") << false;
    }

    void onlyA401LeavesTheShell()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, leaves);
        signedInShell();
        m_rig->server.setReply("POST", AuthTestRig::api("/user/change-password"), reply);
        // A 401 also signs out, so the failure may already have given way to the signed-out state.
        const StateRecorder<AuthBloc> states(authBloc());
        const auto failed = [&states] {
            return std::ranges::any_of(states.states(),
                                       [](const auto &state) { return std::holds_alternative<AuthFailure>(state); });
        };

        authBloc().add(AuthChangePasswordEvent{QStringLiteral("13800000000"), QStringLiteral("123456"),
                                               QStringLiteral("abc123"), QStringLiteral("abc123")});

        // Both outcomes wait for the failure first. Without this, a shell that has not left yet
        // would pass for one that stays.
        QTRY_VERIFY(failed());
        if (leaves) {
            QTRY_VERIFY(qobject_cast<LoginPage *>(currentPage()));
            QCOMPARE(StockTradeApp::navigator()->count(), 1);
            QVERIFY(!ErrorDialogProbe::message().isEmpty());
            return;
        }
        // The shell reacts to the state as it is delivered: had it left, it would have by now.
        QCoreApplication::processEvents();
        QVERIFY(qobject_cast<AdaptiveShell *>(currentPage()));
        QCOMPARE(StockTradeApp::navigator()->count(), 1);
    }

    // A token the server no longer takes, refused on any request of the signed-in screens: through
    // the shared client (the account list) or through ApiService (the profile, the statistics).
    void aRefusedTokenReturnsToTheSignInPageOnce_data()
    {
        QTest::addColumn<bool>("listRefused");
        QTest::addColumn<FakeReply>("refusal");
        const FakeReply byCode = FakeReply::envelope(QJsonValue::Null, 401, QStringLiteral("登录已过期"));
        const FakeReply byStatus = FakeReply::json(QJsonObject{{"msg", QStringLiteral("登录已过期")}}, 401);
        QTest::newRow("every request, reply code 401") << true << byCode;
        QTest::newRow("every request, status 401") << true << byStatus;
        QTest::newRow("ApiService only, reply code 401") << false << byCode;
        QTest::newRow("ApiService only, status 401") << false << byStatus;
    }

    void aRefusedTokenReturnsToTheSignInPageOnce()
    {
        QFETCH(bool, listRefused);
        QFETCH(FakeReply, refusal);
        // Given a server that refuses the stored token
        const QJsonObject account{{"id", 1}, {"accountName", QStringLiteral("A股")}, {"accountType", 1}};
        // With listRefused false the account list succeeds with one account, so the refusal has to
        // come from a request that the fallback handler answers.
        m_rig->server.setReply("GET", AuthTestRig::api("/account/list"),
                               listRefused ? refusal : FakeReply::envelope(QJsonArray{account}));
        // The reply is captured by value because the server keeps the handler after this function
        // has returned, until cleanup() destroys the rig.
        m_rig->server.setFallbackHandler([refusal](const RecordedRequest &) { return refusal; });
        // The cache is a singleton and outlives a test; accounts kept from an earlier row could
        // spare the request that is to be refused.
        AccountDataCache::instance().clear();

        // When the signed-in screens load
        await(StorageUtils::saveToken(
            AuthTestRig::tokenFor(AuthTestRig::userPayload(QStringLiteral("13800000000")))));
        startApp();

        // Then the sign-in page is the only page, under one error dialog, and the journal is forgotten
        QTRY_VERIFY(qobject_cast<LoginPage *>(currentPage()));
        QCOMPARE(StockTradeApp::navigator()->count(), 1);
        QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：登录已过期"));
        QTRY_VERIFY(std::holds_alternative<AccountInitial>(m_app->blocs().get<AccountBloc>().state()));
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
        // Later refusals of the same moment add nothing.
        const HttpResult late = QCoro::waitFor(SharedHttpClient::instance().get(QStringLiteral("/user/current")));
        // No result and an envelope with code 401 are both accepted. What counts is what the late
        // refusal leaves behind: still one dialog and one page.
        QVERIFY(!late || late->data.toObject().value("code") == 401);
        QCoreApplication::processEvents();
        QCOMPARE(AuthUi::dialogsShowing(QStringLiteral("登录已过期")), 1);
        QCOMPARE(StockTradeApp::navigator()->count(), 1);
    }

    void aSignInSeenByTheShellReadsTheUserAgain()
    {
        signedInShell();
        QJsonObject second = AuthTestRig::userPayload(QStringLiteral("13900000000"));
        // The test gives this name nowhere but in the new token's payload, so seeing it in the
        // state shows that the user was read again after the second sign-in.
        second.insert(QStringLiteral("userName"), QStringLiteral("second"));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/login"),
                               FakeReply::envelope(AuthTestRig::tokenFor(second)));

        authBloc().add(AuthLoginWithPhoneEvent{QStringLiteral("13900000000"), QStringLiteral("pass1234")});

        // The state is AuthUserInfoLoaded before the sign-in too, so its type alone would pass at
        // once; the name tells the new state from the old one.
        QTRY_VERIFY(std::holds_alternative<AuthUserInfoLoaded>(authBloc().state())
                    && std::get<AuthUserInfoLoaded>(authBloc().state()).user.userName() == u"second");
        QVERIFY(qobject_cast<AdaptiveShell *>(currentPage()));
    }

private:
    void startApp()
    {
        m_app = std::make_unique<StockTradeApp>();
        m_app->resize(1200, 800);
        m_app->show();
    }

    // Waits for the user's details as well as the shell, so that the states a test looks at
    // afterwards are not those of the start.
    void signedInShell()
    {
        await(StorageUtils::saveToken(
            AuthTestRig::tokenFor(AuthTestRig::userPayload(QStringLiteral("13800000000")))));
        startApp();
        QTRY_VERIFY(qobject_cast<AdaptiveShell *>(currentPage()));
        QTRY_VERIFY(std::holds_alternative<AuthUserInfoLoaded>(authBloc().state()));
    }

    // Asked anew at each call, since the navigator replaces pages; do not keep the pointer across
    // a wait.
    static QWidget *currentPage() { return StockTradeApp::navigator()->currentWidget(); }
    AuthBloc &authBloc() { return m_app->blocs().get<AuthBloc>(); }

    // Declared before m_app: members are destroyed in reverse order, so the application would go
    // first here too.
    std::unique_ptr<AuthTestRig> m_rig;
    std::unique_ptr<StockTradeApp> m_app;
};

VORNIC_TEST_MAIN(WindowsShellTest)
#include "tst_windows_shell.moc"
