/*
 * Runs WeChat sign-in through the whole app window against a fake server, from the sign-in page's
 * button to the stored token. In a wide window the button opens a QR dialog, which fetches a code
 * and then polls with its scene id. An answer of success opens the home page, while bind_required
 * leads to a page that ties a phone number to the ticket. Timing matters because several polls
 * overlap, so the cases compare the polls started with the answers taken before they judge that
 * polling has stopped. Cases about the binding page alone push it straight onto the navigator and
 * skip the dialog.
 */
#include "auth_state_text.h"
#include "auth_test_rig.h"
#include "auth_ui.h"

#include "app/stock_trade_app.h"
#include "shared/bloc/bloc_registry.h"
#include "core/platform/unavailable_wechat_sdk.h"
#include "core/services/wp_config_service.h"
#include "features/auth/presentation/dialogs/pc_wechat_login_dialog.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/wechat_bind_phone_page.h"
#include "features/auth/presentation/widgets/qr_code_view.h"
#include "shared/widgets/floating_note.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/test_main.h"
#include "support/text_entry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace std::chrono_literals;
using namespace AuthUi;

namespace {

// The dialog draws qrcodeUrl as the code and sends sceneId back as a query value when it polls, so
// the cases can follow both parts of this one answer.
const QJsonObject kQrCode{{"qrcodeUrl", "https://open.example/qr?s=1"}, {"sceneId", "s1"}};

} // namespace

// init() builds a new rig and a new window for each case, so neither replies nor a stored sign-in
// carry over from one case to the next.
class WechatSignInTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestRig> m_rig;
    // Declared after the rig, so it is destroyed before it, the same order that cleanup() keeps by
    // hand.
    std::unique_ptr<StockTradeApp> m_app;
    // Found through the navigator and not owned here. It turns null by itself if the page is
    // deleted while a case runs.
    QPointer<LoginPage> m_page;

    Navigator *navigator() { return StockTradeApp::navigator(); }
    // This is the app's own bloc, so a page pushed by hand acts on the same state as the pages the
    // app opens itself.
    AuthBloc &bloc() { return m_app->blocs().get<AuthBloc>(); }

    // Looks for the dialog straight after the click, without waiting, so the click itself must
    // have opened it. The search starts at the sign-in page, which has to be an ancestor of the
    // dialog. Null means that no dialog was found or that it is hidden.
    PcWechatLoginDialog *openQrDialog()
    {
        click(button(m_page, "wechatButton"));
        auto *dialog = m_page->findChild<PcWechatLoginDialog *>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // The remote configuration names the WeChat application ids, as a deployment with WeChat does.
    static bool enableWechat()
    {
        const QJsonObject document{{"wx_pc_appid", "wx-pc-id"}, {"wx_mobile_appid", "wx-mobile-id"}};
        // The cache is written before init() runs, so that loading the configuration can find
        // these ids. The comparison below tells whether they arrived.
        await(StorageUtils::saveWpConfigCache(QString::fromUtf8(QJsonDocument(document).toJson())));
        await(WpConfigService::instance().init());
        return WpConfigService::instance().wxPcAppId() == u"wx-pc-id";
    }

    // Counts what has reached the server. This can lag behind pollsMade(), which also counts
    // requests still on their way.
    int polls() const { return m_rig->requestsTo("GET", "/user/wechat/poll").size(); }
    // The polls the client has started: polls run every 40 ms, so several may be on their way to the
    // server at any moment, how many being the machine's doing.
    static int pollsMade(const ClientReplies &replies)
    {
        return int(replies.madeTo(QStringLiteral("GET"), AuthTestRig::api("/user/wechat/poll")));
    }
    // Counts the poll replies the client has let go of. Once this equals pollsMade(), no answer is
    // outstanding that could still change the dialog.
    static int pollAnswers(const DeferredReplyReleases &releases)
    {
        return int(releases.paths().count(AuthTestRig::api("/user/wechat/poll")));
    }

private slots:
    // Short enough to run several polls at once, long enough that none is still on its way when the
    // dialog acts on an answer.
    void initTestCase() { PcWechatLoginDialog::setPollInterval(40ms); }

    // The order matters: the server, the store and the WeChat ids must be in place before the app
    // is built, because its splash acts on them as soon as it runs.
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        REQUIRE_SECURE_STORE(m_rig->storage);
        QVERIFY(enableWechat());
        m_app = std::make_unique<StockTradeApp>();
        // Wide enough for the button to open the QR dialog. The narrow case shrinks the window to
        // 719 to get the other behaviour.
        m_app->resize(1000, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        // Without a stored sign-in the splash opens the sign-in page.
        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/auth/login"));
        // The navigator answers the splash's push on the next turn; navigating again before that
        // would answer it twice.
        QCoreApplication::processEvents();
        m_page = qobject_cast<LoginPage *>(navigator()->currentWidget());
        QVERIFY(m_page);
        // The button may become enabled after the page has appeared, and an enabled button may
        // still have no visible area. The cases click without waiting, so both are settled here.
        QTRY_VERIFY(button(m_page, "wechatButton")->isEnabled());
        QTRY_VERIFY(!button(m_page, "wechatButton")->visibleRegion().isEmpty());
    }

    void cleanup()
    {
        // Dialogs go first, while the page they belong to still exists. The app follows, and the
        // rig goes last, so the app never runs without its server and storage.
        closeAllDialogs();
        m_app.reset();
        m_rig.reset();
    }

    void aQrSignInWithPhoneBindingLeavesTheShellAlone()
    {
        m_rig->serve("GET", "/user/wechat/qrcode", FakeReply::envelope(kQrCode));
        // This queued answer serves one poll and the standing one below serves the rest, so the
        // dialog has to go on polling after an undecided answer.
        m_rig->server.enqueueReply("GET", AuthTestRig::api("/user/wechat/poll"),
                                   FakeReply::envelope(QJsonObject{{"status", "waiting"}}));
        m_rig->serve("GET", "/user/wechat/poll",
              FakeReply::envelope(QJsonObject{{"status", "bind_required"}, {"bindToken", "ticket-9"}}));
        m_rig->serve("POST", "/user/send-sms-code", FakeReply::envelope(true));
        m_rig->serve("POST", "/user/wechat/bind",
                     FakeReply::envelope(loginToken(QStringLiteral("token-wx"))));

        // A guarded pointer, because the case later waits for the dialog to be deleted once the
        // binding page has taken over.
        QPointer<PcWechatLoginDialog> dialog = openQrDialog();
        QVERIFY(dialog);
        auto *code = dialog->findChild<QrCodeView *>();
        QTRY_COMPARE(code->content(), kQrCode["qrcodeUrl"].toString());
        // content() only gives back the text that was set. Modules that are not null show that it
        // was also turned into a code.
        QVERIFY(!code->modules().isNull());
        QTRY_VERIFY(qobject_cast<WechatBindPhonePage *>(navigator()->currentWidget()));
        auto *bindPage = qobject_cast<WechatBindPhonePage *>(navigator()->currentWidget());
        QCOMPARE(bindPage->bindToken(), QStringLiteral("ticket-9"));
        QTRY_VERIFY(!dialog);
        QCOMPARE(m_rig->requestsTo("GET", "/user/wechat/poll").first().queryValue("sceneId"),
                 QStringLiteral("s1"));

        auto *getCode = button(bindPage, "getCodeButton");
        // Ten digits are one short, so no code can be asked for yet. Of the two keys that follow,
        // 0 becomes the eleventh digit and 9 is dropped, which leaves 13800000000.
        type(edit(bindPage, "phoneField"), QStringLiteral("1380000000"));
        QVERIFY(!getCode->isEnabled());
        QTest::keyClicks(edit(bindPage, "phoneField"), QStringLiteral("09"));
        QCOMPARE(edit(bindPage, "phoneField")->text(), QStringLiteral("13800000000"));
        QVERIFY(getCode->isEnabled());
        click(getCode);
        QTRY_COMPARE(getCode->text(), QStringLiteral("重发(60)"));
        type(edit(bindPage, "codeField"), QStringLiteral("123456"));
        click(button(bindPage, "confirmBindButton"));

        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/home"));
        // A single page on the navigator means that the sign-in and binding pages are gone, so
        // there is no way back to them from home.
        QTRY_COMPARE(navigator()->count(), 1);
        const auto stored = await(m_rig->storage.secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.value, loginToken(QStringLiteral("token-wx")));
        const QJsonObject body = m_rig->requestsTo("POST", "/user/wechat/bind").first().jsonBody().toObject();
        // The whole body is compared, so a field too many fails as well. The ticket is the one
        // from the poll's answer, carried through the binding page.
        QCOMPARE(body, (QJsonObject{{"bindToken", "ticket-9"}, {"phone", kPhone}, {"captcha", "123456"}}));
        const QJsonObject sms =
            m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject();
        QCOMPARE(sms, (QJsonObject{{"phone", kPhone}, {"type", "register"}}));
    }

    void aConfirmedQrCodeOpensTheShell()
    {
        m_rig->serve("GET", "/user/wechat/qrcode", FakeReply::envelope(kQrCode));
        // The token comes inside the poll's own answer, so this way in needs no further request
        // and no binding page.
        const QJsonObject confirmed{{"status", "success"}, {"token", loginToken(QStringLiteral("token-qr"))}};
        m_rig->serve("GET", "/user/wechat/poll", FakeReply::envelope(confirmed));

        QVERIFY(openQrDialog());

        QTRY_COMPARE(navigator()->currentRouteName(), QStringLiteral("/home"));
        const auto stored = await(m_rig->storage.secureStore().read(QStringLiteral("jwt_token")));
        QCOMPARE(stored.value, loginToken(QStringLiteral("token-qr")));
    }

    // The phone takes at most 11 characters: a paste past them is cut between whole characters, never
    // leaving half an emoji that would pass for the eleventh digit.
    void aPastedPhoneIsCutBetweenWholeCharacters_data()
    {
        // The limit counts whole characters as a reader sees them, while the button goes by UTF-16
        // units. Ten digits and an emoji are eleven characters but twelve units, so the text is
        // kept and the button stays off.
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        // The button goes by the length alone, as it always has.
        QTest::addColumn<bool>("canAskForACode");
        // The trailing 1 would be the twelfth character and is cut. The emoji, two units long,
        // stays whole.
        QTest::newRow("an emoji as the eleventh") << QStringLiteral("1380013800😀1") << QStringLiteral("1380013800😀")
                                                << false;
        QTest::newRow("an emoji past the eleventh")
            << QStringLiteral("13800138000😀") << QStringLiteral("13800138000") << true;
        QTest::newRow("a flag as the eleventh") << QStringLiteral("1380013800🇨🇳1") << QStringLiteral("1380013800🇨🇳")
                                               << false;
        // The e and its combining accent are two units but one character, so they stay together as
        // the eleventh and the 1 is cut.
        QTest::newRow("an accent as the eleventh")
            << QStringLiteral("1380013800e\u03011") << QStringLiteral("1380013800e\u0301") << false;
        // A Chinese character is a single unit, so ten digits and 零 make eleven by both counts.
        // The button is enabled although the text is no phone number.
        QTest::newRow("chinese") << QStringLiteral("1380013800零一") << QStringLiteral("1380013800零") << true;
        // Nine digits, an emoji and a flag are eleven characters but 9 + 2 + 4 = 15 units.
        QTest::newRow("a flag after an emoji") << QStringLiteral("138001380😀🇨🇳1") << QStringLiteral("138001380😀🇨🇳")
                                              << false;
        QTest::newRow("Thai before an emoji") << QStringLiteral("138001380ก😀1") << QStringLiteral("138001380ก😀")
                                             << false;
        QTest::newRow("an emoji before Devanagari")
            << QStringLiteral("1380013800😀क") << QStringLiteral("1380013800😀") << false;
    }

    void aPastedPhoneIsCutBetweenWholeCharacters()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(bool, canAskForACode);
        auto *bindPage = new WechatBindPhonePage(QStringLiteral("ticket-9"), &bloc());
        navigator()->push(bindPage);
        QTRY_COMPARE(navigator()->currentWidget(), bindPage);
        QLineEdit *phone = edit(bindPage, "phoneField");
        QGuiApplication::clipboard()->setText(pasted);
        phone->setFocus();
        QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(phone->text(), shown);
        // Fails if the cut fell inside a surrogate pair and left one half of an emoji.
        QVERIFY(phone->text().isValidUtf16());
        // The cursor position is in UTF-16 units, as size() is, so an emoji at the end puts it at
        // 12 and not at 11.
        QCOMPARE(phone->cursorPosition(), int(shown.size()));
        QCOMPARE(button(bindPage, "getCodeButton")->isEnabled(), canAskForACode);
    }

    // A digit typed, pasted or committed by an input method in the middle of a full phone is refused: the
    // phone keeps its last digit, and the field says that it takes eleven.
    void aFullPhoneKeepsItsDigits_data()
    {
        TextEntry::addWayRows();
    }

    void aFullPhoneKeepsItsDigits()
    {
        QFETCH(TextEntry::Way, way);
        auto *bindPage = new WechatBindPhonePage(QStringLiteral("ticket-9"), &bloc());
        navigator()->push(bindPage);
        QTRY_COMPARE(navigator()->currentWidget(), bindPage);
        QLineEdit *phone = edit(bindPage, "phoneField");
        type(phone, kPhone);
        // The middle is the telling place: a field that merely cut off the end would take the 9
        // and lose its last digit, turning 13800000000 into 13800900000.
        TextEntry::placeCursor(phone, 5);
        TextEntry::enter(phone, QStringLiteral("9"), way);
        auto *message = bindPage->findChild<QWidget *>("phoneField")->findChild<QLabel *>("fieldError");
        // Waits for either outcome, so a digit wrongly taken fails at the next comparison and not
        // after the full time limit.
        QTRY_VERIFY2(message->isVisible() || phone->text() != kPhone, "the digit refused or taken");
        QCOMPARE(phone->text(), kPhone);
        QCOMPARE(message->text(), QStringLiteral("手机号最多11位"));
        QVERIFY(button(bindPage, "getCodeButton")->isEnabled());
    }

    // A refused binding says why in the window's note, as the server wrote it, and the page stays as typed.
    void aRefusedBindingSaysWhyInTheWindowsNote()
    {
        // The markup in the reason is deliberate: it has to reach the user as literal characters,
        // which the check for plain text below confirms.
        const QString reason = QStringLiteral("验证码错误 <b>请重新获取</b>");
        m_rig->serve("POST", "/user/wechat/bind", FakeReply::envelope(QJsonValue::Null, 500, reason));
        auto *bindPage = new WechatBindPhonePage(QStringLiteral("ticket-9"), &bloc());
        navigator()->push(bindPage);
        QTRY_COMPARE(navigator()->currentWidget(), bindPage);
        QCoreApplication::processEvents();

        type(edit(bindPage, "phoneField"), kPhone);
        type(edit(bindPage, "codeField"), QStringLiteral("123456"));
        click(button(bindPage, "confirmBindButton"));

        FloatingNote *note = nullptr;
        // The note may not exist until the refusal arrives, so it is looked up again on each try.
        QTRY_VERIFY((note = m_app->findChild<FloatingNote *>()) && note->isVisible());
        QVERIFY2(note->text().contains(reason), qPrintable(note->text()));
        QCOMPARE(note->textFormat(), Qt::PlainText);
        QCOMPARE(navigator()->currentWidget(), bindPage);
        QCOMPARE(edit(bindPage, "codeField")->text(), QStringLiteral("123456"));
    }

    // A failed poll leaves its reason and a way to a new code, not an empty dialog.
    void aFailedPollOffersANewCode()
    {
        m_rig->serve("GET", "/user/wechat/qrcode", FakeReply::envelope(kQrCode));
        m_rig->serve("GET", "/user/wechat/poll",
              FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("二维码已过期")));
        // Both recorders start before the dialog opens, so that no poll or answer is missing from
        // the counts compared below.
        const DeferredReplyReleases releases;
        const ClientReplies replies;
        PcWechatLoginDialog *dialog = openQrDialog();
        QVERIFY(dialog);

        QTRY_VERIFY(texts(dialog).contains(QStringLiteral("二维码已过期")));
        QVERIFY(!dialog->isPolling());
        // Polling has stopped, so this number is final. If three polls were started and one was
        // answered, the wait below lasts until the other two are answered, and the number started
        // must still be three.
        const int pollsSoFar = pollsMade(replies);
        // Every poll's answer taken, those still on their way too; none started since.
        QTRY_COMPARE(pollAnswers(releases), pollsSoFar);
        QVERIFY(!dialog->isPolling());
        QCOMPARE(pollsMade(replies), pollsSoFar);
        // Late answers must neither clear the reason nor start polling again.
        QVERIFY(texts(dialog).contains(QStringLiteral("二维码已过期")));

        // Changed before the click, since the new code's polls would otherwise meet the same
        // failure.
        m_rig->serve("GET", "/user/wechat/poll", FakeReply::envelope(QJsonObject{{"status", "waiting"}}));
        click(buttonWithText(dialog, QStringLiteral("重新获取")));
        QTRY_COMPARE(m_rig->requestsTo("GET", "/user/wechat/qrcode").size(), 2);
        QTRY_VERIFY(dialog->isPolling());
        QTRY_VERIFY(texts(dialog).contains(QStringLiteral("请使用微信扫一扫")));
    }

    void aCodeThatCannotBeFetchedCanBeFetchedAgain()
    {
        m_rig->serve("GET", "/user/wechat/qrcode",
              FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        PcWechatLoginDialog *dialog = openQrDialog();
        QVERIFY(dialog);

        QTRY_VERIFY(texts(dialog).contains(QStringLiteral("服务繁忙")));
        QVERIFY(buttonWithText(dialog, QStringLiteral("重新获取")));
        // Without a code there is no scene id to ask about, so polling must not have begun.
        QCOMPARE(polls(), 0);
    }

    void closingStopsPollingAndResetsTheBloc()
    {
        m_rig->serve("GET", "/user/wechat/qrcode", FakeReply::envelope(kQrCode));
        m_rig->serve("GET", "/user/wechat/poll", FakeReply::envelope(QJsonObject{{"status", "waiting"}}));
        const DeferredReplyReleases releases;
        const ClientReplies replies;
        QPointer<PcWechatLoginDialog> dialog = openQrDialog();
        // Two polls show that the timer repeats. Waiting for the state below makes the later
        // return to Initial a real change.
        QTRY_VERIFY(polls() >= 2);
        QTRY_COMPARE(stateText(bloc().state()), QStringLiteral("WechatPollWaiting"));

        click(button(dialog.data(), "closeButton"));

        // Compared without waiting: the bloc must be reset by the time the click returns, even
        // though the dialog itself is deleted later.
        QCOMPARE(stateText(bloc().state()), QStringLiteral("Initial"));
        const int pollsSoFar = pollsMade(replies);
        // The dialog's poll timer goes with it.
        QTRY_VERIFY(!dialog);
        // Every poll's answer taken, those still on their way too; none started since the close.
        QTRY_COMPARE(pollAnswers(releases), pollsSoFar);
        QCOMPARE(pollsMade(replies), pollsSoFar);
        QCOMPARE(navigator()->currentWidget(), m_page.data());
    }

    void aNarrowWindowAsksTheWechatClient()
    {
        // One of the widths at which the button turns to the WeChat client on this machine and
        // shows no QR dialog.
        m_app->resize(719, 800);
        QTRY_COMPARE(m_app->width(), 719);

        click(button(m_page, "wechatButton"));

        QTRY_VERIFY(dialogShowing(UnavailableWechatSdk::unsupportedMessage));
        QVERIFY(!m_page->findChild<PcWechatLoginDialog *>());
        // The client is missing here, so the attempt ends in a message without a single request to
        // the server.
        QVERIFY(m_rig->server.requests().isEmpty());
    }
};

VORNIC_TEST_MAIN(WechatSignInTest)
#include "tst_wechat_sign_in.moc"
