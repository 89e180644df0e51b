/*
 * Exercises the dialogs for changing the phone number and the password, each opened over a plain
 * window. Input typed into a dialog goes through an AuthBloc to the rig's scripted server, and the
 * tests read back error texts, button states, the bloc's state and the requests received. The bloc
 * is shared between test and dialog, so a test can watch a request or countdown from outside.
 * Countdown tests control time through Clock, which cleanup resets for the next test.
 */
#include "support/error_dialog_probe.h"
#include "features/auth/auth_test_rig.h"
#include "features/auth/auth_ui.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/change_password_dialog.h"
#include "features/auth/presentation/dialogs/change_phone_dialog.h"
#include "shared/widgets/busy_button.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {


} // namespace

class SecurityDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        m_bloc = std::make_unique<AuthBloc>(AuthTestRig::makeRepository());
        // Ticks every millisecond, so the countdown label catches up quickly after the clock is
        // moved. The seconds shown follow Clock, not the number of ticks.
        m_bloc->setTickInterval(1ms);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
    }

    // The dialogs were given the bloc by reference, so they and their parent window go before it,
    // and the rig goes after both. Resetting the clock keeps a fixed time from leaking into the
    // next test.
    void cleanup()
    {
        AuthUi::closeAllDialogs();
        m_window.reset();
        m_bloc.reset();
        m_rig.reset();
        Clock::reset();
    }

    void theCodeButtonFollowsTheNewNumber()
    {
        ChangePhoneDialog *dialog = changePhone();
        QLineEdit *phone = AuthUi::edit(dialog, "newPhoneField");
        QAbstractButton *send = AuthUi::button(dialog, "getCodeButton");
        QVERIFY(!send->isEnabled());

        // Ten digits are one short; the eleventh enables the button, and deleting it disables the
        // button again.
        QTest::keyClicks(phone, QStringLiteral("1392222333"));
        QVERIFY(!send->isEnabled());
        QTest::keyClicks(phone, QStringLiteral("3"));
        QVERIFY(send->isEnabled());
        QTest::keyClick(phone, Qt::Key_Backspace);
        QVERIFY(!send->isEnabled());
        // Blanks around the number are not counted, so this is still a valid 11-digit number.
        AuthUi::type(phone, QStringLiteral("  13922223333 "));
        QVERIFY(send->isEnabled());
    }

    void theCodeButtonStaysLevelWithItsInput()
    {
        ChangePhoneDialog *dialog = changePhone();
        // Positions are only meaningful once the dialog has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        AuthUi::checkCodeButtonLevel(dialog, [dialog] { AuthUi::click(AuthUi::button(dialog, "submitButton")); });
    }

    // Enter in a field presses none of the dialog's buttons: it neither closes nor sends.
    void enterInAFieldPressesNoButton()
    {
        ChangePhoneDialog *dialog = changePhone();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // QDialog emits finished for both accept and reject, so one spy covers either way of
        // closing.
        QSignalSpy finished(dialog, &QDialog::finished);
        for (const char *name : {"newPhoneField", "codeField"}) {
            QLineEdit *field = AuthUi::edit(dialog, name);
            field->setFocus();
            QTRY_VERIFY(field->hasFocus());
            AuthUi::type(field, QStringLiteral("13922223333"));
            QTest::keyClick(field, Qt::Key_Return);
        }

        // A press would have come within the key's own delivery.
        QCOMPARE(finished.size(), 0);
        QVERIFY(dialog->isVisible());
        // Catches a request that has started but has not reached the server yet; the next check
        // covers those that have arrived.
        QVERIFY(!m_bloc->isRequestRunning());
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    void aNewNumberGetsARegistrationCodeAndTheCountdown()
    {
        // Fixed before the click, so the countdown starts at a known time and stands still until
        // the test advances it.
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), FakeReply::envelope(true));
        ChangePhoneDialog *dialog = changePhone();
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral(" 13922223333 "));
        QAbstractButton *send = AuthUi::button(dialog, "getCodeButton");

        AuthUi::click(send);

        QTRY_COMPARE(send->text(), QStringLiteral("重发(60)"));
        QVERIFY(!send->isEnabled());
        const QJsonObject body =
            m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"phone", "13922223333"}, {"type", "register"}}));
        // One second per pass: the first advance shows 59 and the last shows 1. Waiting for each
        // label proves that no value is skipped. The advance after the loop is the sixtieth and
        // brings back the original label.
        for (int seconds = 59; seconds >= 1; --seconds) {
            Clock::advance(1000);
            QTRY_COMPARE(send->text(), QStringLiteral("重发(%1)").arg(seconds));
        }
        Clock::advance(1000);
        QTRY_COMPARE(send->text(), QStringLiteral("获取验证码"));
        // The number in the field is still valid, so the end of the countdown is enough to enable
        // the button.
        QVERIFY(send->isEnabled());
    }

    void changePhoneChecksItsInput_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<QString>("codeError");
        // Empty fields get their own "please enter" texts, and both are reported at once instead
        // of stopping at the first.
        QTest::newRow("nothing typed") << "" << "" << "请输入新手机号" << "请输入验证码";
        QTest::newRow("10 digits") << "1392222333" << "123456" << "手机号需为11位" << "";
        // The field accepts more than eleven digits; the excess is only reported on submit.
        QTest::newRow("12 digits") << "139222233334" << "123456" << "手机号需为11位" << "";
        // Blanks count as a number of the wrong length, not as a missing one, so the text differs
        // from the first row.
        QTest::newRow("only blanks") << "   " << "123456" << "手机号需为11位" << "";
    }

    void changePhoneChecksItsInput()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, phoneError);
        QFETCH(QString, codeError);
        ChangePhoneDialog *dialog = changePhone();
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), phone);
        AuthUi::type(AuthUi::edit(dialog, "codeField"), code);

        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        // Read right after the click without waiting: the check runs within the click itself.
        QCOMPARE(AuthUi::errorUnder(dialog, "newPhoneField"), phoneError);
        QCOMPARE(AuthUi::errorUnder(dialog, "codeField"), codeError);
        // The bloc is still in its initial state, so wrong input was stopped in the dialog.
        QCOMPARE(m_bloc->state(), AuthState{AuthInitial{}});
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    // A field's message goes as soon as the field changes: it never stays beside a mended value.
    void changePhoneMessagesGoOnceTheirFieldChanges()
    {
        ChangePhoneDialog *dialog = changePhone();
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral("1392222333"));
        AuthUi::click(AuthUi::button(dialog, "submitButton"));
        QCOMPARE(AuthUi::errorUnder(dialog, "newPhoneField"), QStringLiteral("手机号需为11位"));
        QCOMPARE(AuthUi::errorUnder(dialog, "codeField"), QStringLiteral("请输入验证码"));

        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral("13922223333"));
        QCOMPARE(AuthUi::errorUnder(dialog, "newPhoneField"), QString());
        // Only the changed field loses its message; the other stays until its own field is edited.
        QCOMPARE(AuthUi::errorUnder(dialog, "codeField"), QStringLiteral("请输入验证码"));
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral("123456"));
        QCOMPARE(AuthUi::errorUnder(dialog, "codeField"), QString());
    }

    void aChangedPhoneClosesTheDialog()
    {
        m_rig->server.setReply("POST", AuthTestRig::api("/user/change-phone"),
                               FakeReply::envelope(QJsonValue::Null));
        // Held in a QPointer because a closed dialog may already be deleted when it is looked at
        // again below.
        QPointer<ChangePhoneDialog> dialog = changePhone();
        QSignalSpy succeeded(dialog.data(), &SecurityDialog::succeeded);
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral(" 13922223333 "));
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral(" 123456 "));

        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        // Waits for the signal rather than for the dialog to vanish, since a cancelled dialog
        // vanishes too.
        QTRY_COMPARE(succeeded.size(), 1);
        QVERIFY(!dialog || !dialog->isVisible());
        const QJsonObject body =
            m_rig->requestsTo("POST", "/user/change-phone").first().jsonBody().toObject();
        // Number and code were both typed with blanks around them and are sent trimmed.
        QCOMPARE(body, (QJsonObject{{"newPhone", "13922223333"}, {"code", "123456"}}));
    }

    void aRefusedChangeKeepsTheDialogAndItsInput()
    {
        // The reply is held at the server until releaseHeld, which leaves time to inspect the
        // dialog while its request is running.
        m_rig->server.setReply(
            "POST", AuthTestRig::api("/user/change-phone"),
            FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("验证码错误")).heldBack());
        ChangePhoneDialog *dialog = changePhone();
        AuthUi::type(AuthUi::edit(dialog, "newPhoneField"), QStringLiteral("13922223333"));
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral("123456"));

        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        // While the request runs the dialog can only be left by its result.
        QTRY_VERIFY(AuthUi::button<BusyButton>(dialog, "submitButton")->isBusy());
        QVERIFY(!AuthUi::button(dialog, "cancelButton")->isEnabled());
        QVERIFY(!AuthUi::button(dialog, "getCodeButton")->isEnabled());
        // QDialog calls reject for Escape too, so disabling the cancel button alone would not keep
        // the dialog open.
        dialog->reject();
        QVERIFY(dialog->isVisible());
        // The request must have reached the server before the release, otherwise there might be
        // nothing to let go.
        QTRY_COMPARE(m_rig->server.heldCount(), 1);
        m_rig->server.releaseHeld();

        QTRY_COMPARE(ErrorDialogProbe::message(), QStringLiteral("提示：验证码错误"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(AuthUi::edit(dialog, "newPhoneField")->text(), QStringLiteral("13922223333"));
        QCOMPARE(AuthUi::edit(dialog, "codeField")->text(), QStringLiteral("123456"));
        QVERIFY(!AuthUi::button<BusyButton>(dialog, "submitButton")->isBusy());
        QVERIFY(AuthUi::button(dialog, "cancelButton")->isEnabled());
        // No countdown was started and the number is still valid, so nothing keeps this button
        // disabled once the request is over.
        QVERIFY(AuthUi::button(dialog, "getCodeButton")->isEnabled());
    }

    void withoutAPhoneThePasswordCannotBeChanged()
    {
        ChangePasswordDialog *dialog = changePassword(QString());

        // An empty phone is shown as a "not bound" text instead of a blank field.
        QCOMPARE(AuthUi::edit(dialog, "accountField")->text(), QStringLiteral("未绑定"));
        QVERIFY(!AuthUi::button(dialog, "getCodeButton")->isEnabled());
        QVERIFY(!AuthUi::button(dialog, "submitButton")->isEnabled());
        // Fills every field with acceptable input, to show that the missing phone alone keeps the
        // submit button disabled.
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral("123456"));
        AuthUi::type(AuthUi::edit(dialog, "newPasswordField"), QStringLiteral("abc123"));
        AuthUi::type(AuthUi::edit(dialog, "confirmPasswordField"), QStringLiteral("abc123"));
        QVERIFY(!AuthUi::button(dialog, "submitButton")->isEnabled());
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    // The rows use "1" as the code, which passes: the dialog only insists that the code is not
    // empty. Apart from the first row, each breaks a single rule, so one message is expected and
    // the other two stay empty.
    void changePasswordChecksItsInput_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("codeError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("confirmError");
        QTest::newRow("nothing typed") << "" << "" << "" << "请输入验证码" << "请输入新密码" << "请确认密码";
        QTest::newRow("5 characters") << "1" << "abc12" << "abc12" << "" << "密码长度为6-20位" << "";
        // Ten letters, ten digits and one more letter make 21 characters, one over the maximum of
        // 20.
        QTest::newRow("21 characters") << "1" << "abcdefghij1234567890k" << "abcdefghij1234567890k" << ""
                                       << "密码长度为6-20位" << "";
        QTest::newRow("letters only") << "1" << "abcdef" << "abcdef" << "" << "密码需含至少一个数字" << "";
        QTest::newRow("digits only") << "1" << "123456" << "123456" << "" << "密码需含至少一个字母" << "";
        // Six characters including digits, so length and digit rules hold and only the letter rule
        // fails.
        QTest::newRow("Chinese is not a letter") << "1" << "密码密码12" << "密码密码12" << ""
                                                 << "密码需含至少一个字母" << "";
        // Both entries are well formed on their own; the difference is reported under the
        // confirmation, not under the password.
        QTest::newRow("a different confirmation") << "1" << "abc123" << "abc124" << "" << "" << "两次密码不一致";
        QTest::newRow("the confirmation is compared as typed")
            << "1" << "abc123" << "abc123 " << "" << "" << "两次密码不一致";
    }

    void changePasswordChecksItsInput()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, codeError);
        QFETCH(QString, passwordError);
        QFETCH(QString, confirmError);
        ChangePasswordDialog *dialog = changePassword(kPhone);
        AuthUi::type(AuthUi::edit(dialog, "codeField"), code);
        // Chinese text cannot be typed key by key here; it is set as an input method would.
        AuthUi::edit(dialog, "newPasswordField")->setText(password);
        AuthUi::edit(dialog, "confirmPasswordField")->setText(confirm);

        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        QCOMPARE(AuthUi::errorUnder(dialog, "codeField"), codeError);
        QCOMPARE(AuthUi::errorUnder(dialog, "newPasswordField"), passwordError);
        QCOMPARE(AuthUi::errorUnder(dialog, "confirmPasswordField"), confirmError);
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    void thePasswordIsChangedWithTheAccountsOwnNumber()
    {
        const QString token = AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone));
        // Stored and awaited before the dialog opens, so the last check can tell whether the
        // change left the sign-in token alone.
        await(StorageUtils::saveToken(token));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), FakeReply::envelope(true));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/change-password"),
                               FakeReply::envelope(QJsonValue::Null));
        QPointer<ChangePasswordDialog> dialog = changePassword(kPhone);
        QSignalSpy succeeded(dialog.data(), &SecurityDialog::succeeded);
        // The number comes from the account; nothing is typed for it, and both requests below must
        // carry it.
        QCOMPARE(AuthUi::edit(dialog, "accountField")->text(), kPhone);

        AuthUi::click(AuthUi::button(dialog, "getCodeButton"));
        // The code is in once the countdown runs; until then the dialog is busy.
        QTRY_VERIFY(m_bloc->countdown());
        AuthUi::type(AuthUi::edit(dialog, "codeField"), QStringLiteral(" 123456 "));
        // Both entries end in the same blank, so they match as typed. The blank is removed only
        // for sending, and the body carries "abc123" twice.
        AuthUi::type(AuthUi::edit(dialog, "newPasswordField"), QStringLiteral("abc123 "));
        AuthUi::type(AuthUi::edit(dialog, "confirmPasswordField"), QStringLiteral("abc123 "));
        AuthUi::click(AuthUi::button(dialog, "submitButton"));

        QTRY_COMPARE(succeeded.size(), 1);
        // The code is requested with type "login" here, whereas the dialog for a new phone number
        // asks with "register".
        QCOMPARE(m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject(),
                 (QJsonObject{{"phone", kPhone}, {"type", "login"}}));
        QCOMPARE(m_rig->requestsTo("POST", "/user/change-password").first().jsonBody().toObject(),
                 (QJsonObject{{"phone", kPhone}, {"code", "123456"}, {"newPassword", "abc123"},
                              {"confirmPassword", "abc123"}}));
        QVERIFY(!dialog || !dialog->isVisible());
        // The user stays signed in.
        QCOMPARE(AuthTestRig::storedToken(), std::optional<QString>(token));
    }

private:
    // The returned pointer is borrowed: the dialog is a child of m_window, which deletes it if it
    // still exists at cleanup. open() returns at once, unlike exec(), so the test can go on to
    // operate the dialog.
    ChangePhoneDialog *changePhone()
    {
        auto *dialog = new ChangePhoneDialog(*m_bloc, QString(), m_window.get());
        dialog->open();
        return dialog;
    }

    // Works like changePhone, except that the account's number is passed in; an empty one stands
    // for an account without a phone.
    ChangePasswordDialog *changePassword(const QString &phone)
    {
        auto *dialog = new ChangePasswordDialog(*m_bloc, phone, m_window.get());
        dialog->open();
        return dialog;
    }

    // Declared in the order they are built, so implicit destruction runs window, bloc, rig, the
    // same order as in cleanup.
    std::unique_ptr<AuthTestRig> m_rig;
    std::unique_ptr<AuthBloc> m_bloc;
    std::unique_ptr<QWidget> m_window;
};

VORNIC_TEST_MAIN(SecurityDialogsTest)
#include "tst_security_dialogs.moc"
