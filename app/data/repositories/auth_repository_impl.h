#pragma once

#include "data/models/envelope_request.h"
#include "domain/repositories/auth_repository.h"

#include <memory>

class AuthLocalDatasource;
class AuthRemoteDatasource;

// Authentication on the journal server's "/user" endpoints and the stored token. A token that a
// reply carries is stored before success is reported; a reply that should carry one and does not
// (or carries an empty one) is a failure with the server's message, and nothing is stored.
class AuthRepositoryImpl : public AuthRepository
{
public:
    AuthRepositoryImpl(std::unique_ptr<AuthRemoteDatasource> remote,
                       std::unique_ptr<AuthLocalDatasource> local);
    ~AuthRepositoryImpl() override;

    QCoro::Task<Result<Unit>> loginWithPhone(QString phone, std::optional<QString> password) override;
    QCoro::Task<Result<Unit>> fastLogin(QString phone, QString code) override;
    QCoro::Task<Result<Unit>> registerWithPhone(QString phone, QString code, QString password,
                                                QString confirmPassword,
                                                std::optional<QString> username) override;
    QCoro::Task<Result<Unit>> sendCaptcha(QString phone, QString type) override;
    QCoro::Task<Result<bool>> checkUserExist(QString phone) override;
    QCoro::Task<Result<Unit>> setPassword(QString phone, QString code, QString newPassword,
                                          QString confirmPassword) override;
    QCoro::Task<Result<Unit>> changePassword(QString phone, QString code, QString newPassword,
                                             QString confirmPassword) override;
    QCoro::Task<Result<Unit>> changePhone(QString newPhone, QString code) override;
    QCoro::Task<Result<QString>> refreshToken() override;

    QCoro::Task<Result<WechatQrcodeResponse>> wechatQrcode() override;
    QCoro::Task<Result<WechatPollResponse>> wechatPoll(QString sceneId) override;
    QCoro::Task<Result<WechatLoginResponse>> wechatLogin(QString code) override;
    QCoro::Task<Result<Unit>> wechatBind(QString bindToken, QString phone, QString captcha) override;
    QCoro::Task<Result<WechatStatusResponse>> wechatStatus() override;
    QCoro::Task<Result<Unit>> wechatUnbind() override;

    QCoro::Task<Result<User>> getUserInfo() override;
    QCoro::Task<Result<bool>> checkTokenValid() override;
    QCoro::Task<Result<Unit>> logout() override;

private:
    QCoro::Task<Result<QString>> storeToken(EnvelopeReply<QString> reply);
    QCoro::Task<Result<Unit>> signIn(EnvelopeReply<QString> reply);

    std::unique_ptr<AuthRemoteDatasource> m_remote;
    std::unique_ptr<AuthLocalDatasource> m_local;
};
