/*
 * Takes one API request from the stored token to an Outcome. The exchange, the HTTP status, the
 * body and the reply's code are judged in that order, and a failure at one step ends the run. At
 * each early exit the ReplyRule decides whether the caller gets an ApiError or an empty outcome. A
 * refused token's reply and every readable 200 reply pass through SessionRejection before run
 * returns. readFailure applies the same rule to an error raised with a reply already in hand.
 */
#include "app_simple/services/api_call.h"

#include "app_simple/services/api_exchange.h"
#include "core/network/json_parser.h"
#include "core/network/reply_text.h"
#include "core/network/session_rejection.h"
#include "core/utils/peer_text.h"
#include "core/utils/storage_utils.h"

namespace {

// A reply's JSON value as a task gives it: a value that may be made from a null pointer cannot be the
// value of a task's expected result.
struct ReadJson
{
    ApiResult<QJsonValue> value;
};

// For calls that got no usable answer: a missing token, a failed exchange or an unreadable body.
// With emptyOnError the error is dropped and a default Outcome returned.
ApiCall::Outcome failed(const ReplyRule &rule, ApiError error)
{
    if (rule.emptyOnError())
        return {};
    return {std::nullopt, {}, std::move(error)};
}

// For answers that say no: a status other than 200 or a code that is not success. It follows
// emptyOnRefusal, so a rule can hide refusals and still report broken calls.
ApiCall::Outcome refused(const ReplyRule &rule, ApiError error)
{
    if (rule.emptyOnRefusal())
        return {};
    return {std::nullopt, {}, std::move(error)};
}

// A Raw reply's caller shows its `msg` itself: it gets one a label can show.
QJsonObject withShownMessage(QJsonObject reply)
{
    const QJsonValue msg = reply.value(QStringLiteral("msg"));
    if (msg.isString() && msg.toString().size() > PeerText::maxLength)
        reply.insert(QStringLiteral("msg"), PeerText::bounded(msg.toString()));
    return reply;
}

} // namespace

QCoro::Task<ApiCall::Outcome> ApiCall::run(ApiServer server, ApiRequest request, ReplyRule rule)
{
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (request.tokenRequired && (!token || token->isEmpty()))
        co_return failed(rule, ApiError(ApiError::Kind::MissingToken, QStringLiteral("未登录，请先登录")));
    // Copied now because request is moved into send below, while the text mode is still needed to
    // decode the reply.
    const ApiRequest::Text text = request.text;
    ApiResult<ApiReply> reply = co_await ApiExchange::send(std::move(server), std::move(request), token);
    if (!reply)
        co_return failed(rule, reply.error());
    // Status and size are taken before the reply is moved into a reading lambda, which owns the
    // body from then on.
    const int status = reply->status;
    const qsizetype bytes = reply->body.size();
    if (status != 200) {
        // Only a refused token's reply is read, for the message the sign-in page is shown with.
        if (SessionRejection::failureOf(status, QJsonValue())) {
            QCoro::Task<ReadJson> reading = ReplyReading::read(
                bytes, [reply = std::move(*reply), text] { return ReadJson{replyJson(reply, text)}; });
            const ReadJson json = co_await reading;
            // An unreadable body counts as null here, so the status is still checked.
            SessionRejection::instance().check(status, json.value.value_or(QJsonValue()));
        }
        co_return refused(rule, rule.statusFailure(status));
    }
    QCoro::Task<ApiResult<QJsonObject>> reading
        = ReplyReading::read(bytes, [reply = std::move(*reply), text] { return replyObject(reply, text); });
    const ApiResult<QJsonObject> object = co_await reading;
    if (!object)
        co_return failed(rule, object.error());
    // Comes before the Raw branch and the code check, so a session refused inside a 200 reply is
    // noticed under either kind of rule.
    SessionRejection::instance().check(status, *object);
    if (rule.kind == ReplyRule::Kind::Raw) {
        // A Raw caller judges the code itself, so a reply with code 500 also leaves here without
        // an error.
        const QJsonObject shown = withShownMessage(*object);
        co_return Outcome{QJsonValue(shown), shown, std::nullopt, bytes};
    }
    if (!isSuccessCode(*object))
        co_return refused(rule, rule.refusal(*object));
    // A reply without data still succeeds; its value is then undefined, not null.
    co_return Outcome{object->value(QStringLiteral("data")), *object, std::nullopt, bytes};
}

ApiResult<QJsonValue> ApiCall::replyJson(const ApiReply &reply, ApiRequest::Text text)
{
    const std::optional<QString> decoded = text == ApiRequest::Text::Utf8
        ? ReplyText::utf8(reply.body)
        : ReplyText::byContentType(reply.body, reply.contentType);
    if (!decoded)
        return std::unexpected(ApiError::unreadable(QStringLiteral("FormatException: 回复不是有效的文本"), reply.status));
    std::expected<QJsonValue, QString> json = JsonParser::parse(*decoded);
    if (!json)
        return std::unexpected(ApiError::unreadable(json.error(), reply.status));
    return *json;
}

ApiResult<QJsonObject> ApiCall::replyObject(const ApiReply &reply, ApiRequest::Text text)
{
    const ApiResult<QJsonValue> json = replyJson(reply, text);
    if (!json)
        return std::unexpected(json.error());
    if (!json->isObject())
        return std::unexpected(ApiError::conversion(QStringLiteral("数据格式错误：回复应为对象")));
    return json->toObject();
}

bool ApiCall::isSuccessCode(const QJsonObject &reply)
{
    const QJsonValue code = reply.value(QStringLiteral("code"));
    // The code must be a number: 200 and 200.0 pass, the text "200" does not.
    return code.isDouble() && code.toDouble() == 200.0;
}

std::optional<ApiError> ApiCall::readFailure(const ApiError &error, const QJsonObject &reply,
                                             const ReplyRule &rule)
{
    // A Refused error without a message stands for the server's own refusal, so the rule builds
    // the error from the reply. Other errors are returned unchanged unless emptyOnError turns them
    // into none.
    if (error.kind() == ApiError::Kind::Refused && error.message().isEmpty()) {
        if (rule.emptyOnRefusal())
            return std::nullopt;
        return rule.refusal(reply);
    }
    if (rule.emptyOnError())
        return std::nullopt;
    return error;
}
