/*
 * Checks how WechatAuthService turns SDK answers, refusals, timeouts and registration failures
 * into results. A test starts a request, lets the scripted SDK answer by signal, and then collects
 * the task's value or error text through the helpers below. QCoro tasks start running when they
 * are called, so the SDK may be answered before anything waits for the task.
 */
#include "core/platform/unavailable_wechat_sdk.h"
#include "core/platform/wechat_sdk.h"
#include "core/services/wechat_auth_service.h"
#include "core/utils/clock.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <stdexcept>

namespace {

// Stands in for the WeChat client: records what it is asked and answers when the test says so.
class ScriptedWechatSdk : public WechatSdk
{
public:
    // Refusals still to come; each attempt uses one up and throws before registrations is raised,
    // so that counter holds successes only.
    int registerFailures = 0;
    int registrations = 0;
    bool clientStarts = true;
    QString lastScope;
    QString lastState;

    void registerApp(const QString &, const QString &) override
    {
        if (registerFailures > 0) {
            --registerFailures;
            throw std::runtime_error("registration refused");
        }
        ++registrations;
    }
    bool isWeChatInstalled() override { return true; }
    bool sendAuth(const QString &scope, const QString &state) override
    {
        lastScope = scope;
        lastState = state;
        return clientStarts;
    }

    // Emits in the caller's own turn. Error code 0 together with a code is an approval.
    void answer(int errorCode, std::optional<QString> code)
    {
        emit responded({WechatSdkResponse::Kind::Authorisation, errorCode, std::move(code)});
    }
};

// Holds the value when the task succeeded, or no value and the exception's text when it threw.
template<typename T>
struct Outcome
{
    std::optional<T> value;
    QString error;
};

// Awaits the task and keeps what it threw: a task that throws never ends a plain waitFor.
template<typename T>
QCoro::Task<Outcome<T>> settle(QCoro::Task<T> task)
{
    try {
        T value = co_await std::move(task);
        co_return Outcome<T>{std::move(value), {}};
    } catch (const std::runtime_error &error) {
        // Only runtime errors become an outcome; an exception of another type still leaves the
        // coroutine as an exception.
        co_return Outcome<T>{std::nullopt, QString::fromUtf8(error.what())};
    }
}

// Moves out of the task despite taking it by reference, so each task can be collected only once.
template<typename T>
Outcome<T> outcomeOf(QCoro::Task<T> &task)
{
    return QCoro::waitFor(settle(std::move(task)));
}

// Gives an empty string for a task that succeeded, so comparing with an expected message fails
// then too.
QString failureOf(QCoro::Task<WechatAuthResult> &task)
{
    return outcomeOf(task).error;
}

QString codeOf(QCoro::Task<WechatAuthResult> &task)
{
    const Outcome<WechatAuthResult> outcome = outcomeOf(task);
    // The prefix puts an unexpected failure's reason into the comparison output, and an empty
    // value is never dereferenced.
    return outcome.value ? outcome.value->authCode : QStringLiteral("failed: ") + outcome.error;
}

// The time limit of an authorisation: as long as a check waits, unless the case looks at it.
struct Fixture
{
    explicit Fixture(std::chrono::milliseconds authLimit = std::chrono::milliseconds(TestWait::limitMs))
        : service(std::unique_ptr<WechatSdk>(sdk), authLimit)
    {
    }

    // The service takes ownership through the unique_ptr, and this raw pointer remains for
    // scripting. It must be declared before the service, because members are initialised in
    // declaration order and the service's initialiser uses it.
    ScriptedWechatSdk *sdk = new ScriptedWechatSdk;
    WechatAuthService service;
};

} // namespace

class WechatAuthServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void withoutWechatOnThisSystemEveryRequestFails()
    {
        WechatAuthService service(std::make_unique<UnavailableWechatSdk>());

        // Initialising completes normally even here; the lack of support only surfaces in the
        // requests that follow.
        QCoro::waitFor(service.initWeChat());
        auto installed = service.isWeChatInstalled();
        QCOMPARE(outcomeOf(installed).error, UnavailableWechatSdk::unsupportedMessage);
        auto auth = service.sendAuth();
        QCOMPARE(failureOf(auth), UnavailableWechatSdk::unsupportedMessage);
    }

    void anApprovedAuthorisationGivesItsCode()
    {
        Fixture f;
        // The state sent to the SDK ends in the current time in milliseconds, so the clock is
        // fixed to make it predictable.
        Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000123));

        auto auth = f.service.sendAuth();
        f.sdk->answer(0, QStringLiteral("auth-code-1"));

        QCOMPARE(codeOf(auth), QStringLiteral("auth-code-1"));
        QCOMPARE(f.sdk->lastScope, QStringLiteral("snsapi_userinfo"));
        QCOMPARE(f.sdk->lastState, QStringLiteral("vornic_notes_1700000000123"));
    }

    void aSecondRequestCancelsTheFirst()
    {
        Fixture f;

        auto first = f.service.sendAuth();
        auto second = f.service.sendAuth();
        f.sdk->answer(0, QStringLiteral("second-code"));

        // The first task ends as cancelled, and the single answer belongs to the second.
        QCOMPARE(failureOf(first), QStringLiteral("授权已取消"));
        QCOMPARE(codeOf(second), QStringLiteral("second-code"));
    }

    void refusalsReadAsTheirMessages_data()
    {
        QTest::addColumn<int>("errorCode");
        QTest::addColumn<bool>("withCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("-2") << -2 << false << "微信授权失败，请重试";
        QTest::newRow("-4 cancelled") << -4 << false << "用户取消了授权";
        QTest::newRow("-6") << -6 << false << "发送的请求被拒绝";
        QTest::newRow("-8") << -8 << false << "未安装微信客户端";
        QTest::newRow("-10") << -10 << false << "微信版本不支持";
        // Carries a code as well, to show that a non-zero error code outweighs it. The next row is
        // the reverse: code 0 without a code is still a failure.
        QTest::newRow("-3 unknown") << -3 << true << "授权失败(errCode: -3)";
        QTest::newRow("success without a code") << 0 << false << "授权失败(errCode: 0)";
    }

    void refusalsReadAsTheirMessages()
    {
        QFETCH(int, errorCode);
        QFETCH(bool, withCode);
        QFETCH(QString, message);
        Fixture f;

        auto auth = f.service.sendAuth();
        f.sdk->answer(errorCode, withCode ? std::optional(QStringLiteral("x")) : std::nullopt);

        QCOMPARE(failureOf(auth), message);
    }

    void otherResponsesChangeNothing()
    {
        Fixture f;

        auto auth = f.service.sendAuth();
        // The error code -4 would read as a cancellation if responses of this kind were not passed
        // over.
        emit f.sdk->responded({WechatSdkResponse::Kind::Other, -4, std::nullopt});
        f.sdk->answer(0, QStringLiteral("after-share"));

        QCOMPARE(codeOf(auth), QStringLiteral("after-share"));
    }

    void aClientThatDoesNotStartFails()
    {
        Fixture f;
        f.sdk->clientStarts = false;

        auto auth = f.service.sendAuth();

        QCOMPARE(failureOf(auth), QStringLiteral("无法拉起微信"));
    }

    void noAnswerInTimeFailsAndALateAnswerIsIgnored()
    {
        // A short limit, because this case waits for it to run out.
        Fixture f(std::chrono::milliseconds(200));

        auto auth = f.service.sendAuth();
        QCOMPARE(failureOf(auth), QStringLiteral("授权超时，请重试"));

        // Nothing is pending now, and the next request must get "fresh" rather than this leftover
        // answer.
        f.sdk->answer(0, QStringLiteral("late"));
        auto next = f.service.sendAuth();
        f.sdk->answer(0, QStringLiteral("fresh"));
        QCOMPARE(codeOf(next), QStringLiteral("fresh"));
    }

    void aFailedRegistrationIsTriedAgain()
    {
        Fixture f;
        f.sdk->registerFailures = 1;

        // Uses up the one refusal without failing itself. The installed check then registers
        // again, raising the count from 0 to 1, and the last call leaves it at 1 because
        // registration has already succeeded.
        QCoro::waitFor(f.service.initWeChat());
        QCOMPARE(f.sdk->registrations, 0);
        auto installed = f.service.isWeChatInstalled();
        QCOMPARE(outcomeOf(installed).value, std::optional(true));
        QCOMPARE(f.sdk->registrations, 1);
        QCoro::waitFor(f.service.initWeChat());
        QCOMPARE(f.sdk->registrations, 1);
    }
};

VORNIC_TEST_GUILESS_MAIN(WechatAuthServiceTest)
#include "tst_wechat_auth_service.moc"
