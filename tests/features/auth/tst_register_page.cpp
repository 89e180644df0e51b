/*
 * Drives the registration page inside the running app against a scripted server, then checks
 * dialogs, field errors, routes and the JSON bodies that were sent. Before each test, init waits
 * for the login route and replaces it with the register page, so a test starts on a live m_page.
 * Replies have to be served before the click that needs them. Outcomes that come back through the
 * event loop are polled with the QTRY macros, while plain comparisons are used where the result is
 * already there.
 */
#include "auth_test_rig.h"
#include "auth_ui.h"
#include "support/client_replies.h"
#include "support/posted_work.h"

#include "app/stock_trade_app.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/register_page.h"
#include "features/auth/presentation/widgets/captcha_widget.h"
#include "support/test_main.h"

#include <QAction>
#include <QJsonObject>
#include <QTest>

using namespace AuthUi;

namespace {
} // namespace

class RegisterPageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestRig> m_rig;
    // Declared after the rig, so that implicit destruction, which runs in reverse order, also
    // takes the app down first.
    std::unique_ptr<StockTradeApp> m_app;
    // Not owned here; the QPointer reads null once the page is deleted instead of dangling.
    QPointer<RegisterPage> m_page;

    Navigator *navigator() { return StockTradeApp::navigator(); }

    // Leaves the user name alone; a test that cares about it types it separately.
    void fill(const QString &code, const QString &password, const QString &confirm)
    {
        type(edit(m_page, "phoneField"), kPhone);
        type(edit(m_page, "codeField"), code);
        type(edit(m_page, "passwordField"), password);
        type(edit(m_page, "confirmField"), confirm);
    }

    // The key goes to whatever holds the focus, so the window must be active and a field focused
    // before this is called.
    void pressTab()
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

private slots:
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        REQUIRE_SECURE_STORE(m_rig->storage);
        m_app = std::make_unique<StockTradeApp>();
        m_app->resize(1000, 900);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/auth/login"));
        // The navigator answers the splash's push on the next turn; navigating again before that
        // would answer it twice.
        QCoreApplication::processEvents();
        navigator()->pushReplacementNamed(QStringLiteral("/auth/register"));
        // Read straight after the route change, without waiting. The cast gives null if another
        // page is on top, and the next check stops the test there.
        m_page = qobject_cast<RegisterPage *>(navigator()->currentWidget());
        QVERIFY(m_page);
        // The captcha widget may appear later than the page itself, so tests begin only once it
        // exists.
        QTRY_VERIFY(m_page->findChild<CaptchaWidget *>());
    }

    // Tears down in the reverse order of init: dialogs while the app still exists, then the app,
    // then the rig.
    void cleanup()
    {
        closeAllDialogs();
        m_app.reset();
        m_rig.reset();
    }

    void eachEyeShowsAndHidesItsOwnPassword()
    {
        QLineEdit *password = edit(m_page, "passwordField");
        QLineEdit *confirm = edit(m_page, "confirmField");
        // Searched for under the password field rather than the page, so the toggle found is
        // certainly this field's own.
        QAction *eye = password->findChild<QAction *>(QStringLiteral("visibilityToggle"));
        QVERIFY(eye);
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirm->echoMode(), QLineEdit::Password);

        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // Tab walks phone, code, password, confirmation and user name, passing over the buttons.
    void aNewUserRegistersAndEntersTheSystem()
    {
        // False means the number is not registered yet, which lets the page go on to request the
        // SMS code.
        m_rig->serve("GET", "/user/check-exist", FakeReply::envelope(false));
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        m_rig->serve("POST", "/user/register", FakeReply::envelope(loginToken(QStringLiteral("token-reg"))));
        // Without an active window there may be no focus widget, and the key events below would
        // have no target.
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));

        edit(m_page, "phoneField")->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), kPhone);
        auto *getCode = button(m_page, "getCodeButton");
        click(getCode);
        // The countdown label shows that the code request was answered before the walk through the
        // fields begins.
        QTRY_COMPARE(getCode->text(), QStringLiteral("重发(60)"));
        // The click on the button may have moved the focus, so the walk restarts from a known
        // field.
        edit(m_page, "phoneField")->setFocus();
        pressTab();
        QCOMPARE(QApplication::focusWidget(), edit(m_page, "codeField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123456"));
        pressTab();
        QCOMPARE(QApplication::focusWidget(), edit(m_page, "passwordField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc123"));
        pressTab();
        QCOMPARE(QApplication::focusWidget(), edit(m_page, "confirmField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc123"));
        pressTab();
        QCOMPARE(QApplication::focusWidget(), edit(m_page, "usernameField"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Li"));
        // Return in the last field submits the form; the register button is not clicked in this
        // test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QTRY_VERIFY(dialogShowing(QStringLiteral("账户注册成功，即将进入系统")));
        // Part of the dialog's text is enough for the lookup: the shorter string finds the same
        // dialog as the line above.
        click(buttonWithText(dialogShowing(QStringLiteral("账户注册成功")), QStringLiteral("确认进入系统")));
        // The main screen follows once the token is in the secure store (see tst_login_page).
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRouteName(), QStringLiteral("/dashboard"),
                                  int(m_rig->storage.timeLimit().count()));
        const auto stored = await(m_rig->storage.secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.value, loginToken(QStringLiteral("token-reg")));
        const QJsonObject body = m_rig->requestsTo("POST", "/user/register").first().jsonBody().toObject();
        // Whole objects are compared, so an extra or a missing key fails as well as a wrong value.
        QCOMPARE(body, (QJsonObject{{"phone", kPhone}, {"code", "123456"}, {"password", "abc123"},
                                    {"confirmPassword", "abc123"}, {"username", "Li"}}));
        const QJsonObject code =
            m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject();
        QCOMPARE(code, (QJsonObject{{"phone", kPhone}, {"type", "register"}}));
    }

    void aRegisteredNumberIsSentToSignIn()
    {
        m_rig->serve("GET", "/user/check-exist", FakeReply::envelope(true));
        type(edit(m_page, "phoneField"), QStringLiteral(" 13800000000 "));

        click(button(m_page, "getCodeButton"));

        // The number was typed with blanks on both sides and is shown trimmed.
        QTRY_VERIFY(dialogShowing(QStringLiteral("手机号 13800000000 已完成注册，请直接登录。")));
        // The dialog is the answer to the existence check, so an empty list here shows the flow
        // ended before the SMS request.
        QVERIFY(m_rig->requestsTo("POST", "/user/send-sms-code").isEmpty());
        click(buttonWithText(dialogShowing(QStringLiteral("已完成注册")), QStringLiteral("去登录")));
        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/auth/login"));
    }

    void aBadPhoneAtGetCodeSendsNothing()
    {
        type(edit(m_page, "phoneField"), QStringLiteral("12345"));

        click(button(m_page, "getCodeButton"));

        QTRY_VERIFY(dialogShowing(QStringLiteral("请输入正确的11位手机号")));
        // Stricter than the test above: not even the existence check may be sent for a malformed
        // number.
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    // Each row pairs a server refusal with the text the user sees. The first two are replaced by
    // the page's own wording, while an unknown one is shown as the server sent it. The second
    // row's text contains the number, so it depends on the phone that fill types.
    void refusalsReadAsTheRegistrationsOwnTexts_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("expired code") << FakeReply::envelope(QJsonValue::Null, 403, QStringLiteral("验证码错误"))
                                      << "注册失败：验证码无效或已过期，请重新获取";
        QTest::newRow("already registered")
            << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("该手机号已注册"))
            << "13800000000 之前已完成注册，请直接登录。";
        QTest::newRow("anything else") << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("系统繁忙"))
                                       << "系统繁忙";
    }

    void refusalsReadAsTheRegistrationsOwnTexts()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        m_rig->serve("POST", "/user/register", reply);
        fill(QStringLiteral(" 123456 "), QStringLiteral("abc123"), QStringLiteral("abc123"));

        click(button(m_page, "registerButton"));

        QTRY_VERIFY(dialogShowing(shown));
        // The code was typed as " 123456 " and must arrive without its blanks.
        QCOMPARE(m_rig->requestsTo("POST", "/user/register").first().jsonBody()["code"].toString(),
                 QStringLiteral("123456"));
        // The button must be usable again after a refusal, so that the user can retry.
        QVERIFY(button(m_page, "registerButton")->isEnabled());
    }

    void wrongInputIsReportedUnderItsField_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmError");
        QTest::newRow("nothing") << "" << "" << "请设置密码" << "请确认密码";
        QTest::newRow("letters only") << "abcdef" << "abcdef" << "密码需含至少一个数字" << "";
        QTest::newRow("digits only") << "123456" << "123456" << "密码需含至少一个字母" << "";
        // Has a letter and a digit, so only the minimum length of six is broken.
        QTest::newRow("five characters") << "abc12" << "abc12" << "密码长度为6-20位" << "";
        // The password is trimmed to "abc123" before the comparison while the confirmation keeps
        // its space, so two identical entries are reported as different.
        QTest::newRow("confirmation with a trailing space") << "abc123 " << "abc123 " << "" << "两次输入的密码不一致";
        QTest::newRow("different") << "abc123" << "abc124" << "" << "两次输入的密码不一致";
    }

    void wrongInputIsReportedUnderItsField()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmError);
        fill(QStringLiteral("123456"), password, confirm);
        const ClientReplies replies;

        click(button(m_page, "registerButton"));

        QCOMPARE(errorUnder(m_page, "passwordField"), passwordError);
        QCOMPARE(errorUnder(m_page, "confirmField"), confirmError);
        // Lets queued work run before the count; checking at once would miss a request started on
        // a later turn.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
    }

    void theCodeButtonStaysLevelWithItsInput()
    {
        fill(QStringLiteral("123"), QStringLiteral("abc123"), QStringLiteral("abc123"));
        // The submit click is handed over as a callback, so the helper decides when it happens.
        checkCodeButtonLevel(m_page, [this] { click(button(m_page, "registerButton")); });
    }

    void aPasswordWithALeadingSpaceIsSentTrimmed()
    {
        m_rig->serve("POST", "/user/register", FakeReply::envelope(loginToken(QStringLiteral("token-trim"))));
        fill(QStringLiteral("123456"), QStringLiteral(" abc123"), QStringLiteral("abc123"));
        // A user name of blanks only is left out of the body altogether, not sent as an empty
        // string.
        type(edit(m_page, "usernameField"), QStringLiteral("   "));

        click(button(m_page, "registerButton"));

        // Waits for the request to arrive, because first() below needs a list that is not empty.
        QTRY_COMPARE(m_rig->requestsTo("POST", "/user/register").size(), 1);
        const QJsonObject body = m_rig->requestsTo("POST", "/user/register").first().jsonBody().toObject();
        QCOMPARE(body["password"].toString(), QStringLiteral("abc123"));
        QVERIFY(!body.contains("username"));
    }
};

VORNIC_TEST_MAIN(RegisterPageTest)
#include "tst_register_page.moc"
