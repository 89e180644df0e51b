/*
 * Drives AuthBloc through its public events against a fake server and checks the exact sequence of
 * states, the requests sent and the token left in storage. A typical test sets replies, adds an
 * event, waits until the recorded texts match and then looks at the side effects. The bloc, its
 * recorder and the rig are built anew for each test, while the clock and the settings sync service
 * are shared and have to be reset. Countdown tests fix the clock and move it by hand, so they
 * don't wait for real seconds.
 */
#include "auth_state_text.h"
#include "auth_test_rig.h"

#include "core/services/settings_sync_service.h"
#include "core/utils/clock.h"
#include "support/deferred_reply_releases.h"
#include "support/test_main.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {


// The code and message given here reappear in failure texts: code 500 with a message ends up as
// "Failure BusinessFailure", the message and 500.
FakeReply envelope(const QJsonValue &data, int code = 200, const QString &msg = QStringLiteral("success"))
{
    return FakeReply::envelope(data, code, msg);
}

// A sign-in stores its token in the secure store and a sign-out removes it, over D-Bus to the keyring: on a
// loaded machine that alone has taken more than the five seconds QTRY waits by default, and the suite's
// tests of a slow keyring hold the one keyring of the run still for seconds meanwhile.
constexpr int kSignInWait = 30000;

} // namespace

class AuthBlocTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestRig> m_rig;
    std::unique_ptr<AuthBloc> m_bloc;
    // Holds a reference to the bloc, so it is made after the bloc and released before it.
    std::unique_ptr<AuthStateTextRecorder> m_recorder;

    QStringList &seen() { return m_recorder->seen; }

    // The timer is looked up by its object name, so renaming it in the bloc makes this return null
    // and breaks the countdown tests.
    QTimer *countdownTick() const { return m_bloc->findChild<QTimer *>(QStringLiteral("countdownTick")); }

    // Returns once the bloc has looked at the clock again: a second that had passed would have counted.
    void waitForALookAtTheClock()
    {
        // The spy starts empty, so only a timeout that fires after this point ends the wait.
        QSignalSpy looks(countdownTick(), &QTimer::timeout);
        QTRY_VERIFY(!looks.isEmpty());
    }

private slots:
    void init()
    {
        // The rig has to start first, because the repository takes the shared client that start()
        // resets. The one-millisecond tick makes the bloc notice a moved clock almost at once. The
        // recorder comes last, and the list it keeps starts empty for each test.
        m_rig = std::make_unique<AuthTestRig>();
        QVERIFY(m_rig->start());
        m_bloc = std::make_unique<AuthBloc>(AuthTestRig::makeRepository());
        m_bloc->setTickInterval(1ms);
        m_recorder = std::make_unique<AuthStateTextRecorder>(*m_bloc);
    }

    void cleanup()
    {
        // Teardown runs in reverse: the recorder refers to the bloc, and the bloc's repository
        // talks to the rig's server. The clock is reset because a countdown test leaves it fixed,
        // which would otherwise carry over into the next test.
        m_recorder.reset();
        m_bloc.reset();
        m_rig.reset();
        Clock::reset();
    }

    // Given the server's token for a sign-in, the token is stored by the time success is reported.
    void signInStoresTheTokenBeforeSuccess_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<AuthEvent>("event");
        QTest::addColumn<QString>("success");
        QTest::newRow("password") << "/user/login"
                                  << AuthEvent{AuthLoginWithPhoneEvent{kPhone, QStringLiteral("demo1234")}}
                                  << "LoginSuccess";
        QTest::newRow("registration")
            << "/user/register"
            << AuthEvent{AuthRegisterWithPhoneEvent{kPhone, "123456", "abc123", "abc123", std::nullopt}}
            << "RegisterSuccess";
        QTest::newRow("wechat binding") << "/user/wechat/bind"
                                        << AuthEvent{AuthWechatBindEvent{"bind-1", kPhone, "123456"}}
                                        << "WechatBindSuccess";
    }

    void signInStoresTheTokenBeforeSuccess()
    {
        QFETCH(QString, path);
        QFETCH(AuthEvent, event);
        QFETCH(QString, success);
        m_rig->server.setReply("POST", AuthTestRig::api(path),
                               envelope(loginToken(QStringLiteral("token-1"))));
        std::optional<QString> storedAtSuccess;
        // Storage is read inside the signal, at the moment success is reported, and not after the
        // test has waited. A token saved only later would leave this value empty or old. The wait
        // below can't check the list again until this slot has returned, so the value is settled
        // by then.
        connect(m_bloc.get(), &AuthBloc::stateChanged, this, [&] {
            if (stateText(m_bloc->state()) == success)
                storedAtSuccess = AuthTestRig::storedToken();
        });

        m_bloc->add(event);

        QTRY_COMPARE_WITH_TIMEOUT(seen(), (QStringList{"Loading", success}), kSignInWait);
        // An optional is compared with the token, so a success state that never came, or came
        // before storing, fails here.
        QCOMPARE(storedAtSuccess, loginToken(QStringLiteral("token-1")));
        QVERIFY(!m_bloc->isRequestRunning());
    }

    void everySignInPullsTheSettingsSoChangesAreThenPushed_data()
    {
        // A token with a full user payload is used for each row. The phone sign-ins and the
        // binding get it as the envelope's data itself, while the two WeChat sign-ins get it
        // inside an object, next to "bound" or "status".
        const QString token = AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone));
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<AuthEvent>("event");
        QTest::addColumn<QString>("success");
        QTest::newRow("password") << "POST" << "/user/login" << envelope(token)
                                  << AuthEvent{AuthLoginWithPhoneEvent{kPhone, QStringLiteral("demo1234")}}
                                  << "LoginSuccess";
        QTest::newRow("sms code") << "POST" << "/user/fastLogin" << envelope(token)
                                  << AuthEvent{AuthFastLoginEvent{kPhone, QStringLiteral("123456")}}
                                  << "LoginSuccess";
        QTest::newRow("registration")
            << "POST" << "/user/register" << envelope(token)
            << AuthEvent{AuthRegisterWithPhoneEvent{kPhone, "123456", "abc123", "abc123", std::nullopt}}
            << "RegisterSuccess";
        QTest::newRow("wechat binding") << "POST" << "/user/wechat/bind" << envelope(token)
                                        << AuthEvent{AuthWechatBindEvent{"bind-1", kPhone, "123456"}}
                                        << "WechatBindSuccess";
        QTest::newRow("wechat app") << "POST" << "/user/wechat/login"
                                    << envelope(QJsonObject{{"bound", true}, {"token", token}})
                                    << AuthEvent{AuthWechatLoginEvent{QStringLiteral("auth-code")}}
                                    << "LoginSuccess";
        QTest::newRow("wechat qr code") << "GET" << "/user/wechat/poll"
                                        << envelope(QJsonObject{{"status", "success"}, {"token", token}})
                                        << AuthEvent{AuthWechatPollEvent{QStringLiteral("s1")}}
                                        << "WechatPollResult success";
    }

    // Given a sign-in in the running program, then the user's settings are pulled as at a start with a
    // stored sign-in, and a change made afterwards reaches the server.
    void everySignInPullsTheSettingsSoChangesAreThenPushed()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(AuthEvent, event);
        QFETCH(QString, success);
        // The service is one instance for the whole run, so a pull finished in an earlier row
        // would otherwise satisfy pullDone() here.
        SettingsSyncService::instance().reset();
        m_rig->server.setReply(method, AuthTestRig::api(path), reply);
        // The SMS row needs this answer: a number reported as unknown would end in NeedRegister
        // without signing in.
        m_rig->serve("GET", "/user/check-exist", envelope(true));
        m_rig->serve("GET", "/settings", envelope(QJsonValue::Null));
        m_rig->serve("PUT", "/settings", envelope(QJsonValue::Null));

        m_bloc->add(event);

        // Looking for the success text alone suits each row, since a poll reports its result
        // without a Loading state before it.
        QTRY_VERIFY_WITH_TIMEOUT(seen().contains(success), kSignInWait);
        QTRY_COMPARE(m_rig->requestsTo("GET", "/settings").size(), 1);
        // The pull must be finished before the setting is changed, so that the change counts as
        // made after it and the push that follows is allowed to send it.
        QTRY_VERIFY(SettingsSyncService::instance().pullDone());
        await(StorageUtils::saveCloseToTray(false));
        await(SettingsSyncService::instance().pushSettings());
        const QList<RecordedRequest> pushes = m_rig->requestsTo("PUT", "/settings");
        QCOMPARE(pushes.size(), 1);
        // The server had no settings to give, so the pushed text holds just the one value changed
        // above.
        QCOMPARE(pushes.first().jsonBody().toObject().value("settingsJson").toString(),
                 QStringLiteral(R"({"close_to_tray":false})"));
    }

    // Given a sign-in whose token has a NUL inside (the secure store would keep only what precedes it)
    // or is not a login token's form, then the sign-in fails with a word, and the one before stays.
    void aSignInWithATokenNoReaderTakesFails_data()
    {
        // Takes the part before the first dot, which is the token's header. The first row adds a
        // NUL and two more parts to it, so it still has three; the second row sends the header
        // alone.
        const QString head = AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone)).section(u'.', 0, 0);
        QTest::addColumn<QString>("token");
        QTest::newRow("a NUL inside") << head + QChar(0) + QStringLiteral(".eyJpZCI6N30.c2ln");
        QTest::newRow("not three parts") << head;
    }

    void aSignInWithATokenNoReaderTakesFails()
    {
        QFETCH(QString, token);
        // A different phone number makes this token differ from anything the sign-in could store,
        // so the checks below can tell which one survived.
        const QString earlier
            = AuthTestRig::tokenFor(AuthTestRig::userPayload(QStringLiteral("13900000000")));
        await(StorageUtils::saveToken(earlier));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/login"), envelope(token));

        m_bloc->add(AuthLoginWithPhoneEvent{kPhone, QStringLiteral("demo1234")});

        QTRY_COMPARE(seen(),
                     (QStringList{"Loading", "Failure BusinessFailure 登录信息无法读取，请重新登录"}));
        QCOMPARE(AuthTestRig::storedToken(), earlier);
        // Reads the secure store directly as well, so a value merely remembered by StorageUtils
        // can't hide an overwritten entry.
        QCOMPARE(await(m_rig->storage.secureStore().read(QStringLiteral("jwt_token"))).value, earlier);
    }

    void aRefusedSignInKeepsTheServersMessageAndCode()
    {
        await(StorageUtils::saveToken(loginToken(QStringLiteral("earlier"))));
        // The code 421 is given both in the body and as the reply's status, and the state must
        // show it with the server's own message.
        m_rig->server.setReply("POST", AuthTestRig::api("/user/login"),
                               FakeReply::json(QJsonObject{{"code", 421}, {"msg", "账号未设置密码"}}, 421));

        m_bloc->add(AuthLoginWithPhoneEvent{kPhone, QStringLiteral("whatever1")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "Failure BusinessFailure 账号未设置密码 421"}));
        QCOMPARE(AuthTestRig::storedToken(), loginToken(QStringLiteral("earlier")));
    }

    // Sixty seconds of the clock after the code was sent, one tick per second, then AuthInitial.
    void theCountdownTicksOncePerSecondOfTheClock()
    {
        // From here time moves only through advance(), so a slow machine can't make the countdown
        // skip a second.
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), envelope(true));

        m_bloc->add(AuthSendCaptchaEvent{kPhone, QStringLiteral("login")});
        QTRY_COMPARE(m_bloc->countdown(), std::optional(60));
        Clock::advance(999);
        // Without this wait the next comparison could pass merely because the bloc hadn't yet
        // looked at the clock. After 999 ms it has looked, and still shows 60.
        waitForALookAtTheClock();
        QCOMPARE(m_bloc->countdown(), std::optional(60));

        // The full list has 63 entries: Loading, the 61 values from 60 down to 0, and Initial.
        QStringList expected{"Loading"};
        for (int seconds = 60; seconds >= 0; --seconds)
            expected << QStringLiteral("CaptchaSent %1").arg(seconds);
        expected << "Initial";
        // This millisecond completes the first second, 999 + 1 = 1000, and brings the count to 59.
        Clock::advance(1);
        // Each value is awaited before the clock moves on, because a jump of several seconds could
        // pass over values. The 59 rounds add 59000 ms to the first 1000, so the last advance
        // reaches the full 60 seconds, where 0 and then Initial follow.
        for (int seconds = 59; seconds >= 1; --seconds) {
            QTRY_COMPARE(m_bloc->countdown().value_or(-1), seconds);
            Clock::advance(1000);
        }
        QTRY_COMPARE(seen(), expected);
        QCOMPARE(m_bloc->countdown(), std::nullopt);
    }

    void aCancelledCountdownEndsAtOnceAndStaysQuiet()
    {
        Clock::setFixed(QDateTime(QDate(2025, 3, 3), QTime(9, 0)));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), envelope(true));
        m_bloc->add(AuthSendCaptchaEvent{kPhone, QStringLiteral("login")});
        QTRY_COMPARE(m_bloc->countdown(), std::optional(60));
        for (int second = 1; second <= 10; ++second) {
            Clock::advance(1000);
            QTRY_COMPARE(m_bloc->countdown(), std::optional(60 - second));
        }
        // Cancelling half a second into a tick shows that the rest of that second isn't counted
        // afterwards.
        Clock::advance(500);

        m_bloc->cancelCaptchaCountdown();

        // Compared without waiting, since cancelling has to change the state before the call
        // returns.
        QCOMPARE(stateText(m_bloc->state()), QStringLiteral("Initial"));
        Clock::advance(5000);
        // Nothing looks at the clock any more.
        QVERIFY(!countdownTick()->isActive());
        QCOMPARE(seen().last(), QStringLiteral("Initial"));
        // Ten seconds from 60 lead to 50. It must appear once and 49 not at all, although the
        // clock has since moved far enough for it.
        QCOMPARE(seen().count(QStringLiteral("CaptchaSent 50")), 1);
        QCOMPARE(seen().filter(QStringLiteral("CaptchaSent 49")), QStringList());
    }

    void aRefusedCodeStartsNoCountdown()
    {
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"),
                               envelope(QJsonValue::Null, 500, QStringLiteral("发送太频繁")));

        m_bloc->add(AuthSendCaptchaEvent{kPhone, QStringLiteral("login")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "Failure BusinessFailure 发送太频繁 500"}));
        // An empty countdown, as opposed to one at 0, means that none is running.
        QCOMPARE(m_bloc->countdown(), std::nullopt);
    }

    void smsSignInOfAnUnknownNumberOffersRegistration()
    {
        m_rig->server.setReply("GET", AuthTestRig::api("/user/check-exist"), envelope(false));

        m_bloc->add(AuthFastLoginEvent{kPhone, QStringLiteral("123456")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "NeedRegister 13800000000 123456"}));
        QCOMPARE(m_rig->requestsTo("GET", "/user/check-exist").first().queryValue("phone"), kPhone);
        // The existence check comes first and ends the attempt, so the code is handed on in the
        // state for registration and isn't spent on a sign-in request.
        QVERIFY(m_rig->requestsTo("POST", "/user/fastLogin").isEmpty());
    }

    void aFailedExistenceCheckDoesNotBlockTheSmsSignIn()
    {
        // A 502 says nothing about the number, so the bloc goes on with the sign-in, unlike the
        // answer false, which leads to registration.
        m_rig->server.setReply("GET", AuthTestRig::api("/user/check-exist"), FakeReply::raw(502));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/fastLogin"),
                               envelope(loginToken(QStringLiteral("token-2"))));

        m_bloc->add(AuthFastLoginEvent{kPhone, QStringLiteral("123456")});

        QTRY_COMPARE_WITH_TIMEOUT(seen(), (QStringList{"Loading", "LoginSuccess"}), kSignInWait);
        const QJsonObject body = m_rig->requestsTo("POST", "/user/fastLogin").first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"account", kPhone}, {"code", "123456"}}));
        QCOMPARE(AuthTestRig::storedToken(), loginToken(QStringLiteral("token-2")));
    }

    void aRegisteredNumberGetsNoRegistrationCode()
    {
        m_rig->server.setReply("GET", AuthTestRig::api("/user/check-exist"), envelope(true));

        m_bloc->add(AuthCheckAndSendCaptchaEvent{kPhone, QStringLiteral("register")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "UserAlreadyRegistered 13800000000"}));
        QVERIFY(m_rig->requestsTo("POST", "/user/send-sms-code").isEmpty());
    }

    void aNewNumberGetsARegistrationCode()
    {
        // Null data in a successful reply is taken as "not registered", just like false, so the
        // code is sent.
        m_rig->server.setReply("GET", AuthTestRig::api("/user/check-exist"), envelope(QJsonValue::Null));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"), envelope(true));

        m_bloc->add(AuthCheckAndSendCaptchaEvent{kPhone, QStringLiteral("register")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "CaptchaSent 60"}));
        const QJsonObject body =
            m_rig->requestsTo("POST", "/user/send-sms-code").first().jsonBody().toObject();
        QCOMPARE(body, (QJsonObject{{"phone", kPhone}, {"type", "register"}}));
    }

    void withoutATokenTheUserIsAskedToSignIn()
    {
        m_bloc->add(AuthGetUserInfoEvent{});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "Failure BusinessFailure 请先登录 401"}));
        // With no request made, the 401 in the failure comes from the client itself and not from a
        // server reply.
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    // The shell's request for the user may arrive while a sign-in is still running.
    void aUserRequestDuringASignInIsAnsweredAfterIt()
    {
        const QString token = AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone));
        // The reply is held so that the sign-in is surely still running when the second event is
        // added.
        m_rig->server.setReply("POST", AuthTestRig::api("/user/login"), envelope(token).heldBack());

        m_bloc->add(AuthLoginWithPhoneEvent{kPhone, QStringLiteral("demo1234")});
        m_bloc->add(AuthGetUserInfoEvent{});
        // Waiting for the held request matters: a release before the login had arrived would find
        // nothing to let go.
        QTRY_COMPARE(m_rig->server.heldCount(), 1);
        m_rig->server.releaseHeld();

        // The second Loading may come only after LoginSuccess. The name "demo" is the userName in
        // the token's payload, so the user request sees the new sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(seen(), (QStringList{"Loading", "LoginSuccess", "Loading", "UserInfoLoaded demo"}),
                                  kSignInWait);
    }

    void anUnboundWechatAccountWithoutTicketStillGoesToBinding()
    {
        // The token is there to be ignored: with "bound" false nothing may be stored. The reply
        // has no ticket, which shows as empty brackets in the state.
        m_rig->server.setReply("POST", AuthTestRig::api("/user/wechat/login"),
                               envelope(QJsonObject{{"bound", false}, {"token", "ignored"}}));

        m_bloc->add(AuthWechatLoginEvent{QStringLiteral("auth-code")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "WechatAuthSuccess []"}));
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
    }

    // A reply that claims a sign-in but carries no token signs no one in.
    void aWechatSignInWithoutTokenIsAFailure()
    {
        // The envelope itself reports success with code 200, so the failure is decided by the
        // empty token and still carries the envelope's message and code.
        m_rig->server.setReply(
            "POST", AuthTestRig::api("/user/wechat/login"),
            envelope(QJsonObject{{"bound", true}, {"token", ""}}, 200, QStringLiteral("登录异常")));

        m_bloc->add(AuthWechatLoginEvent{QStringLiteral("auth-code")});

        QTRY_COMPARE(seen(), (QStringList{"Loading", "Failure BusinessFailure 登录异常 200"}));
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
    }

    void qrSignInPollsUntilConfirmed()
    {
        m_rig->server.setReply(
            "GET", AuthTestRig::api("/user/wechat/qrcode"),
            envelope(QJsonObject{{"qrcodeUrl", "https://qr.example/s1"}, {"sceneId", "s1"}}));
        // The three queued replies are used up first, in order, and the standing reply set after
        // them answers the fourth poll.
        m_rig->server.enqueueReply("GET", AuthTestRig::api("/user/wechat/poll"),
                                   envelope(QJsonObject{{"status", "waiting"}}));
        m_rig->server.enqueueReply("GET", AuthTestRig::api("/user/wechat/poll"),
                                   envelope(QJsonObject{{"status", "scanned"}}));
        m_rig->server.enqueueReply("GET", AuthTestRig::api("/user/wechat/poll"),
                                   envelope(QJsonObject{{"status", "waiting"}}));
        m_rig->server.setReply(
            "GET", AuthTestRig::api("/user/wechat/poll"),
            envelope(QJsonObject{{"status", "success"}, {"token", loginToken(QStringLiteral("qr-token"))}}));

        // Created before the first poll so that the count of finished replies starts at zero and
        // can be matched with the poll number.
        const DeferredReplyReleases releases;
        m_bloc->add(AuthWechatQrcodeEvent{});
        // Loading and the loaded QR code make two states, so polling starts only once the code is
        // there.
        QTRY_COMPARE(seen().size(), 2);
        for (int poll = 1; poll <= 4; ++poll) {
            m_bloc->add(AuthWechatPollEvent{QStringLiteral("s1")});
            // The bloc has its answer before the next poll, as the dialog's three seconds let it.
            QTRY_COMPARE(releases.paths().count(AuthTestRig::api("/user/wechat/poll")), poll);
        }

        // The last answer was taken before its token was stored, which the success waits for.
        QTRY_COMPARE_WITH_TIMEOUT(seen(),
                                  (QStringList{"Loading", "WechatQrcodeLoaded https://qr.example/s1 s1",
                                               "WechatPollWaiting", "WechatPollResult success"}),
                                  kSignInWait);
        // The scene id handed to the poll event has to reach the server unchanged.
        QCOMPARE(m_rig->requestsTo("GET", "/user/wechat/poll").last().queryValue("sceneId"),
                 QStringLiteral("s1"));
        QCOMPARE(AuthTestRig::storedToken(), loginToken(QStringLiteral("qr-token")));
    }

    void pollFailuresAreResultsNotFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("result");
        // The message comes from a different place in each row: the client's own words for a lost
        // connection, the server's message for a refusal, and the envelope's "ok" when success
        // brings no token.
        QTest::newRow("connection dropped")
            << FakeReply::dropped() << "WechatPollResult error 网络连接失败，请检查WiFi/网线";
        QTest::newRow("refused") << envelope(QJsonValue::Null, 500, QStringLiteral("二维码已过期"))
                                 << "WechatPollResult error 二维码已过期";
        QTest::newRow("success without token")
            << envelope(QJsonObject{{"status", "success"}}, 200, QStringLiteral("ok"))
            << "WechatPollResult error ok";
    }

    void pollFailuresAreResultsNotFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, result);
        m_rig->server.setReply("GET", AuthTestRig::api("/user/wechat/poll"), reply);

        m_bloc->add(AuthWechatPollEvent{QStringLiteral("s1")});

        // A single entry shows that polling reports neither Loading nor Failure, so a failed poll
        // stays a poll result.
        QTRY_COMPARE(seen(), QStringList{result});
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
    }

    void signingOutTwiceStillEndsSignedOut()
    {
        // Nobody has signed in here, so this sign-out finds no token to remove and must still end
        // in LoggedOut. The long wait allows for the keyring, which is used even so.
        m_bloc->add(AuthLogoutEvent{});

        QTRY_COMPARE_WITH_TIMEOUT(seen(), (QStringList{"Loading", "LoggedOut"}), kSignInWait);
        QVERIFY(m_rig->server.requests().isEmpty());
    }
};

// The test class declares Q_OBJECT in a .cpp file, so its generated moc code has to be included
// below, after the class definition.
VORNIC_TEST_MAIN(AuthBlocTest)
#include "tst_auth_bloc.moc"
