/*
 * Tests what the account editor offers beyond its form: deleting an account, clearing its data and
 * picking its creation time. Deleting and clearing go the same way: a button opens the password
 * dialog, the password is checked by the server, and only then is the DELETE request sent, whose
 * outcome ends in a dialog or an error. AccountEditRig supplies the editor page and the scripted
 * server, and a test sets its replies before it clicks. The picker tests choose the page's size,
 * because a wide page opens a panel at the field and a narrow one a sheet.
 */
#include "support/client_replies.h"
#include "support/error_dialog_probe.h"
#include "account_edit_rig.h"

#include "app_simple/widgets/trade_date_picker.h"
#include "data/models/account_model.h"
#include "features/account/presentation/dialogs/account_password_dialog.h"
#include "features/account/presentation/widgets/create_time_sheet.h"
#include "core/services/mobile_account_scope.h"
#include "support/journal_notes.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QTest>

namespace {

const QString verifyPath = JournalServerFixture::api(QStringLiteral("/account/verifyPassword"));
const QString clearPath = JournalServerFixture::api(QStringLiteral("/account/clearData"));

// The account being edited, with id 7, built from server JSON through AccountModel so that its
// amounts and rates are converted in the same way as those of a real answer. The creation time is
// in milliseconds since the epoch.
Account stockAccount()
{
    return AccountModel::fromJson(QJsonDocument::fromJson(R"({"id":7,"accountName":"华泰A股","accountType":1,
        "initialFund":500000000,"commissionRate":2.5,"minCommission":5000,"stampDutyRate":5,
        "createTime":1700000000000})").object())
        .toEntity();
}

// The answer of the password check that lets the deletion or clearing go on.
FakeReply accepted()
{
    return FakeReply::envelope(true);
}

} // namespace

class AccountEditActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_rig = std::make_unique<AccountEditRig>();
        QVERIFY2(m_rig->start(), qPrintable(m_rig->fixture.errorString()));
        // Both DELETE requests succeed unless a test sets another reply for the same route, so
        // most tests script just the password check.
        rig().server().setReply("DELETE", AccountEditRig::editPath, FakeReply::envelope(QJsonValue::Null));
        rig().server().setReply("DELETE", clearPath, FakeReply::envelope(QJsonObject{{"tradeCount", 3}}));
    }

    void cleanup()
    {
        // Stopped while the rig still exists; the reset then destroys it.
        m_rig->stop();
        m_rig.reset();
    }

    void theDeleteDialogNamesTheAccountAsOpened()
    {
        openOnAccount();
        // Typed but not saved. The dialog must still show the stored name, since that is the
        // account the server would delete.
        rig().type("accountName", QStringLiteral("改过的名字"));

        AccountEditRig::click(rig().button(QStringLiteral("deleteAccountButton")));

        AccountPasswordDialog *dialog = passwordDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("passwordDialogTitle"))->text(),
                 QStringLiteral("确认删除账户"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("passwordDialogMessage"))->text(),
                 QStringLiteral("确定要删除账户「华泰A股」吗？\n删除后无法恢复，请输入密码确认。"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("确认删除"));
        // Focus may arrive a little after the dialog is shown, so this waits for it.
        QTRY_VERIFY(dialog->passwordField()->hasFocus());
        QCOMPARE(dialog->passwordField()->echoMode(), QLineEdit::Password);
        // A click outside leaves it open.
        AccountEditRig::clickOutside(qobject_cast<QDialog *>(dialog->window()));
        // Lets queued work run first, since a check made straight after the click could pass
        // before a pending close took effect.
        QVERIFY(PostedWork::run());
        QVERIFY(dialog->isVisible());
    }

    // The requests column says whether the password reached the server. A blank one is stopped in
    // the dialog, so it has 0; the others were sent once and turned down.
    void passwordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        // Spaces alone count as blank, though spaces around a real password are kept, as
        // anAcceptedPasswordDeletesTheAccount() shows.
        QTest::newRow("blank") << "   " << accepted() << "请输入密码" << 0;
        QTest::newRow("refused with a message")
            << "wrong" << FakeReply::envelope(QJsonValue::Null, 400, QStringLiteral("登录密码不正确")) << "登录密码不正确"
            << 1;
        // The answer has a code but no msg, so the dialog falls back on its own text.
        QTest::newRow("refused without one") << "wrong" << FakeReply::json(QJsonObject{{"code", 401}}) << "密码错误" << 1;
        // The user sees the HTTP status, not the body "bad gateway".
        QTest::newRow("HTTP failure") << "pw" << FakeReply::raw(502, "bad gateway") << "验证失败: 验证失败: 502" << 1;
    }

    void passwordChecks()
    {
        QFETCH(QString, password);
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        QFETCH(int, requests);
        rig().server().setReply("POST", verifyPath, reply);
        openOnAccount();
        AccountEditRig::click(rig().button(QStringLiteral("deleteAccountButton")));
        AccountPasswordDialog *dialog = passwordDialog();
        QVERIFY(dialog);

        dialog->passwordField()->setText(password);
        AccountEditRig::click(dialog->confirmButton());

        QTRY_COMPARE(dialog->errorText(), message);
        QCOMPARE(rig().requests("POST", verifyPath).size(), requests);
        // After a refusal the dialog is ready for another try: it is still open and no longer
        // verifying. The last check matters most, since nothing may be deleted without an accepted
        // password.
        QVERIFY(!dialog->isVerifying());
        QVERIFY(dialog->isVisible());
        QVERIFY(rig().requests("DELETE", AccountEditRig::editPath).isEmpty());
    }

    void enterOnABlankPasswordKeepsTheDialogOpen()
    {
        openOnAccount();
        AccountEditRig::click(rig().button(QStringLiteral("clearDataButton")));
        AccountPasswordDialog *dialog = passwordDialog();
        QVERIFY(dialog);
        dialog->passwordField()->setText(QStringLiteral("  "));
        // Counts the requests made on the client's side, so the test need not wait for the server
        // to see that none was sent. It is set up before the key press so that it would catch one.
        const ClientReplies replies;

        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);

        QCOMPARE(dialog->errorText(), QStringLiteral("请输入密码"));
        QVERIFY(PostedWork::run());
        // Looks the dialog up again, because passwordDialog() finds it only while its window is
        // visible.
        QVERIFY(passwordDialog());
        QCOMPARE(replies.madeTo("POST", verifyPath), 0);
    }

    void anAcceptedPasswordDeletesTheAccount()
    {
        // The check's answer waits until the dialog has been tried while it checks.
        rig().server().setReply("POST", verifyPath, accepted().heldBack());
        openOnAccount();
        AccountEditRig::click(rig().button(QStringLiteral("deleteAccountButton")));
        AccountPasswordDialog *dialog = passwordDialog();
        // Closing may destroy the window, so it is watched through a QPointer, and the wait below
        // accepts either a window that is gone or one that is hidden.
        QPointer<QDialog> window = qobject_cast<QDialog *>(dialog->window());

        // Enter confirms; the password goes as typed.
        dialog->passwordField()->setText(QStringLiteral(" my pass "));
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QTRY_VERIFY(dialog->isVerifying());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QVERIFY(!dialog->confirmButton()->isEnabled());
        // A second Enter while the first check is running must not send the password again; the
        // count of 1 further down proves it.
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        // The request must be with the server before it can be released.
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();

        QTRY_VERIFY(!window || !window->isVisible());
        QCOMPARE(rig().requests("POST", verifyPath).size(), 1);
        QCOMPARE(rig().lastBody("POST", verifyPath).value("password").toString(), QStringLiteral(" my pass "));
        QTRY_COMPARE(rig().requests("DELETE", AccountEditRig::editPath).size(), 1);
        QCOMPARE(rig().requests("DELETE", AccountEditRig::editPath).first().queryValue("id"), QStringLiteral("7"));

        QDialog *done = nullptr;
        // The assignment is repeated on each try, so the pointer is set as soon as the dialog
        // appears. The extra parentheses mark it as intended.
        QTRY_VERIFY((done = AccountEditRig::dialogWith(QStringLiteral("账户已成功删除"))));
        QVERIFY(AccountEditRig::dialogWith(QStringLiteral("删除成功")));
        // The account is gone: only "确认" closes the dialog, and with it the editor.
        AccountEditRig::clickOutside(done);
        QVERIFY(PostedWork::run());
        QVERIFY(done->isVisible());
        QVERIFY(!rig().popped);
        AccountEditRig::click(AccountEditRig::dialogButton(done, QStringLiteral("确认")));
        // The editor closes with true as its result. Until then popped is empty, as checked just
        // before the click.
        QTRY_COMPARE(rig().popped, std::optional<QVariant>(QVariant(true)));
    }

    void aFailedDeleteKeepsTheEditorOpen()
    {
        rig().server().setReply("POST", verifyPath, accepted());
        // Replaces the success set in init(). The password is accepted here, so the failure comes
        // from the deletion itself and its message is shown to the user.
        rig().server().setReply("DELETE", AccountEditRig::editPath,
                                FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("账户仍有持仓")));
        openOnAccount();
        confirmPassword(QStringLiteral("deleteAccountButton"));

        QTRY_VERIFY(ErrorDialogProbe::texts().contains(QStringLiteral("账户仍有持仓")));
        QVERIFY(rig().page && rig().page->isVisible());
        QVERIFY(!rig().popped);
        QVERIFY(!AccountEditRig::dialogWith(QStringLiteral("删除成功")));
    }

    // The password was right, but the dialog was dismissed before the answer came. The late
    // acceptance must not start the deletion, since the user has backed out.
    void anAnswerAfterTheDialogClosedDoesNothing()
    {
        rig().server().setReply("POST", verifyPath, accepted().heldBack());
        openOnAccount();
        AccountEditRig::click(rig().button(QStringLiteral("deleteAccountButton")));
        AccountPasswordDialog *dialog = passwordDialog();
        QPointer<QDialog> window = qobject_cast<QDialog *>(dialog->window());
        dialog->passwordField()->setText(QStringLiteral("secret"));
        AccountEditRig::click(dialog->confirmButton());
        QTRY_VERIFY(dialog->isVerifying());

        // The cancel button is disabled during the check, so Escape is used to leave the dialog.
        QTest::keyClick(window, Qt::Key_Escape);

        QTRY_VERIFY(!window || !window->isVisible());
        QTRY_COMPARE(rig().server().heldCount(), 1);
        rig().server().releaseHeld();
        // Waits until the answer has been sent, so the checks below are not made while it is still
        // held.
        QTRY_COMPARE(rig().server().answeredTo("POST", verifyPath).size(), 1);
        QVERIFY(rig().requests("DELETE", AccountEditRig::editPath).isEmpty());
        QVERIFY(!AccountEditRig::dialogWith(QStringLiteral("删除成功")));
        QVERIFY(rig().page);
    }

    void cancellingForgetsThePassword()
    {
        openOnAccount();
        AccountEditRig::click(rig().button(QStringLiteral("clearDataButton")));
        AccountPasswordDialog *dialog = passwordDialog();
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("passwordDialogTitle"))->text(),
                 QStringLiteral("确认清空数据"));
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("passwordDialogMessage"))
                    ->text()
                    .startsWith(QStringLiteral("将清空账户「华泰A股」的所有交易记录、资金流水、持仓等数据，\n")));
        QPointer<QLineEdit> field = dialog->passwordField();
        field->setText(QStringLiteral("secret"));
        const ClientReplies replies;

        AccountEditRig::click(dialog->cancelButton());

        // The field may be destroyed with the dialog or live on for a while; in the second case it
        // must no longer hold the password.
        QTRY_VERIFY(!field || field->text().isEmpty());
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", verifyPath), 0);
        QCOMPARE(replies.madeTo("DELETE", clearPath), 0);
    }

    void clearingDataTellsTheCompactPagesAndClosesTheEditor()
    {
        rig().server().setReply("POST", verifyPath, accepted());
        openOnAccount();
        // Taken before the clearing, because the value is compared by its difference: a success
        // raises it by exactly 1.
        const int version = MobileAccountScope::dataVersion().value();
        const JournalNotes changed;

        confirmPassword(QStringLiteral("clearDataButton"));

        QDialog *done = nullptr;
        QTRY_VERIFY((done = AccountEditRig::dialogWith(QStringLiteral("账户数据已清空，资金已重置为初始资金"))));
        QCOMPARE(rig().requests("DELETE", clearPath).first().queryValue("id"), QStringLiteral("7"));
        QCOMPARE(MobileAccountScope::dataVersion().value(), version + 1);
        QCOMPARE(changed.accounts(), QList<qint64>{7});
        AccountEditRig::clickOutside(done);
        // Neither a click outside nor Escape may close this dialog, because "确认" is what closes
        // the editor along with it.
        QTest::keyClick(done, Qt::Key_Escape);
        QVERIFY(PostedWork::run());
        QVERIFY(done->isVisible());
        AccountEditRig::click(AccountEditRig::dialogButton(done, QStringLiteral("确认")));
        QTRY_COMPARE(rig().popped, std::optional<QVariant>(QVariant(true)));
    }

    void failedClearings_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue::Null, 400, QStringLiteral("账户不存在"))
                                 << "账户不存在";
        // Without a msg the fixed text stands alone; for an HTTP failure the status is added to
        // it, as in the next row.
        QTest::newRow("refused without a message") << FakeReply::json(QJsonObject{{"code", 500}}) << "清空数据失败";
        QTest::newRow("HTTP failure") << FakeReply::raw(503) << "清空数据失败: 503";
    }

    void failedClearings()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        rig().server().setReply("POST", verifyPath, accepted());
        rig().server().setReply("DELETE", clearPath, reply);
        openOnAccount();
        // Both witnesses of a change are set up before the request: the data version must keep its
        // value and no account may be noted.
        const int version = MobileAccountScope::dataVersion().value();
        const JournalNotes changed;

        confirmPassword(QStringLiteral("clearDataButton"));

        QTRY_VERIFY(ErrorDialogProbe::texts().contains(QStringLiteral("提示：") + message));
        QCOMPARE(MobileAccountScope::dataVersion().value(), version);
        QVERIFY2(changed.accounts().isEmpty(), "a clearing refused changed nothing");
        QVERIFY(rig().page && rig().page->isVisible());
        QVERIFY(!rig().popped);
    }

    // The editor is closed while the clearing is under way, and the server then reports success.
    // The success dialog and the rise of the data version belong to the open editor and do not
    // happen, but the note for account 7 must still be made.
    void aClearingAnsweredAfterTheEditorClosedShowsNothing()
    {
        rig().server().setReply("POST", verifyPath, accepted());
        rig().server().setReply("DELETE", clearPath, FakeReply::envelope(QJsonObject{}).heldBack());
        openOnAccount();
        const int version = MobileAccountScope::dataVersion().value();
        const JournalNotes changed;
        confirmPassword(QStringLiteral("clearDataButton"));
        // Closing before the request has arrived would test something else, so the test waits
        // until the server holds it.
        QTRY_COMPARE(rig().server().heldCount(), 1);

        rig().close();
        rig().server().releaseHeld();
        QTRY_COMPARE(rig().server().answeredTo("DELETE", clearPath).size(), 1);

        QCOMPARE(MobileAccountScope::dataVersion().value(), version);
        // The account was cleared all the same: the screen that opened the editor reports it.
        QTRY_COMPARE(changed.accounts(), QList<qint64>{7});
        QVERIFY(!AccountEditRig::dialogWith(QStringLiteral("清空成功")));
    }

    // Creation-time pickers.

    void theWidePanelPicksUpToToday()
    {
        // No account is given, so this is a new one, and its creation time starts at 2025-06-18
        // 10:30. The width of 800 gives the panel, and the height of 1400 leaves room for it below
        // the field.
        rig().open(std::nullopt, 800, 1400);

        AccountEditRig::click(rig().box("createTime"));

        TradeDatePicker *picker = rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker"));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2025, 6, 18));
        QCOMPARE(picker->hourList()->currentText(), QStringLiteral("10"));
        QLineEdit *field = rig().box("createTime");
        // Measured in the root's coordinates, as the card's position is. The card starts at the
        // field's left edge, 4 pixels below its bottom.
        const QPoint fieldBottom = field->mapTo(rig().root.get(), QPoint(0, field->height()));
        QCOMPARE(picker->card()->pos(), QPoint(fieldBottom.x(), fieldBottom.y() + 4));

        // The hour applies at once and stays when the panel is clicked away.
        picker->hourList()->setCurrentIndex(8);
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 08:30"));
        // A point 2 pixels in from the picker's bottom right corner. It lies outside the card, so
        // the click dismisses the panel.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 2, picker->height() - 2));
        QTRY_VERIFY(!rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker")));
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 08:30"));
        const QDateTime chosen(QDate(2025, 6, 18), QTime(8, 30));
        QCOMPARE(rig().texts().createTimeMs, chosen.toMSecsSinceEpoch());

        // A day closes the panel at once; the seconds are 0.
        AccountEditRig::click(rig().box("createTime"));
        picker = rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker"));
        QVERIFY(picker);
        // Emits the calendar's own signal in place of a click on a day, which would depend on
        // where the cell is drawn.
        emit picker->calendar()->clicked(QDate(2024, 2, 29));
        QTRY_VERIFY(!rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker")));
        // The day is new but the time is still 08:30 from the first visit, so the panel opened
        // again with the time already chosen.
        QCOMPARE(rig().texts().createTimeMs, QDateTime(QDate(2024, 2, 29), QTime(8, 30)).toMSecsSinceEpoch());
    }

    void withoutRoomBelowThePanelOpensAboveTheField()
    {
        rig().open(std::nullopt, 800, 900);
        QLineEdit *field = rig().box("createTime");
        const int fieldTop = field->mapTo(rig().root.get(), QPoint()).y();
        // Makes sure the case really arises: a panel of 380 pixels below the field would run past
        // the page's height of 900. If the form's layout moves the field up, this fails first and
        // explains why.
        QVERIFY(fieldTop + field->height() + 380 > 900);

        AccountEditRig::click(field);

        TradeDatePicker *picker = rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker"));
        QVERIFY(picker);
        // QRect::bottom() gives the last row inside the rectangle, one less than top plus height,
        // so 1 is added to get the edge. The card then ends 4 pixels above the field.
        QCOMPARE(picker->card()->geometry().bottom() + 1, fieldTop - 4);
    }

    void thePanelClosesWithThePage()
    {
        rig().open();
        AccountEditRig::click(rig().box("createTime"));
        // The QPointer turns null when the panel is destroyed, so the test asks for more than a
        // hidden panel.
        QPointer<TradeDatePicker> picker = rig().root->findChild<TradeDatePicker *>(QStringLiteral("createTimePicker"));
        QVERIFY(picker);

        AccountEditRig::click(rig().button(QStringLiteral("closeButton")));

        QTRY_VERIFY(!picker);
    }

    void theNarrowSheetPicksUpToAYearAhead()
    {
        // A width of 480 gives the sheet, which allows days up to a year ahead, where the wide
        // panel stops at today.
        rig().open(std::nullopt, 480);

        AccountEditRig::click(rig().box("createTime"));

        CreateTimeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = findSheet()));
        QCOMPARE(sheet->calendar()->maximumDate(), QDate(2026, 6, 18));
        QCOMPARE(sheet->calendar()->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("createTimeSummary"))->text(),
                 QStringLiteral("已选: 2025-06-18 10:30"));
        // The summary in the sheet follows each choice at once: index 23 is hour 23 and index 5 is
        // minute 05.
        sheet->calendar()->setSelectedDate(QDate(2026, 1, 2));
        sheet->hourList()->setCurrentIndex(23);
        sheet->minuteList()->setCurrentIndex(5);
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("createTimeSummary"))->text(),
                 QStringLiteral("已选: 2026-01-02 23:05"));
        // Only "确定" carries the choice over.
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 10:30"));

        AccountEditRig::click(sheet->findChild<QPushButton *>(QStringLiteral("sheetConfirm")));

        QTRY_COMPARE(rig().box("createTime")->text(), QStringLiteral("2026-01-02 23:05"));
        QCOMPARE(rig().texts().createTimeMs, QDateTime(QDate(2026, 1, 2), QTime(23, 5)).toMSecsSinceEpoch());
    }

    void cancellingTheSheetChangesNothing()
    {
        rig().open(std::nullopt, 480);
        AccountEditRig::click(rig().box("createTime"));
        CreateTimeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = findSheet()));
        // Moves the hour away from 10, so a choice that leaked into the field would show there as
        // 03:30.
        sheet->hourList()->setCurrentIndex(3);

        AccountEditRig::click(sheet->findChild<QPushButton *>(QStringLiteral("sheetCancel")));

        QTRY_VERIFY(!findSheet());
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 10:30"));
    }

    void aSwipeDownClosesTheSheet()
    {
        rig().open(std::nullopt, 480);
        AccountEditRig::click(rig().box("createTime"));
        CreateTimeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = findSheet()));
        sheet->hourList()->setCurrentIndex(3);

        // The pointer goes from y 20 to y 140, a drag of 120 pixels downwards. The move event is
        // built by hand so that it carries the left button as held. No release is sent, so the
        // sheet must close on the move itself.
        QTest::mousePress(sheet, Qt::LeftButton, {}, QPoint(200, 20));
        QMouseEvent drag(QEvent::MouseMove, QPointF(200, 140), sheet->mapToGlobal(QPointF(200, 140)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(sheet, &drag);

        QTRY_VERIFY(!findSheet());
        QCOMPARE(rig().box("createTime")->text(), QStringLiteral("2025-06-18 10:30"));
    }

    // The end is the same day of the next year. For 29 February 2024 that day does not exist in
    // 2025, and 1 March is expected, whereas QDate::addYears() would give 28 February.
    void theSheetEndsAYearAhead_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("last");
        QTest::newRow("an ordinary day") << QDate(2025, 6, 18) << QDate(2026, 6, 18);
        QTest::newRow("29 February") << QDate(2024, 2, 29) << QDate(2025, 3, 1);
        QTest::newRow("31 December") << QDate(2025, 12, 31) << QDate(2026, 12, 31);
    }

    void theSheetEndsAYearAhead()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, last);
        QCOMPARE(CreateTimeSheet::lastDay(today), last);
    }

    // The creation time of an existing account is shown, in local time, but cannot be changed.
    // Both the panel and the sheet are looked for, so the result does not hang on the size the
    // page opens with.
    void anEditedAccountOffersNoPicker()
    {
        openOnAccount();
        QCOMPARE(rig().box("createTime")->text(),
                 QDateTime::fromMSecsSinceEpoch(1700000000000).toString("yyyy-MM-dd HH:mm"));

        AccountEditRig::click(rig().box("createTime"));

        QVERIFY(PostedWork::run());
        QVERIFY(!rig().root->findChild<TradeDatePicker *>());
        QVERIFY(!findSheet());
    }

private:
    // Valid between init() and cleanup(), while m_rig holds a rig.
    AccountEditRig &rig() { return *m_rig; }

    void openOnAccount() { rig().open(stockAccount()); }

    // Dialogs are windows of their own, so they are searched for among the top-level widgets and
    // not under the page. A window that has been closed but not yet destroyed is passed over
    // because it is not visible. Gives null when there is none.
    static AccountPasswordDialog *passwordDialog()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = top->findChild<AccountPasswordDialog *>(); dialog && top->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Finds the narrow page's sheet in the same way, so null means that it is closed or was never
    // opened.
    static CreateTimeSheet *findSheet()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *sheet = top->findChild<CreateTimeSheet *>(); sheet && top->isVisible())
                return sheet;
        }
        return nullptr;
    }

    // Opens the password dialog with the named button and confirms a password, without waiting for
    // the answer. The caller sets the reply of the password check beforehand and waits for the
    // outcome itself.
    void confirmPassword(const QString &opener)
    {
        AccountEditRig::click(rig().button(opener));
        AccountPasswordDialog *dialog = passwordDialog();
        // A failure here leaves this helper alone: it is recorded, but the calling test goes on to
        // its next line.
        QVERIFY(dialog);
        dialog->passwordField()->setText(QStringLiteral("demo-password"));
        AccountEditRig::click(dialog->confirmButton());
    }

    // Made anew for each test, so no page, reply or recorded request carries over to the next one.
    std::unique_ptr<AccountEditRig> m_rig;
};

// These tests show real widgets, so they use the main with a GUI and not the guiless one that the
// bloc's tests use.
VORNIC_TEST_MAIN(AccountEditActionsTest)
#include "tst_account_edit_actions.moc"
