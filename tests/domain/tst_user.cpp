/*
 * Checks how User is built from a JSON payload: which members it needs, which may be absent, and
 * which types it accepts. The tests start from one complete payload, change a single member and
 * look at the optional that fromPayload() returns, so a rejection can be traced to that member. A
 * payload is taken whole or not at all.
 */
#include "domain/entities/user.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// JSON that does not parse gives an empty object instead of an error, so a typo in a test's text
// shows up as a rejected payload.
QJsonObject payload(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The base that the other tests copy and alter; a member that User comes to require has to be
// added here too.
const char *complete = R"({"id": 7, "userName": "alice", "phone": "13800000000", "email": "a@example.com",
                           "points": 120, "sub": "alice", "iat": 1700000000, "exp": 1700086400})";

} // namespace

class TstUser : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryField()
    {
        const auto user = User::fromPayload(payload(complete));
        QVERIFY(user);
        QCOMPARE(user->id(), 7);
        QCOMPARE(user->userName(), QStringLiteral("alice"));
        QCOMPARE(user->phone(), std::optional<QString>(QStringLiteral("13800000000")));
        QCOMPARE(user->email(), std::optional<QString>(QStringLiteral("a@example.com")));
        QCOMPARE(user->points(), 120);
        QCOMPARE(user->sub(), QStringLiteral("alice"));
        QCOMPARE(user->iat(), 1700000000);
        QCOMPARE(user->exp(), 1700086400);
    }

    void nullPhoneAndMissingEmailAreNone()
    {
        QJsonObject object = payload(complete);
        // A null and an absent member take different paths in JSON but must both end as an empty
        // optional.
        object.insert(QStringLiteral("phone"), QJsonValue::Null);
        object.remove(QStringLiteral("email"));
        const auto user = User::fromPayload(object);
        QVERIFY(user);
        QCOMPARE(user->phone(), std::nullopt);
        QCOMPARE(user->email(), std::nullopt);
    }

    void keepsIdsBeyondDoublePrecision()
    {
        // The id is 2^53 + 1, the first whole number a double cannot hold. Read through a double
        // it would come back as 9007199254740992, so it has to stay an integer all the way.
        QJsonObject object = payload(R"({"id": 9007199254740993, "userName": "u", "points": 0, "sub": "s",
                                         "iat": 1, "exp": 2})");
        const auto user = User::fromPayload(object);
        QVERIFY(user);
        QCOMPARE(user->id(), Q_INT64_C(9007199254740993));
    }

    void rejectsIncompleteOrMistypedPayloads_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QJsonValue>("value"); // Undefined = member removed

        QTest::newRow("id as text") << "id" << QJsonValue(QStringLiteral("12"));
        // A fraction is refused, not cut down to 12.
        QTest::newRow("id as fraction") << "id" << QJsonValue(12.5);
        QTest::newRow("id null") << "id" << QJsonValue(QJsonValue::Null);
        QTest::newRow("no userName") << "userName" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("userName as number") << "userName" << QJsonValue(5);
        QTest::newRow("no points") << "points" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("no sub") << "sub" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("no iat") << "iat" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("no exp") << "exp" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("exp as text") << "exp" << QJsonValue(QStringLiteral("1700086400"));
        // A bool must not pass as the number 1.
        QTest::newRow("exp as bool") << "exp" << QJsonValue(true);
        // Phone and email may be missing or null, but a value of the wrong type still rejects the
        // whole payload.
        QTest::newRow("phone as number") << "phone" << QJsonValue(138);
        QTest::newRow("email as object") << "email" << QJsonValue(QJsonObject());
    }

    void rejectsIncompleteOrMistypedPayloads()
    {
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QJsonObject object = payload(complete);
        if (value.isUndefined())
            object.remove(member);
        else
            object.insert(member, value);
        QCOMPARE(User::fromPayload(object), std::nullopt);
    }

    void equalityCoversEveryField()
    {
        // The two users are parsed separately, so they are equal by value and not by being one
        // object.
        QCOMPARE(User::fromPayload(payload(complete)), User::fromPayload(payload(complete)));
        QJsonObject later = payload(complete);
        // One second's difference in a single member is enough to make two users unequal.
        later.insert(QStringLiteral("iat"), 1700000001);
        QVERIFY(User::fromPayload(later) != User::fromPayload(payload(complete)));
    }
};

VORNIC_TEST_GUILESS_MAIN(TstUser)
#include "tst_user.moc"
