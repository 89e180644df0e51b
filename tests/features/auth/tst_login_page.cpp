/*
 * Drives the real application window from the sign-in page: it types into fields, clicks buttons,
 * and checks what the user sees next to what the scripted server received. init() starts the
 * server and storage before the application, then waits until the splash has led to the sign-in
 * page, which the tests use through m_page. Replies must be set up before the click that asks for
 * them. Where timing matters, a reply is held back and released once the busy state has been
 * checked. Sign-ins that succeed end in expectSignedInWith(), which waits for the dashboard and
 * compares the stored token.
 */
#include "auth_state_text.h"
#include "auth_test_rig.h"
#include "auth_ui.h"
#include "support/client_replies.h"
#include "support/posted_work.h"

#include "app/stock_trade_app.h"
#include "shared/bloc/bloc_registry.h"
#include "core/services/settings_sync_service.h"
#include "core/utils/clock.h"
#include "features/auth/presentation/dialogs/sign_in_code_dialog.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/settings/settings_choice_row.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace AuthUi;

namespace {

// Returns null when nothing visible has that name, so it can be polled inside QTRY_VERIFY. Each
// window offers only its first match: if that one is hidden, the search moves on to the next
// window, so names should be unique within a window.
template<typename T>
T *shownInAnyWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        T *found = top->findChild<T *>(name);
        if (found && found->isVisible())
            return found;
    }
    return nullptr;
}

} // namespace

class LoginPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestRig> m_rig;
    std::unique_ptr<StockTradeApp> m_app;
    // The page belongs to the navigator's widgets, not to the test. QPointer turns null if the
    // page is deleted, for example after a sign-in has replaced it.
    QPointer<LoginPage> m_page;

    Navigator *navigator() { return StockTradeApp::navigator(); }
    // Valid only while m_app lives, since the bloc is fetched from the application's registry on
    // each call.
    AuthBloc &bloc() { return m_app->blocs().get<AuthBloc>(); }

    void fillPasswordForm(const QString &phone, const QString &password)
    {
        type(edit(m_page, "phoneField"), phone);
        type(edit(m_page, "passwordField"), password);
    }

    // The main screen follows once the token is in the secure store, which may take as long as the
    // store's time limit while one keyring answers every test running at once.
    void expectSignedInWith(const QString &token)
    {
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRouteName(), QStringLiteral("/dashboard"),
                                  int(m_rig->storage.timeLimit().count()));
        // The route only shows that some sign-in went through. Each test serves its own token
        // text, and reading it back proves that this very token was kept.
        const auto stored = await(m_rig->storage.secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.value, token);
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        // The server and storage have to be up before the application is created, because its
        // splash looks for a stored sign-in as soon as it runs.
        QVERIFY(m_rig->start());
        REQUIRE_SECURE_STORE(m_rig->storage);
        m_app = std::make_unique<StockTradeApp>();
        m_app->resize(1000, 800);
        m_app->show();
        // The tests rely on visibility and keyboard focus, which are settled only once the window
        // is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // Without a stored sign-in the splash opens the sign-in page.
        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/auth/login"));
        // The navigator answers the splash's push on the next turn; navigating again before that
        // would answer it twice.
        QCoreApplication::processEvents();
        // Taken only after the route has changed; before that the current widget would be the
        // splash and the cast would give null.
        m_page = qobject_cast<LoginPage *>(navigator()->currentWidget());
        QVERIFY(m_page);
    }

    void cleanup()
    {
        // Dialogs go first, while the application that shows them still exists; the application
        // then goes before the rig whose server and storage it uses.
        closeAllDialogs();
        m_app.reset();
        m_rig.reset();
        // One test fixes the clock. Without this reset, the tests after it would run with time
        // standing still.
        Clock::reset();
    }

    void aPasswordSignInOpensTheShell()
    {
        m_rig->serve("POST", "/user/login", FakeReply::envelope(loginToken(QStringLiteral("token-pw"))));

        fillPasswordForm(kPhone, QStringLiteral("demo1234"));
        click(button(m_page, "loginButton"));

        expectSignedInWith(loginToken(QStringLiteral("token-pw")));
        const QJsonObject body = m_rig->requestsTo("POST", "/user/login").first().jsonBody().toObject();
        // Equality of whole objects also rules out extra members, while the order of members plays
        // no part.
        QCOMPARE(body, (QJsonObject{{"account", kPhone}, {"password", "demo1234"}}));
    }

    void anSmsCodeSignInCountsDownAndOpensTheShell()
    {
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        // The answer true sends the code sign-in on to fastLogin. With false the page offers
        // registration instead, as anUnknownNumberRegistersWithTheCodeItTyped() shows.
        m_rig->serve("GET", "/user/check-exist", FakeReply::envelope(true));
        m_rig->serve("POST", "/user/fastLogin", FakeReply::envelope(loginToken(QStringLiteral("token-sms"))));

        click(button(m_page, "codeModeTab"));
        type(edit(m_page, "phoneField"), kPhone);
        auto *getCode = button(m_page, "getCodeButton");
        click(getCode);
        // The countdown starts at 60 only after the server has accepted the request, hence the
        // wait. While it runs, the button is disabled so no second code can be asked for.
        QTRY_COMPARE(getCode->text(), QStringLiteral("重发(60)"));
        QVERIFY(!getCode->isEnabled());
        type(edit(m_page, "codeField"), QStringLiteral("123456"));
        click(button(m_page, "loginButton"));

        expectSignedInWith(loginToken(QStringLiteral("token-sms")));
        const QJsonObject code =
            m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject();
        QCOMPARE(code, (QJsonObject{{"phone", kPhone}, {"type", "login"}}));
    }

    // Code 421: the account was made by SMS code and has no password yet.
    void anAccountWithoutPasswordIsOfferedItsFirstPassword()
    {
        m_rig->serve("POST", "/user/login", FakeReply::envelope(QJsonValue::Null, 421, QStringLiteral("请先设置密码")));
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        m_rig->serve("POST", "/user/set-password", FakeReply::envelope(QJsonValue::Null));

        fillPasswordForm(kPhone, QStringLiteral("abc1234"));
        click(button(m_page, "loginButton"));
        // The dialog is created as a child of the page after the 421 answer arrives, so it is
        // first waited for and only then fetched.
        QTRY_VERIFY(m_page->findChild<SignInCodeDialog *>());
        auto *dialog = m_page->findChild<SignInCodeDialog *>();
        QTRY_VERIFY(dialog->isVisible());
        // The same dialog class also serves registration; the object name tells which of the two
        // was opened.
        QCOMPARE(dialog->objectName(), QStringLiteral("setPasswordDialog"));
        QCOMPARE(edit(dialog, "phoneField")->text(), kPhone);
        // Code 421 must lead to this dialog alone, without the general failure dialog that other
        // codes bring up.
        QCOMPARE(dialogsShowing(QStringLiteral("操作失败")), 0);

        click(button(dialog, "getCodeButton"));
        QTRY_COMPARE(button(dialog, "getCodeButton")->text(), QStringLiteral("重发(60)"));
        type(edit(dialog, "codeField"), QStringLiteral("654321"));
        type(edit(dialog, "passwordField"), QStringLiteral("abc123"));
        type(edit(dialog, "confirmField"), QStringLiteral("abc123"));
        click(button(dialog, "submitButton"));

        // Setting the password does not sign the user in: the message asks for a sign-in with
        // phone and password.
        QTRY_VERIFY(dialogShowing(QStringLiteral("初始密码已设置，请使用手机号+密码登录")));
        // The dialog may by now be hidden or already deleted. findChild() is asked first, so the
        // plain pointer is followed only while the page still has such a dialog.
        QVERIFY(!m_page->findChild<SignInCodeDialog *>() || !dialog->isVisible());
        const QJsonObject body =
            m_rig->requestsTo("POST", "/user/set-password").first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"phone", kPhone}, {"code", "654321"}, {"newPassword", "abc123"},
                                    {"confirmPassword", "abc123"}}));
        // The code for a first password is requested with the type "login", the same as for a code
        // sign-in.
        QCOMPARE(m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody()["type"].toString(),
                 QStringLiteral("login"));
    }

    // Enter in the dialog's fields presses none of its buttons: no code is sent, nothing is set.
    void enterInTheFirstPasswordDialogPressesNoButton()
    {
        m_rig->serve("POST", "/user/login", FakeReply::envelope(QJsonValue::Null, 421, QStringLiteral("请先设置密码")));
        fillPasswordForm(kPhone, QStringLiteral("abc1234"));
        click(button(m_page, "loginButton"));
        SignInCodeDialog *dialog = nullptr;
        // The assignment sits inside the polled condition, so the search is repeated at every try,
        // and visibility is asked only once a dialog was found.
        QTRY_VERIFY((dialog = m_page->findChild<SignInCodeDialog *>()) && dialog->isVisible());
        // The failed sign-in must be over before the baseline is taken. Otherwise its own change
        // of running state would reach the spy and be counted as a request from the dialog.
        QTRY_VERIFY(!bloc().isRequestRunning());
        const qsizetype sent = m_rig->server.requests().size();
        QSignalSpy asked(&bloc(), &AuthBloc::requestRunningChanged);

        for (const char *name : {"codeField", "passwordField", "confirmField"}) {
            QLineEdit *field = edit(dialog, name);
            field->setFocus();
            // The key must arrive at a field that really has the focus, as it does for a user. In
            // a QDialog, Enter can press a default or auto-default button even when the focus is
            // in a line edit.
            QTRY_VERIFY(field->hasFocus());
            type(field, QStringLiteral("654321"));
            QTest::keyClick(field, Qt::Key_Return);
        }

        // A request would have been taken up within the key's own delivery.
        QCOMPARE(asked.size(), 0);
        QVERIFY(dialog->isVisible());
        // The label is still the initial one, so no countdown was started either.
        QCOMPARE(button(dialog, "getCodeButton")->text(), QStringLiteral("获取验证码"));
        QCOMPARE(m_rig->server.requests().size(), sent);
    }

    void anUnknownNumberRegistersWithTheCodeItTyped()
    {
        m_rig->serve("GET", "/user/check-exist", FakeReply::envelope(false));
        m_rig->serve("POST", "/user/register", FakeReply::envelope(loginToken(QStringLiteral("token-new"))));

        click(button(m_page, "codeModeTab"));
        type(edit(m_page, "phoneField"), kPhone);
        type(edit(m_page, "codeField"), QStringLiteral("123456"));
        click(button(m_page, "loginButton"));
        QTRY_VERIFY(m_page->findChild<SignInCodeDialog *>());
        auto *dialog = m_page->findChild<SignInCodeDialog *>();
        // The number is unknown, so the page opens the registration form of the dialog and carries
        // over the phone and the code already typed.
        QCOMPARE(dialog->objectName(), QStringLiteral("registerFromCodeDialog"));
        QCOMPARE(edit(dialog, "phoneField")->text(), kPhone);
        QCOMPARE(edit(dialog, "codeField")->text(), QStringLiteral("123456"));
        // The existence check comes before the sign-in, so an unknown number never gets as far as
        // fastLogin.
        QVERIFY(m_rig->requestsTo("POST", "/user/fastLogin").isEmpty());

        type(edit(dialog, "passwordField"), QStringLiteral("pass99"));
        type(edit(dialog, "confirmField"), QStringLiteral("pass99"));
        click(button(dialog, "submitButton"));

        expectSignedInWith(loginToken(QStringLiteral("token-new")));
        const QJsonObject body = m_rig->requestsTo("POST", "/user/register").first().jsonBody().toObject();
        // No username member is sent, because the dialog was not given one.
        QCOMPARE(body, (QJsonObject{{"phone", kPhone}, {"code", "123456"}, {"password", "pass99"},
                                    {"confirmPassword", "pass99"}}));
    }

    void wrongInputIsReportedUnderItsFieldAndNothingIsSent_data()
    {
        QTest::addColumn<bool>("codeMode");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<QString>("secretError");
        // An empty expected text means that the field shows no message, so every row also checks
        // that the other field is not blamed.
        QTest::newRow("no phone") << false << "" << "demo1234" << "请输入手机号" << "";
        // Signing in does not trim the phone, so one leading space makes it invalid. The code
        // button does trim it, which theCodeButtonTrimsThePhoneAndRefusesABadOne() checks.
        QTest::newRow("phone with a space") << false << " 13800000000" << "demo1234" << "请输入正确的11位手机号" << "";
        QTest::newRow("ten digits") << false << "1380000000" << "demo1234" << "请输入正确的11位手机号" << "";
        QTest::newRow("twelve digits") << false << "138000000001" << "demo1234" << "请输入正确的11位手机号" << "";
        QTest::newRow("not a 1") << false << "23800000000" << "demo1234" << "请输入正确的11位手机号" << "";
        QTest::newRow("no password") << false << kPhone << "" << "" << "请输入密码";
        // Six spaces would satisfy the length rule of 6 to 20, but a password of spaces only is
        // treated as missing.
        QTest::newRow("six spaces") << false << kPhone << "      " << "" << "请输入密码";
        // Five and 21 characters are the nearest lengths outside the permitted 6 to 20.
        QTest::newRow("five characters") << false << kPhone << "abc12" << "" << "密码长度为6-20位";
        QTest::newRow("21 characters") << false << kPhone << QString(21, 'a') << "" << "密码长度为6-20位";
        QTest::newRow("no code") << true << kPhone << "" << "" << "请输入验证码";
        // Six digits and a space make seven characters: the code is refused, not trimmed.
        QTest::newRow("code with a space") << true << kPhone << "123456 " << "" << "验证码为6位数字";
        QTest::newRow("five digits") << true << kPhone << "12345" << "" << "验证码为6位数字";
    }

    void wrongInputIsReportedUnderItsFieldAndNothingIsSent()
    {
        QFETCH(bool, codeMode);
        QFETCH(QString, phone);
        QFETCH(QString, secret);
        QFETCH(QString, phoneError);
        QFETCH(QString, secretError);
        if (codeMode)
            click(button(m_page, "codeModeTab"));
        const QString secretField = codeMode ? QStringLiteral("codeField") : QStringLiteral("passwordField");
        type(edit(m_page, "phoneField"), phone);
        type(edit(m_page, secretField), secret);
        // Created right before the click, so that it sees whatever the click sets off.
        const ClientReplies replies;

        click(button(m_page, "loginButton"));

        // The messages are compared without waiting: validation has to finish within the click
        // itself.
        QCOMPARE(errorUnder(m_page, "phoneField"), phoneError);
        QCOMPARE(errorUnder(m_page, secretField), secretError);
        // Work that the click only queued is run first, so a request started from there would be
        // noticed as well.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
    }

    // A field's message goes as soon as the field changes: it never stays beside a mended value.
    void aMessageGoesOnceItsFieldChanges()
    {
        click(button(m_page, "codeModeTab"));
        type(edit(m_page, "phoneField"), QStringLiteral("1380000"));
        type(edit(m_page, "codeField"), QStringLiteral("123"));
        click(button(m_page, "loginButton"));
        // Both fields are checked in one go; a bad phone does not keep the code's message from
        // showing.
        QCOMPARE(errorUnder(m_page, "phoneField"), QStringLiteral("请输入正确的11位手机号"));
        QCOMPARE(errorUnder(m_page, "codeField"), QStringLiteral("验证码为6位数字"));

        type(edit(m_page, "phoneField"), kPhone);
        QCOMPARE(errorUnder(m_page, "phoneField"), QString());
        // Mending the phone clears only the phone's message. The code is still "123", so its
        // message has to stay until that field changes too.
        QCOMPARE(errorUnder(m_page, "codeField"), QStringLiteral("验证码为6位数字"));
        type(edit(m_page, "codeField"), QStringLiteral("123456"));
        QCOMPARE(errorUnder(m_page, "codeField"), QString());
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    void theCodeButtonStaysLevelWithItsInput()
    {
        click(button(m_page, "codeModeTab"));
        type(edit(m_page, "phoneField"), kPhone);
        type(edit(m_page, "codeField"), QStringLiteral("123"));
        // The helper receives the click as a callback. With a valid phone and the short code
        // "123", that click brings up a message under the code field only.
        checkCodeButtonLevel(m_page, [this] { click(button(m_page, "loginButton")); });
    }

    void theCodeButtonTrimsThePhoneAndRefusesABadOne()
    {
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        click(button(m_page, "codeModeTab"));

        type(edit(m_page, "phoneField"), QStringLiteral("1380000"));
        click(button(m_page, "getCodeButton"));
        // The code button reports a bad phone in a dialog, not under the field as the sign-in
        // button does.
        QTRY_VERIFY(dialogShowing(QStringLiteral("请输入正确的手机号")));
        closeAllDialogs();
        type(edit(m_page, "phoneField"), QStringLiteral(" 13800000000 "));
        click(button(m_page, "getCodeButton"));

        QTRY_COMPARE(m_rig->requestsTo("POST", "/user/send-sms-code").size(), 1);
        // The total over all paths is one, which proves that the click with the bad phone sent
        // nothing.
        QCOMPARE(m_rig->server.requests().size(), 1);
        QCOMPARE(m_rig->server.lastRequest().jsonBody()["phone"].toString(), kPhone);
    }

    void switchingModesClearsTheOtherSecretAndKeepsThePhone()
    {
        type(edit(m_page, "phoneField"), kPhone);
        type(edit(m_page, "passwordField"), QStringLiteral("secret1"));
        click(button(m_page, "codeModeTab"));
        QVERIFY(m_page->isCodeMode());
        // Each switch empties the secret of the mode being left, so coming back later starts with
        // an empty field, while the phone is shared by both modes.
        QCOMPARE(edit(m_page, "passwordField")->text(), QString());
        type(edit(m_page, "codeField"), QStringLiteral("123456"));

        click(button(m_page, "passwordModeTab"));

        QVERIFY(!m_page->isCodeMode());
        QCOMPARE(edit(m_page, "codeField")->text(), QString());
        QCOMPARE(edit(m_page, "phoneField")->text(), kPhone);
    }

    // A countdown tick replaces AuthLoading as the bloc's state; the form stays busy all the same.
    void theFormStaysBusyUntilItsOwnResultWhileTheCountdownTicks()
    {
        // Time stands still until it is advanced by hand. The bloc ticks every millisecond, but
        // the countdown follows this clock, so it remains at 60 however long the steps below take.
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        bloc().setTickInterval(1ms);
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        m_rig->serve("GET", "/user/check-exist", FakeReply::envelope(true));
        // The sign-in is answered once the form was seen busy through a tick.
        m_rig->serve("POST", "/user/fastLogin",
                     FakeReply::envelope(loginToken(QStringLiteral("token-late"))).heldBack());
        click(button(m_page, "codeModeTab"));
        type(edit(m_page, "phoneField"), kPhone);
        click(button(m_page, "getCodeButton"));
        // The countdown must be running before the sign-in starts, or there would be no tick to
        // replace the loading state.
        QTRY_COMPARE(bloc().countdown(), std::optional(60));
        type(edit(m_page, "codeField"), QStringLiteral("123456"));

        click(button(m_page, "loginButton"));
        // 1000 ms on the fixed clock take the countdown from 60 to 59, and the next tick publishes
        // "CaptchaSent 59" as the state.
        Clock::advance(1000);
        QTRY_COMPARE(stateText(bloc().state()), QStringLiteral("CaptchaSent 59"));

        // The state no longer says loading, yet fields, button and tab must stay disabled because
        // the sign-in has not been answered.
        QVERIFY(!button(m_page, "loginButton")->isEnabled());
        QVERIFY(!edit(m_page, "phoneField")->isEnabled());
        QVERIFY(!edit(m_page, "codeField")->isEnabled());
        QVERIFY(!button(m_page, "passwordModeTab")->isEnabled());
        // The sign-in request comes after the existence check, so its arrival is waited for before
        // the reply is released.
        QTRY_COMPARE(m_rig->server.heldCount(), 1);
        m_rig->server.releaseHeld();
        expectSignedInWith(loginToken(QStringLiteral("token-late")));
    }

    void aDoubleClickSendsOneSignIn()
    {
        // Holding the reply back keeps the first sign-in open during the second click; a quick
        // answer could end it and make the second click a new, legitimate attempt.
        m_rig->serve("POST", "/user/login", FakeReply::envelope(loginToken(QStringLiteral("token-once"))).heldBack());
        fillPasswordForm(kPhone, QStringLiteral("demo1234"));
        const ClientReplies replies;

        click(button(m_page, "loginButton"));
        click(button(m_page, "loginButton"));

        QVERIFY(PostedWork::run());
        // Counted on the client's side, where a second request shows up even before it has reached
        // the server. The server's own count is checked at the end.
        QCOMPARE(replies.madeTo("POST", AuthTestRig::api("/user/login")), 1);
        QTRY_COMPARE(m_rig->server.heldCount(), 1);
        m_rig->server.releaseHeld();
        expectSignedInWith(loginToken(QStringLiteral("token-once")));
        QCOMPARE(m_rig->requestsTo("POST", "/user/login").size(), 1);
    }

    void otherFailuresShowTheErrorDialog()
    {
        m_rig->serve("POST", "/user/login", FakeReply::envelope(QJsonValue::Null, 1001, QStringLiteral("密码错误")));
        fillPasswordForm(kPhone, QStringLiteral("demo1234"));

        click(button(m_page, "loginButton"));

        QTRY_VERIFY(dialogShowing(QStringLiteral("密码错误")));
        // After a failure the form can be used again and keeps the phone, so the user can simply
        // retry.
        QVERIFY(button(m_page, "loginButton")->isEnabled());
        QCOMPARE(edit(m_page, "phoneField")->text(), kPhone);
    }

    void theLastAccountFillsThePhone()
    {
        await(StorageUtils::saveLastAccount(QStringLiteral("13900000000")));

        // The page from init() was opened before the account was saved, so a new one is needed to
        // pick it up. The local pointer is used from here on, since m_page still refers to the
        // replaced page.
        navigator()->pushReplacementNamed(QStringLiteral("/auth/login"));
        auto *page = qobject_cast<LoginPage *>(navigator()->currentWidget());

        QTRY_COMPARE(edit(page, "phoneField")->text(), QStringLiteral("13900000000"));
    }

    // Given a sign-in made in the running program, then the user's settings are pulled as at a start with
    // a stored sign-in, and a setting changed in this session reaches the server: without that the next
    // start's pull would put the server's older values over it.
    void aSignInHereLetsTheSessionsSettingsReachTheServer()
    {
        // The service is a singleton, so a pull finished in an earlier test could otherwise make
        // pullDone() true before this sign-in has pulled anything.
        SettingsSyncService::instance().reset();
        const QString token = AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone));
        m_rig->serve("POST", "/user/login", FakeReply::envelope(token));
        // Null data stands for a server without saved settings, so nothing pulled can mix with the
        // change made below.
        m_rig->serve("GET", "/settings", FakeReply::envelope(QJsonValue::Null));
        m_rig->serve("PUT", "/settings", FakeReply::envelope(QJsonValue::Null));
        m_app->resize(1280, 800);

        fillPasswordForm(kPhone, QStringLiteral("demo1234"));
        click(button(m_page, "loginButton"));
        expectSignedInWith(token);
        // The pull is set off by the sign-in itself; nothing else in this test asks for it.
        QTRY_COMPARE(m_rig->requestsTo("GET", "/settings").size(), 1);
        // Pushes wait for the pull's answer: the change below is made once it has been taken.
        QTRY_VERIFY_WITH_TIMEOUT(SettingsSyncService::instance().pullDone(), 30000);

        // The button belongs to the screen that follows the sign-in, and the choice row may sit in
        // another window, so both are looked up across all windows and not under m_page.
        QTRY_VERIFY(shownInAnyWindow<QAbstractButton>(QStringLiteral("settingsButton")));
        click(shownInAnyWindow<QAbstractButton>(QStringLiteral("settingsButton")));
        QTRY_VERIFY(shownInAnyWindow<SettingsChoiceRow>(QStringLiteral("closeToQuitChoice")));
        click(shownInAnyWindow<SettingsChoiceRow>(QStringLiteral("closeToQuitChoice")));

        QTRY_COMPARE(m_rig->requestsTo("PUT", "/settings").size(), 1);
        const QJsonObject pushed = m_rig->requestsTo("PUT", "/settings").first().jsonBody().toObject();
        // settingsJson is a string that itself contains JSON. Choosing "close to quit" is stored
        // as close_to_tray false, and the exact match shows that only the changed setting is
        // pushed.
        QCOMPARE(pushed.value("settingsJson").toString(), QStringLiteral(R"({"close_to_tray":false})"));
    }

    void withoutWechatIdsTheWechatButtonIsDisabled()
    {
        // Read straight after init() without waiting: the button must be disabled from the moment
        // the page opens.
        QVERIFY(!button(m_page, "wechatButton")->isEnabled());
    }
};

VORNIC_TEST_MAIN(LoginPageTest)
#include "tst_login_page.moc"
