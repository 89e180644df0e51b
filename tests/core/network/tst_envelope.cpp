/*
 * Sends real requests through the shared HTTP client to the test's own server and checks how a
 * reply made of `code`, `msg` and `data` becomes a value or a failure. Two small operations stand
 * in for an application's calls: a GET that reads a list and a POST that expects no payload, both
 * on one path, so the method alone tells their replies apart. The server, client and stored token
 * are set up once, while replies and recorded requests are cleared before every row. Each test
 * must set its reply before it calls an operation, because the call blocks until the answer has
 * been converted.
 */
#include "core/network/shared_http_client.h"
#include "core/utils/storage_utils.h"
#include "data/models/envelope_conversion.h"
#include "data/models/json_reader.h"
#include "data/models/payload_readers.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/trusted_server.h"
#include "support/test_main.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// A model of the generated-client shape, read from {"id": integer, "title": text}.
struct NoteModel
{
    qint64 id = 0;
    QString title;

    // The members are read in the order of the braces and the model is built before anything is
    // known to be wrong. Only `reader.result` turns it into a model or an error, so it has to come
    // after the last read.
    static std::expected<NoteModel, ReadError> fromJson(const QJsonObject &json)
    {
        JsonReader reader(json);
        NoteModel model{reader.integer("id"), reader.text("title")};
        return reader.result(model);
    }
};

const QString kEnvelopePath = QStringLiteral("/note/list");
// The text goes in front of a reply that could not be read, so the rows below expect "读取失败:
// 服务器返回异常". Refusals that carry the server's own `msg` are expected without it.
const EnvelopeConversion::CatchAll kCatchAll{Failure::Kind::Server, QStringLiteral("读取失败: ")};

Result<QList<qint64>> listNotes(std::optional<qint64> accountId = std::nullopt)
{
    HttpRequest request = HttpRequest::get(kEnvelopePath);
    request.addQuery(QStringLiteral("page"), 1).addQueryIfSet(QStringLiteral("accountId"), accountId);
    const EnvelopeReply<QList<NoteModel>> reply = QCoro::waitFor(EnvelopeRequest::send<QList<NoteModel>>(
        SharedHttpClient::instance(), request, PayloadReaders::listOf<NoteModel>()));
    return EnvelopeConversion::toValue(
        reply,
        [](const QList<NoteModel> &models) {
            // Reducing the models to their ids, in the order received, lets a row compare plain
            // numbers, with no equality needed on NoteModel.
            QList<qint64> ids;
            for (const NoteModel &model : models)
                ids.append(model.id);
            return ids;
        },
        kCatchAll);
}

Result<Unit> deleteNote()
{
    const EnvelopeReply<EmptyResponse> reply = QCoro::waitFor(EnvelopeRequest::send<EmptyResponse>(
        SharedHttpClient::instance(), HttpRequest::post(kEnvelopePath), PayloadReaders::empty()));
    return EnvelopeConversion::toUnit(reply, kCatchAll);
}

// Both arguments are pasted in as raw JSON, so a caller can give number forms such as 200.0 or
// 1e300, and a text value must bring its own quotes.
QByteArray envelopeText(const QByteArray &code, const QByteArray &data)
{
    return "{\"code\":" + code + ",\"msg\":\"m\",\"data\":" + data + "}";
}

} // namespace

// Qt Test runs the slots in the order declared here and calls each `_data` slot to fill the rows
// of its namesake.
class TestEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void readsListOperations_data();
    void readsListOperations();
    void readsEmptyPayload_data();
    void readsEmptyPayload();
    void leavesOutOptionalQueryKeys();

private:
    TrustedServer m_rig;
    std::unique_ptr<StorageTestEnv> m_storage;
};

void TestEnvelope::initTestCase()
{
    QVERIFY(m_rig.start());
    SharedHttpClient::resetClient(SharedHttpClient::defaultOptions());
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    // Waiting here means the save has ended before the first test sends a request.
    QCoro::waitFor(StorageUtils::saveToken(loginToken(QStringLiteral("t"))));
}

void TestEnvelope::cleanupTestCase()
{
    m_storage.reset();
}

// Runs before every data row, not just every test, so no row can be answered by an earlier row's
// reply.
void TestEnvelope::init()
{
    m_rig.server.clearRoutes();
    m_rig.server.clearRequests();
}

void TestEnvelope::readsListOperations_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<Result<QList<qint64>>>("expected");

    const auto json = [](const QByteArray &text) { return FakeReply::raw(200, text, "application/json"); };
    // Builds the failure expected when the envelope or a model in it does not have the required
    // shape, with the catch-all's prefix in front.
    const auto readFailure = [](const QString &text) {
        return Result<QList<qint64>>(std::unexpected(Failure::server(QStringLiteral("读取失败: ") + text)));
    };
    const QString unknown = QStringLiteral("未知错误，请联系技术支持");

    QTest::newRow("code 200.0 and empty list")
        << json(envelopeText("200.0", "[]")) << Result<QList<qint64>>(QList<qint64>{});
    QTest::newRow("two models") << json(envelopeText("200", R"([{"id":1,"title":"a"},{"id":2,"title":"b"}])"))
                                << Result<QList<qint64>>(QList<qint64>{1, 2});
    QTest::newRow("data an object gives an empty list")
        << json(envelopeText("200", "{\"a\":1}")) << Result<QList<qint64>>(QList<qint64>{});
    // A null payload is a failure even though the code is 200, and it keeps the server's `msg` and
    // that code, unlike the object above, which counts as an empty list.
    QTest::newRow("data null fails with code 200")
        << json(envelopeText("200", "null"))
        << Result<QList<qint64>>(std::unexpected(Failure::business(QStringLiteral("m"), 200)));
    QTest::newRow("another code") << json(envelopeText(
        "500", "[]")) << Result<QList<qint64>>(std::unexpected(Failure::business(QStringLiteral("m"), 500)));
    QTest::newRow("code as text") << json(R"({"code":"200","msg":"m","data":[]})")
                                  << readFailure(QStringLiteral("服务器返回异常"));
    // 1e300 is a valid JSON number, but no integer type can hold it, so it must fail like a code
    // sent as text.
    QTest::newRow("code beyond the integers") << json(envelopeText("1e300", "[]"))
                                              << readFailure(QStringLiteral("服务器返回异常"));
    QTest::newRow("no msg") << json(R"({"code":200,"data":[]})")
                            << readFailure(QStringLiteral("服务器返回异常"));
    // One bad element fails the whole list; the good model before it is not returned alone.
    QTest::newRow("second element a number") << json(envelopeText("200", R"([{"id":1,"title":"a"},2])"))
                                             << readFailure(QStringLiteral("服务器返回异常"));
    QTest::newRow("model member of another type")
        << json(envelopeText("200", R"([{"id":"1","title":"a"}])"))
        << readFailure(QStringLiteral("服务器返回异常"));
    QTest::newRow("body a JSON array")
        << json("[1]") << Result<QList<qint64>>(std::unexpected(Failure::server(unknown)));
    // The body would succeed as JSON, so this row shows that the content type decides.
    QTest::newRow("JSON object sent as plain text")
        << FakeReply::raw(200, envelopeText("200", "[]"), "text/plain")
        << Result<QList<qint64>>(std::unexpected(Failure::server(unknown)));
    QTest::newRow("empty body") << json({})
                                << readFailure(QStringLiteral("服务器返回异常"));
    // The body has no `code`, so the 401 in the expected failure comes from the HTTP status.
    QTest::newRow("refused status") << FakeReply::json(
        QJsonObject{{"msg", QStringLiteral("请先登录")}},
        401) << Result<QList<qint64>>(std::unexpected(Failure::business(QStringLiteral("请先登录"), 401)));
}

void TestEnvelope::readsListOperations()
{
    QFETCH(FakeReply, reply);
    QFETCH(Result<QList<qint64>>, expected);
    m_rig.server.setReply("GET", m_rig.apiPath(kEnvelopePath), reply);

    QCOMPARE(listNotes(), expected);
}

// An operation that returns nothing succeeds on code 200 whatever `data` holds; another code is the
// server's refusal whatever it holds.
void TestEnvelope::readsEmptyPayload_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("success");

    // A null QByteArray marks a reply without the `data` key, which differs from the four letters
    // of a JSON null in the next entry.
    const QList<std::pair<const char *, QByteArray>> payloads{
        {"missing", QByteArray()}, {"null", "null"}, {"an object", "{}"}, {"an object with members", "{\"x\":1}"},
        {"true", "true"},          {"false", "false"}, {"1", "1"},        {"a text", "\"ok\""},
        {"a list", "[1]"}};
    // Each payload is sent with both codes, so the nine payloads give eighteen rows.
    for (const auto &[name, data] : payloads) {
        QTest::addRow("code 200, data %s", name) << QByteArray("200") << data << true;
        QTest::addRow("code 500, data %s", name) << QByteArray("500") << data << false;
    }
}

void TestEnvelope::readsEmptyPayload()
{
    QFETCH(QByteArray, code);
    QFETCH(QByteArray, data);
    QFETCH(bool, success);
    // `isNull` is true only for the "missing" rows; their body is written without `data`, as
    // envelopeText would leave nothing after the colon and break the JSON.
    const QByteArray body = data.isNull() ? QByteArray("{\"code\":" + code + ",\"msg\":\"m\"}")
                                          : envelopeText(code, data);
    m_rig.server.setReply("POST", m_rig.apiPath(kEnvelopePath), FakeReply::raw(200, body, "application/json"));

    const Result<Unit> result = deleteNote();

    // `error()` may only be called on a failed result, hence the empty message on success. For
    // code 500 the failure must carry "m" and 500.
    if (success)
        QVERIFY2(result.has_value(), result ? "" : qPrintable(result.error().msg()));
    else
        QCOMPARE(result, Result<Unit>(std::unexpected(Failure::business(QStringLiteral("m"), code.toInt()))));
}

void TestEnvelope::leavesOutOptionalQueryKeys()
{
    m_rig.server.setReply("GET", m_rig.apiPath(kEnvelopePath), FakeReply::envelope(QJsonArray{}));

    QVERIFY(listNotes().has_value());
    // The whole query is compared, so an empty `accountId=` would fail here, as would a change in
    // the order of the keys.
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("page=1"));
    QVERIFY(listNotes(7).has_value());
    QCOMPARE(m_rig.server.lastRequest().rawQuery, QStringLiteral("page=1&accountId=7"));
}

VORNIC_TEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
