#include "core/utils/jwt_utils.h"
#include "domain/entities/user.h"
#include "support/test_main.h"

#include <QJsonDocument>
#include <QTest>

namespace {

QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenWithPayload(const QString &payloadPart)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + payloadPart + QStringLiteral(".c2lnbmF0dXJl");
}

QString tokenFor(const QByteArray &json)
{
    return tokenWithPayload(base64Url(json));
}

} // namespace

class TstJwtUtils : public QObject
{
    Q_OBJECT

private slots:
    void readsThePayloadObject()
    {
        const auto payload = JwtUtils::parsePayload(tokenFor(R"({"id":42,"sub":"x"})"));
        QVERIFY(payload);
        QCOMPARE(payload->value(QStringLiteral("id")).toInt(), 42);
    }

    void rejectsMalformedTokens_data()
    {
        QTest::addColumn<QString>("token");
        const QString good = base64Url(R"({"id":1})");
        QTest::newRow("empty") << QString();
        QTest::newRow("two parts") << (QStringLiteral("a.") + good);
        QTest::newRow("four parts") << (QStringLiteral("a.") + good + QStringLiteral(".b.c"));
        QTest::newRow("one part") << good;
        QTest::newRow("not base64") << tokenWithPayload(QStringLiteral("e30*e30"));
        QTest::newRow("non-ascii in payload") << tokenWithPayload(QStringLiteral("e30中"));
        QTest::newRow("array") << tokenFor("[1,2]");
        QTest::newRow("number") << tokenFor("42");
        QTest::newRow("not json") << tokenFor("{id:1}");
        QTest::newRow("invalid utf-8") << tokenFor("{\"n\":\"\xff\xfe\"}");
        QTest::newRow("overlong utf-8") << tokenFor("{\"n\":\"\xc0\xaf\"}");
    }

    void rejectsMalformedTokens()
    {
        QFETCH(QString, token);
        QCOMPARE(JwtUtils::parsePayload(token), std::nullopt);
        QCOMPARE(User::fromToken(token), std::nullopt);
    }

    // The payload part's length decides how many "=" are added before decoding.
    void padsToAMultipleOfFour_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("remainder");
        QTest::newRow("12 chars, none added") << QByteArray(R"({"id":12})") << 0;
        QTest::newRow("22 chars, two added") << QByteArray(R"({"id":123456789})") << 2;
        QTest::newRow("23 chars, one added") << QByteArray(R"({"id":1234567890})") << 3;
    }

    void padsToAMultipleOfFour()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, remainder);
        const QString part = base64Url(json);
        QCOMPARE(int(part.size() % 4), remainder);
        QVERIFY(!part.contains(QLatin1Char('=')));
        const auto payload = JwtUtils::parsePayload(tokenWithPayload(part));
        QVERIFY(payload);
        QCOMPARE(*payload, QJsonDocument::fromJson(json).object());
    }

    void remainderOfOneIsNeverValid()
    {
        const QString twentyOne = base64Url(R"({"id":123456789})").left(21);
        QCOMPARE(twentyOne.size() % 4, 1);
        QCOMPARE(JwtUtils::parsePayload(tokenWithPayload(twentyOne)), std::nullopt);
    }

    void urlAlphabetDecodesLikeTheStandardOne()
    {
        // "???" and ">>>" encode to groups that hold "_" and "-" in the URL alphabet.
        const QString urlPart = base64Url(R"({"k":"ab???>>>"})");
        QVERIFY(urlPart.contains(QLatin1Char('-')) && urlPart.contains(QLatin1Char('_')));
        QString standardPart = urlPart;
        standardPart.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
        const auto fromUrl = JwtUtils::parsePayload(tokenWithPayload(urlPart));
        QVERIFY(fromUrl);
        QCOMPARE(fromUrl, JwtUtils::parsePayload(tokenWithPayload(standardPart)));
    }

    void headerAndSignatureAreNotRead()
    {
        const QString token = QStringLiteral("not-a-header.") + base64Url(R"({"id":5})") + QStringLiteral(".");
        QVERIFY(JwtUtils::parsePayload(token));
    }

    void userFromToken()
    {
        const QByteArray complete = R"({"id":7,"userName":"u","points":3,"sub":"u","iat":1,"exp":2})";
        const auto user = User::fromToken(tokenFor(complete));
        QVERIFY(user);
        QCOMPARE(user->id(), 7);
        QCOMPARE(User::fromToken(tokenFor(R"({"id":7,"userName":"u","sub":"u","iat":1,"exp":2})")),
                 std::nullopt);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstJwtUtils)
#include "tst_jwt_utils.moc"
