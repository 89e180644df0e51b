#pragma once

#include "data/models/envelope_request.h"
#include "domain/entities/wechat_login_response.h"
#include "domain/entities/wechat_poll_response.h"
#include "domain/entities/wechat_qrcode_response.h"
#include "domain/entities/wechat_status_response.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

class HttpClient;

// The "/user" endpoints of the journal server on the shared HTTP client. Each operation reads the
// reply as an envelope; none reads the envelope's code. Bodies keep their members in the order the
// server documents them. No request carries a token of its own: the client's chain adds a stored one.
class AuthRemoteDatasource
{
public:
    // Keeps the client alive for as long as the datasource lives, even when the shared one is replaced.
    explicit AuthRemoteDatasource(HttpClient &client);

    // Operations whose `data` is the login token.
    QCoro::Task<EnvelopeReply<QString>> loginWithPhone(QString account, std::optional<QString> password);
    QCoro::Task<EnvelopeReply<QString>> fastLogin(QString account, QString code);
    QCoro::Task<EnvelopeReply<QString>> registerWithPhone(QString phone, QString code, QString password,
                                                          QString confirmPassword,
                                                          std::optional<QString> username);
    QCoro::Task<EnvelopeReply<QString>> refreshToken();
    QCoro::Task<EnvelopeReply<QString>> wechatBind(QString bindToken, QString phone, QString captcha);

    QCoro::Task<EnvelopeReply<bool>> sendCaptcha(QString phone, QString type);
    QCoro::Task<EnvelopeReply<bool>> checkUserExist(QString phone,
                                                    std::optional<QString> email = std::nullopt);
    QCoro::Task<EnvelopeReply<QJsonValue>> setPassword(QString phone, QString code, QString newPassword,
                                                       QString confirmPassword);
    // An empty phone is left out of the body.
    QCoro::Task<EnvelopeReply<QJsonValue>> changePassword(QString phone, QString code, QString newPassword,
                                                          QString confirmPassword);
    QCoro::Task<EnvelopeReply<QJsonValue>> changePhone(QString newPhone, QString code);

    QCoro::Task<EnvelopeReply<WechatQrcodeResponse>> wechatQrcode();
    QCoro::Task<EnvelopeReply<WechatPollResponse>> wechatPoll(QString sceneId);
    QCoro::Task<EnvelopeReply<WechatLoginResponse>> wechatLogin(QString code);
    QCoro::Task<EnvelopeReply<WechatStatusResponse>> wechatStatus();
    QCoro::Task<EnvelopeReply<QJsonValue>> wechatUnbind();

private:
    std::shared_ptr<HttpClient> m_client;
};
