/*
 * Each operation pairs one HTTP request with a reader for the reply's payload and returns the task
 * that EnvelopeRequest::send gives for them. Values travel in a JSON body for the POST calls and
 * in the query for the GET calls. The reader has to fit the reply type named in the template
 * argument: text for tokens, boolean for yes-or-no answers, untyped for raw JSON, and a
 * WechatReplies function for the WeChat objects. The client is the only state, so no operation
 * here prepares another.
 */
#include "data/datasources/auth_remote_datasource.h"

#include "core/network/http_client.h"
#include "core/network/ordered_json_object.h"
#include "data/models/payload_readers.h"
#include "data/models/wechat_replies.h"

namespace {

// Bodies are built as OrderedJsonObject because a QJsonObject keeps its keys sorted and would lose
// the order of the add calls.
HttpRequest post(const QString &path, const OrderedJsonObject &body)
{
    HttpRequest request = HttpRequest::post(path);
    request.setJsonBody(body.toJson());
    return request;
}

} // namespace

// shared_from_this needs a client already owned by a std::shared_ptr; for any other it throws
// std::bad_weak_ptr.
AuthRemoteDatasource::AuthRemoteDatasource(HttpClient &client)
    : m_client(client.shared_from_this())
{
}

QCoro::Task<EnvelopeReply<QString>> AuthRemoteDatasource::loginWithPhone(QString account,
                                                                         std::optional<QString> password)
{
    OrderedJsonObject body;
    // The password may be absent, so it goes through addIfSet, while the account is added in every
    // case.
    body.add(QStringLiteral("account"), account).addIfSet(QStringLiteral("password"), password);
    // This is a plain function, not a coroutine, so its locals are gone once the task is returned.
    // The body is written into the request before that.
    return EnvelopeRequest::send<QString>(*m_client, post(QStringLiteral("/user/login"), body),
                                          PayloadReaders::text());
}

QCoro::Task<EnvelopeReply<QString>> AuthRemoteDatasource::fastLogin(QString account, QString code)
{
    OrderedJsonObject body;
    // The same account member as in loginWithPhone, with a code in place of the password. The
    // reply is read as text in both.
    body.add(QStringLiteral("account"), account).add(QStringLiteral("code"), code);
    return EnvelopeRequest::send<QString>(*m_client, post(QStringLiteral("/user/fastLogin"), body),
                                          PayloadReaders::text());
}

QCoro::Task<EnvelopeReply<QString>> AuthRemoteDatasource::registerWithPhone(QString phone, QString code,
                                                                            QString password,
                                                                            QString confirmPassword,
                                                                            std::optional<QString> username)
{
    OrderedJsonObject body;
    // Both passwords are sent as given. They are not compared here, so a mismatch has to be caught
    // by the caller or the server.
    body.add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("code"), code)
        .add(QStringLiteral("password"), password)
        .add(QStringLiteral("confirmPassword"), confirmPassword)
        .addIfSet(QStringLiteral("username"), username);
    return EnvelopeRequest::send<QString>(*m_client, post(QStringLiteral("/user/register"), body),
                                          PayloadReaders::text());
}

QCoro::Task<EnvelopeReply<QString>> AuthRemoteDatasource::refreshToken()
{
    // The request is made directly and not through the helper above, so no JSON body is set.
    // wechatUnbind differs: it sends an empty object.
    return EnvelopeRequest::send<QString>(*m_client, HttpRequest::post(QStringLiteral("/user/refresh-token")),
                                          PayloadReaders::text());
}

QCoro::Task<EnvelopeReply<QString>> AuthRemoteDatasource::wechatBind(QString bindToken, QString phone,
                                                                     QString captcha)
{
    OrderedJsonObject body;
    // This endpoint calls its code member captcha, where fastLogin and registerWithPhone use code.
    // Making the names uniform would change what the server receives.
    body.add(QStringLiteral("bindToken"), bindToken)
        .add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("captcha"), captcha);
    return EnvelopeRequest::send<QString>(*m_client, post(QStringLiteral("/user/wechat/bind"), body),
                                          PayloadReaders::text());
}

QCoro::Task<EnvelopeReply<bool>> AuthRemoteDatasource::sendCaptcha(QString phone, QString type)
{
    OrderedJsonObject body;
    // The type is passed on unchecked, so the caller must give a value the server knows.
    body.add(QStringLiteral("phone"), phone).add(QStringLiteral("type"), type);
    return EnvelopeRequest::send<bool>(*m_client, post(QStringLiteral("/user/send-sms-code"), body),
                                       PayloadReaders::boolean());
}

QCoro::Task<EnvelopeReply<bool>> AuthRemoteDatasource::checkUserExist(QString phone,
                                                                      std::optional<QString> email)
{
    QList<HttpRequest::QueryItem> query{{QStringLiteral("phone"), phone}};
    // The test is for presence, not content: an email that is set but empty is still sent, as an
    // empty query value.
    if (email)
        query.append({QStringLiteral("email"), *email});
    return EnvelopeRequest::send<bool>(
        *m_client, HttpRequest::get(QStringLiteral("/user/check-exist"), query), PayloadReaders::boolean());
}

QCoro::Task<EnvelopeReply<QJsonValue>> AuthRemoteDatasource::setPassword(QString phone, QString code,
                                                                         QString newPassword,
                                                                         QString confirmPassword)
{
    OrderedJsonObject body;
    // The phone is added even when empty, unlike in changePassword. The new password is called
    // newPassword here, but password in registerWithPhone.
    body.add(QStringLiteral("phone"), phone)
        .add(QStringLiteral("code"), code)
        .add(QStringLiteral("newPassword"), newPassword)
        .add(QStringLiteral("confirmPassword"), confirmPassword);
    return EnvelopeRequest::send<QJsonValue>(*m_client, post(QStringLiteral("/user/set-password"), body),
                                             PayloadReaders::untyped());
}

QCoro::Task<EnvelopeReply<QJsonValue>> AuthRemoteDatasource::changePassword(QString phone, QString code,
                                                                            QString newPassword,
                                                                            QString confirmPassword)
{
    OrderedJsonObject body;
    // Added ahead of the other members, so that a phone that is given leads the body. With an
    // empty one the body starts at code.
    if (!phone.isEmpty())
        body.add(QStringLiteral("phone"), phone);
    body.add(QStringLiteral("code"), code)
        .add(QStringLiteral("newPassword"), newPassword)
        .add(QStringLiteral("confirmPassword"), confirmPassword);
    // The untyped reader goes with the QJsonValue type: the caller gets the payload as JSON and
    // has to interpret it, if it needs it at all.
    return EnvelopeRequest::send<QJsonValue>(*m_client, post(QStringLiteral("/user/change-password"), body),
                                             PayloadReaders::untyped());
}

QCoro::Task<EnvelopeReply<QJsonValue>> AuthRemoteDatasource::changePhone(QString newPhone, QString code)
{
    OrderedJsonObject body;
    // Only the new number and its code are sent; the number being replaced is not part of the
    // request.
    body.add(QStringLiteral("newPhone"), newPhone).add(QStringLiteral("code"), code);
    return EnvelopeRequest::send<QJsonValue>(*m_client, post(QStringLiteral("/user/change-phone"), body),
                                             PayloadReaders::untyped());
}

QCoro::Task<EnvelopeReply<WechatQrcodeResponse>> AuthRemoteDatasource::wechatQrcode()
{
    // The function given to PayloadReaders::object does the parsing, so it and the template
    // argument must be changed together.
    return EnvelopeRequest::send<WechatQrcodeResponse>(
        *m_client, HttpRequest::get(QStringLiteral("/user/wechat/qrcode")),
        PayloadReaders::object(&WechatReplies::qrcode));
}

QCoro::Task<EnvelopeReply<WechatPollResponse>> AuthRemoteDatasource::wechatPoll(QString sceneId)
{
    // Asks once per call. There is no loop or delay here, so repeating the question, and stopping,
    // is up to the caller.
    return EnvelopeRequest::send<WechatPollResponse>(
        *m_client,
        HttpRequest::get(QStringLiteral("/user/wechat/poll"), {{QStringLiteral("sceneId"), sceneId}}),
        PayloadReaders::object(&WechatReplies::poll));
}

QCoro::Task<EnvelopeReply<WechatLoginResponse>> AuthRemoteDatasource::wechatLogin(QString code)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("code"), code);
    // The payload is an object and not a bare token as in loginWithPhone, so the caller has to
    // look into the WechatLoginResponse for the outcome.
    return EnvelopeRequest::send<WechatLoginResponse>(*m_client,
                                                      post(QStringLiteral("/user/wechat/login"), body),
                                                      PayloadReaders::object(&WechatReplies::login));
}

QCoro::Task<EnvelopeReply<WechatStatusResponse>> AuthRemoteDatasource::wechatStatus()
{
    // The request itself names no user, so whose status is asked depends on the stored token that
    // the client's chain adds.
    return EnvelopeRequest::send<WechatStatusResponse>(
        *m_client, HttpRequest::get(QStringLiteral("/user/wechat/status")),
        PayloadReaders::object(&WechatReplies::status));
}

QCoro::Task<EnvelopeReply<QJsonValue>> AuthRemoteDatasource::wechatUnbind()
{
    // An object without members is passed so that the request still carries a JSON body.
    return EnvelopeRequest::send<QJsonValue>(*m_client,
                                             post(QStringLiteral("/user/wechat/unbind"), OrderedJsonObject{}),
                                             PayloadReaders::untyped());
}
