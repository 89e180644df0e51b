/*
 * Runs AuthRepositoryImpl against a scripted HTTP server and checks both ends of a call: the
 * recorded body, query and headers, and the Result, stored token and preferences left behind. A
 * test first sets up the reply or the stored token, then awaits the repository's coroutine to its
 * end, and only then compares. Failures are compared as one line of text, so kind, message and
 * code are checked together. The rig and the repository are built anew for every test and every
 * data row, so no row depends on what an earlier one stored in the rig.
 */
#include "auth_test_rig.h"

#include "core/services/notification_center.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

namespace {


// The code is appended only when the failure has one. "BusinessFailure 密码错误 1001" carries code
// 1001, while an expected text such as "BusinessFailure 服务器返回异常" also asserts that no code is set.
QString describe(const Failure &failure)
{
    QString text = failure.kindName() + QLatin1Char(' ') + failure.msg();
    if (failure.code())
        text += QStringLiteral(" %1").arg(*failure.code());
    return text;
}

// A success becomes "ok" whatever its value, so a test that cares about the value has to look at
// it separately.
template<typename T>
QString outcome(const Result<T> &result)
{
    return result ? QStringLiteral("ok") : describe(result.error());
}

// The member names of a recorded JSON body, in the order they were sent.
QStringList memberOrder(const QByteArray &body)
{
    QStringList keys;
    // The names are read from the raw bytes because a parsed QJsonObject keeps its keys sorted and
    // would lose the order sent. Only a quoted run of letters followed by a colon matches: in
    // {"account":"x"} that gives account and skips the value x. Names with digits or underscores
    // would be missed, and names in nested objects would be listed too.
    const QRegularExpression member(QStringLiteral("\"([A-Za-z]+)\"\\s*:"));
    for (auto match = member.globalMatch(QString::fromUtf8(body)); match.hasNext();)
        keys << match.next().captured(1);
    return keys;
}

} // namespace

class AuthRepositoryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestRig> m_rig;
    // Declared after the rig, so it is destroyed before it even when cleanup() does not run.
    std::unique_ptr<AuthRepositoryImpl> m_repository;

private slots:
    void init()
    {
        m_rig = std::make_unique<AuthTestRig>();
        // A failed check returns from init(), and QtTest then skips the test function, so the
        // repository is never used without a running server.
        QVERIFY(m_rig->start());
        m_repository = AuthTestRig::makeRepository();
    }

    void cleanup()
    {
        m_repository.reset();
        m_rig.reset();
    }

    void bodiesCarryTheirMembersInOrder_data()
    {
        QTest::addColumn<QString>("path");
        // QtTest compares this type with the one named in QFETCH, so both must be spelled alike.
        // For the same reason the lambdas below are wrapped in Call: a bare lambda would be stored
        // under its own type.
        QTest::addColumn<std::function<QCoro::Task<Result<Unit>>(AuthRepository &)>>("call");
        QTest::addColumn<QStringList>("members");
        using Call = std::function<QCoro::Task<Result<Unit>>(AuthRepository &)>;
        QTest::newRow("password sign-in")
            << "/user/login" << Call([](AuthRepository &r) { return r.loginWithPhone(kPhone, "pw1234"); })
            << QStringList{"account", "password"};
        QTest::newRow("sign-in without password")
            << "/user/login" << Call([](AuthRepository &r) { return r.loginWithPhone(kPhone, std::nullopt); })
            << QStringList{"account"};
        QTest::newRow("registration with user name") << "/user/register" << Call([](AuthRepository &r) {
            return r.registerWithPhone(kPhone, "123456", "a12345", "a12345", "Li");
        }) << QStringList{"phone", "code", "password", "confirmPassword", "username"};
        // std::nullopt leaves the member out altogether; it is not sent as null or as an empty
        // string.
        QTest::newRow("registration without user name")
            << "/user/register"
            << Call([](AuthRepository &r) {
                   return r.registerWithPhone(kPhone, "123456", "a12345", "a12345", std::nullopt);
               })
            << QStringList{"phone", "code", "password", "confirmPassword"};
        // An empty phone is left out of the body in the same way, so three members remain.
        QTest::newRow("password change without phone")
            << "/user/change-password"
            << Call([](AuthRepository &r) { return r.changePassword("", "123456", "b12345", "b12345"); })
            << QStringList{"code", "newPassword", "confirmPassword"};
        QTest::newRow("first password")
            << "/user/set-password"
            << Call([](AuthRepository &r) { return r.setPassword(kPhone, "123456", "b12345", "b12345"); })
            << QStringList{"phone", "code", "newPassword", "confirmPassword"};
        QTest::newRow("wechat binding") << "/user/wechat/bind" << Call([](AuthRepository &r) {
            return r.wechatBind("ticket", kPhone, "123456");
        }) << QStringList{"bindToken", "phone", "captcha"};
        // No members are expected, yet the test still requires the body to parse as a JSON object.
        QTest::newRow("wechat unbinding")
            << "/user/wechat/unbind" << Call([](AuthRepository &r) { return r.wechatUnbind(); })
            << QStringList{};
    }

    void bodiesCarryTheirMembersInOrder()
    {
        QFETCH(QString, path);
        QFETCH(std::function<QCoro::Task<Result<Unit>>(AuthRepository &)>, call);
        QFETCH(QStringList, members);
        // One reply carrying a token answers all the rows, including calls that are not sign-ins,
        // and each of them must still end in ok.
        m_rig->server.setReply("POST", AuthTestRig::api(path),
                               FakeReply::envelope(loginToken(QStringLiteral("t"))));

        QCOMPARE(outcome(await(call(*m_repository))), QStringLiteral("ok"));

        // A sign-in goes on to pull the user's settings.
        const RecordedRequest request = m_rig->server.requestsTo("POST", AuthTestRig::api(path)).last();
        QVERIFY(request.jsonBody().isObject());
        QCOMPARE(memberOrder(request.body), members);
        // The rig starts without a stored token, so there is nothing to send. The refresh test
        // below covers the other case, where a stored token goes out as a Bearer header.
        QVERIFY(!request.hasHeader("Authorization"));
    }

    void signInRepliesThatCannotSignIn_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("failure");
        // Code 200 alone is no success: without a token the sign-in fails and keeps the envelope's
        // own message and code.
        QTest::newRow("no data") << FakeReply::envelope(QJsonValue::Null, 200, QStringLiteral("稍后再试"))
                                 << "BusinessFailure 稍后再试 200";
        QTest::newRow("empty token") << FakeReply::envelope(QString(), 200, QStringLiteral("稍后再试"))
                                     << "BusinessFailure 稍后再试 200";
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue::Null, 1001, QStringLiteral("密码错误"))
                                 << "BusinessFailure 密码错误 1001";
        // The body has no code of its own here, so the 401 in the expected text comes from the
        // HTTP status.
        QTest::newRow("status 401") << FakeReply::json(QJsonObject{{"msg", "请先登录"}}, 401)
                                    << "BusinessFailure 请先登录 401";
        // Data of the wrong type gives the fixed malformed-answer message and no code, although
        // the envelope reports success.
        QTest::newRow("token of another type")
            << FakeReply::envelope(42) << "BusinessFailure 服务器返回异常";
    }

    void signInRepliesThatCannotSignIn()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, failure);
        // An earlier token is stored first so that the last check can show that a refused sign-in
        // leaves it in place.
        await(StorageUtils::saveToken(loginToken(QStringLiteral("kept"))));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/login"), reply);

        QCOMPARE(outcome(await(m_repository->loginWithPhone(kPhone, QStringLiteral("pw1234")))), failure);
        QCOMPARE(AuthTestRig::storedToken(), loginToken(QStringLiteral("kept")));
    }

    void existenceCheck_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("registered") << FakeReply::envelope(true) << "true";
        QTest::newRow("unknown") << FakeReply::envelope(false) << "false";
        // Missing data counts as "not registered", whereas data of another type, as in the next
        // row, is a failure.
        QTest::newRow("no data") << FakeReply::envelope(QJsonValue::Null) << "false";
        QTest::newRow("text") << FakeReply::envelope(QStringLiteral("yes"))
                              << "BusinessFailure 服务器返回异常";
    }

    void existenceCheck()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, answer);
        m_rig->server.setReply("GET", AuthTestRig::api("/user/check-exist"), reply);

        const Result<bool> exists = await(m_repository->checkUserExist(kPhone));

        // The first condition asks whether the call succeeded, *exists what it answered. Testing
        // only the Result would turn a successful false into true.
        QCOMPARE(exists ? QString::fromLatin1(*exists ? "true" : "false") : describe(exists.error()), answer);
        const RecordedRequest request = m_rig->server.lastRequest();
        // Comparing the whole raw query also shows that no other parameter is sent.
        QCOMPARE(request.rawQuery, QStringLiteral("phone=13800000000"));
    }

    void aCodeRequestAnsweredWithTextIsMalformed()
    {
        m_rig->server.setReply("POST", AuthTestRig::api("/user/send-sms-code"),
                               FakeReply::envelope(QStringLiteral("ok")));

        QCOMPARE(outcome(await(m_repository->sendCaptcha(kPhone, QStringLiteral("login")))),
                 QStringLiteral("BusinessFailure 服务器返回异常"));
    }

    void aPollAnswerWithoutTokenStoresNothing()
    {
        m_rig->server.setReply(
            "GET", AuthTestRig::api("/user/wechat/poll"),
            FakeReply::envelope(QJsonObject{{"status", "bind_required"}, {"bindToken", "ticket"}}));

        const Result<WechatPollResponse> poll = await(m_repository->wechatPoll(QStringLiteral("scene-1")));

        QVERIFY(poll);
        // The answer is a success even though it holds no token: the bind ticket is handed to the
        // caller and the token store stays empty.
        QCOMPARE(poll->bindToken, QStringLiteral("ticket"));
        QCOMPARE(m_rig->server.lastRequest().queryValue("sceneId"), QStringLiteral("scene-1"));
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
    }

    void aRefreshedTokenReplacesTheStoredOne()
    {
        const QString old = loginToken(QStringLiteral("old"));
        const QString next = loginToken(QStringLiteral("new"));
        await(StorageUtils::saveToken(old));
        m_rig->server.setReply("POST", AuthTestRig::api("/user/refresh-token"), FakeReply::envelope(next));

        QCOMPARE(await(m_repository->refreshToken()).value_or(QString()), next);
        // The refresh request itself must still carry the old token; the new one takes its place
        // only once the reply is in.
        QCOMPARE(m_rig->server.lastRequest().header("Authorization"), "Bearer " + old.toLatin1());
        QCOMPARE(AuthTestRig::storedToken(), next);
    }

    void theUserComesFromTheStoredToken()
    {
        QCOMPARE(outcome(await(m_repository->getUserInfo())), QStringLiteral("BusinessFailure 请先登录 401"));
        // An empty stored token has to behave like an absent one: same failure, same code.
        await(StorageUtils::saveToken(QString()));
        QCOMPARE(outcome(await(m_repository->getUserInfo())), QStringLiteral("BusinessFailure 请先登录 401"));
        // The fallback is the opposite of the expected answer, so a failed call cannot pass for a
        // valid false. The later check uses false as its fallback for the same reason.
        QCOMPARE(await(m_repository->checkTokenValid()).value_or(true), false);

        await(StorageUtils::saveToken(AuthTestRig::tokenFor(AuthTestRig::userPayload(kPhone))));

        const Result<User> user = await(m_repository->getUserInfo());
        QVERIFY(user);
        QCOMPARE(user->phone(), kPhone);
        QCOMPARE(await(m_repository->checkTokenValid()).value_or(false), true);
        // This covers every call above: user and validity are worked out from the stored token
        // without asking the server.
        QVERIFY(m_rig->server.requests().isEmpty());
    }

    // Sign-out remembers the phone, else the e-mail address, for the next sign-in.
    void signOutRemembersTheAccount_data()
    {
        QTest::addColumn<QJsonValue>("phone");
        QTest::addColumn<QJsonValue>("email");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("phone") << QJsonValue(kPhone) << QJsonValue("li@example.com") << kPhone;
        // An empty phone counts as none, so the e-mail address is taken instead.
        QTest::newRow("empty phone, e-mail")
            << QJsonValue("") << QJsonValue("li@example.com") << "li@example.com";
        QTest::newRow("neither") << QJsonValue(QJsonValue::Null) << QJsonValue(QJsonValue::Undefined) << "";
    }

    void signOutRemembersTheAccount()
    {
        QFETCH(QJsonValue, phone);
        QFETCH(QJsonValue, email);
        QFETCH(QString, remembered);
        await(StorageUtils::saveToken(AuthTestRig::tokenFor(AuthTestRig::userPayload(phone, email))));
        // A record must exist beforehand, or the check that sign-out removes it would pass without
        // proving anything.
        StorageUtils::preferences().setValue(QStringLiteral("notification_records"), QStringLiteral("[]"));
        // Read before the sign-out and compared as a difference, because the notification center
        // is a singleton whose version carries over from row to row.
        const int version = NotificationCenter::instance().version().value();

        QCOMPARE(outcome(await(m_repository->logout())), QStringLiteral("ok"));

        // An absent account and an empty one both read as "" here, which is what the "neither" row
        // expects.
        QCOMPARE(await(StorageUtils::getLastAccount()).value_or(QString()), remembered);
        QCOMPARE(AuthTestRig::storedToken(), std::nullopt);
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("notification_records")));
        QCOMPARE(NotificationCenter::instance().version().value(), version + 1);
        // Sign-out is purely local: token, records and remembered account change without a
        // request.
        QVERIFY(m_rig->server.requests().isEmpty());
    }
};

VORNIC_TEST_MAIN(AuthRepositoryTest)
#include "tst_auth_repository.moc"
