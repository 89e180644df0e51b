/*
 * Turns the remote datasource's replies into Results and keeps the stored token in step with them.
 * Replies that carry a bare token go through storeToken; wechatPoll and wechatLogin, whose token
 * sits inside a larger response, write out the same sequence: convert, check for a token, save,
 * then pull the settings. Reading the user and logging out work on the local token without asking
 * m_remote. The coroutines reach both datasources through the object, so it has to outlive its
 * running tasks.
 */
#include "data/repositories/auth_repository_impl.h"

#include "core/services/settings_sync_service.h"
#include "domain/entities/user.h"
#include "core/utils/storage_utils.h"
#include "data/datasources/auth_local_datasource.h"
#include "data/datasources/auth_remote_datasource.h"
#include "data/models/envelope_conversion.h"

#include <exception>

namespace {

// A reply that cannot be read is the user's business failure with the reading error's text.
const EnvelopeConversion::CatchAll kCatchAll{Failure::Kind::Business, {}};

// The converter hands the value back unchanged, because the payload already is the result. Use
// this where the data matters, and unitOf where only the server's acceptance does.
template<typename T>
Result<T> valueOf(const EnvelopeReply<T> &reply)
{
    return EnvelopeConversion::toValue(reply, [](const T &value) { return value; }, kCatchAll);
}

template<typename T>
Result<Unit> unitOf(const EnvelopeReply<T> &reply)
{
    return EnvelopeConversion::toUnit(reply, kCatchAll);
}

// The server's own words for a reply that should have signed the user in and did not.
template<typename T>
Failure noTokenIn(const EnvelopeReply<T> &reply)
{
    // Called only after valueOf has succeeded on the same reply, so the reply holds an envelope
    // here and may be dereferenced. Keep that order in new callers.
    return Failure::business(reply->msg(), reply->code());
}

// An absent token and an empty one both count as none. This only decides whether the reply carried
// a token; save still applies isUsableToken to its content.
bool isUsable(const std::optional<QString> &token)
{
    return token && !token->isEmpty();
}

QCoro::Task<Result<Unit>> save(QString token)
{
    // No reader would take it for a sign-in: the sign-in fails here, and the one before stays.
    if (!StorageUtils::isUsableToken(token))
        co_return std::unexpected(Failure::business(QStringLiteral("登录信息无法读取，请重新登录")));
    std::optional<Failure> failure;
    // Storage reports trouble by throwing, while callers expect a Result. A raised Failure passes
    // on unchanged, with its own kind and code; another std::exception becomes a Business failure
    // with its text.
    try {
        co_await StorageUtils::saveToken(std::move(token));
    } catch (const Failure &raised) {
        failure = raised;
    } catch (const std::exception &raised) {
        failure = Failure::business(QString::fromUtf8(raised.what()));
    }
    if (failure)
        co_return std::unexpected(*failure);
    co_return Unit{};
}

// Every sign-in pulls the user's settings, as a start with a stored sign-in does: pushes wait for a pull
// of this sign-in, and without one the changes of this session would never reach the server, and the
// next start's pull would put the server's older values over them. It runs beside the first screen.
void pullSettingsOfThisSignIn()
{
    SettingsSyncService::instance().pullSettings();
}

// The account the sign-in page offers next time: the phone, else the e-mail address.
std::optional<QString> rememberedAccount(const std::optional<QString> &token)
{
    if (!token)
        return std::nullopt;
    const std::optional<User> user = User::fromToken(*token);
    if (!user)
        return std::nullopt;
    // An empty phone counts as missing: with phone "" and a filled e-mail the e-mail is
    // remembered, and with both empty nothing is, so logout leaves the last account as it was.
    if (user->phone() && !user->phone()->isEmpty())
        return user->phone();
    if (user->email() && !user->email()->isEmpty())
        return user->email();
    return std::nullopt;
}

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::unique_ptr<AuthRemoteDatasource> remote,
                                       std::unique_ptr<AuthLocalDatasource> local)
    : m_remote(std::move(remote)), m_local(std::move(local))
{
}

// Defined here, where the datasource headers are included: the header only forward-declares both
// classes, and unique_ptr needs the complete types to delete them.
AuthRepositoryImpl::~AuthRepositoryImpl() = default;

// Shared by signIn and refreshToken. The first failing step ends it, so a token that comes back
// has been saved, and a reply without a usable one never reaches the storage.
QCoro::Task<Result<QString>> AuthRepositoryImpl::storeToken(EnvelopeReply<QString> reply)
{
    Result<QString> token = valueOf(reply);
    if (!token)
        co_return std::unexpected(token.error());
    if (token->isEmpty())
        co_return std::unexpected(noTokenIn(reply));
    const Result<Unit> saved = co_await save(*token);
    if (!saved)
        co_return std::unexpected(saved.error());
    co_return *token;
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::signIn(EnvelopeReply<QString> reply)
{
    const Result<QString> token = co_await storeToken(std::move(reply));
    if (!token)
        co_return std::unexpected(token.error());
    // Comes after the save, so a failed sign-in starts no pull. The pull is not awaited: the
    // sign-in is reported without waiting for the settings.
    pullSettingsOfThisSignIn();
    co_return Unit{};
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::loginWithPhone(QString phone, std::optional<QString> password)
{
    auto reply = co_await m_remote->loginWithPhone(phone, password);
    co_return co_await signIn(std::move(reply));
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::fastLogin(QString phone, QString code)
{
    auto reply = co_await m_remote->fastLogin(phone, code);
    co_return co_await signIn(std::move(reply));
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::registerWithPhone(QString phone, QString code, QString password,
                                                                QString confirmPassword,
                                                                std::optional<QString> username)
{
    auto reply = co_await m_remote->registerWithPhone(phone, code, password, confirmPassword, username);
    co_return co_await signIn(std::move(reply));
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::sendCaptcha(QString phone, QString type)
{
    auto reply = co_await m_remote->sendCaptcha(phone, type);
    co_return unitOf(reply);
}

QCoro::Task<Result<bool>> AuthRepositoryImpl::checkUserExist(QString phone)
{
    // Acceptance is judged by unitOf, apart from the data, so a refusal stays a failure and is not
    // mistaken for "no such user". An accepted reply that leaves its data out counts as false.
    const EnvelopeReply<bool> reply = co_await m_remote->checkUserExist(phone);
    const Result<Unit> accepted = unitOf(reply);
    if (!accepted)
        co_return std::unexpected(accepted.error());
    co_return reply->data().value_or(false);
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::setPassword(QString phone, QString code, QString newPassword,
                                                          QString confirmPassword)
{
    auto reply = co_await m_remote->setPassword(phone, code, newPassword, confirmPassword);
    co_return unitOf(reply);
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::changePassword(QString phone, QString code, QString newPassword,
                                                             QString confirmPassword)
{
    auto reply = co_await m_remote->changePassword(phone, code, newPassword, confirmPassword);
    co_return unitOf(reply);
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::changePhone(QString newPhone, QString code)
{
    // The stored token is not touched here; getUserInfo goes on reading the old one until a
    // sign-in or refreshToken stores another.
    auto reply = co_await m_remote->changePhone(newPhone, code);
    co_return unitOf(reply);
}

QCoro::Task<Result<QString>> AuthRepositoryImpl::refreshToken()
{
    auto reply = co_await m_remote->refreshToken();
    // Takes storeToken and not signIn: the token is replaced within a running sign-in, so no
    // settings pull is started, and the caller gets the new token itself.
    co_return co_await storeToken(std::move(reply));
}

QCoro::Task<Result<WechatQrcodeResponse>> AuthRepositoryImpl::wechatQrcode()
{
    auto reply = co_await m_remote->wechatQrcode();
    co_return valueOf(reply);
}

// A "success" without a token would report a sign-in that stored nothing.
QCoro::Task<Result<WechatPollResponse>> AuthRepositoryImpl::wechatPoll(QString sceneId)
{
    const EnvelopeReply<WechatPollResponse> reply = co_await m_remote->wechatPoll(sceneId);
    const Result<WechatPollResponse> poll = valueOf(reply);
    // A failed reply and every status but "success" leave here unchanged, before a token is looked
    // for. Only "success" makes the token compulsory.
    if (!poll || poll->status != u"success")
        co_return poll;
    if (!isUsable(poll->token))
        co_return std::unexpected(noTokenIn(reply));
    const Result<Unit> saved = co_await save(*poll->token);
    if (!saved)
        co_return std::unexpected(saved.error());
    pullSettingsOfThisSignIn();
    co_return poll;
}

QCoro::Task<Result<WechatLoginResponse>> AuthRepositoryImpl::wechatLogin(QString code)
{
    const EnvelopeReply<WechatLoginResponse> reply = co_await m_remote->wechatLogin(code);
    const Result<WechatLoginResponse> login = valueOf(reply);
    // An unbound login is a valid answer and no failure: it goes back as it came, with nothing
    // stored and no settings pulled. Once bound is true, a missing token turns the reply into a
    // failure.
    if (!login || !login->bound)
        co_return login;
    if (!isUsable(login->token))
        co_return std::unexpected(noTokenIn(reply));
    const Result<Unit> saved = co_await save(*login->token);
    if (!saved)
        co_return std::unexpected(saved.error());
    pullSettingsOfThisSignIn();
    co_return login;
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::wechatBind(QString bindToken, QString phone, QString captcha)
{
    auto reply = co_await m_remote->wechatBind(bindToken, phone, captcha);
    co_return co_await signIn(std::move(reply));
}

QCoro::Task<Result<WechatStatusResponse>> AuthRepositoryImpl::wechatStatus()
{
    auto reply = co_await m_remote->wechatStatus();
    co_return valueOf(reply);
}

QCoro::Task<Result<Unit>> AuthRepositoryImpl::wechatUnbind()
{
    auto reply = co_await m_remote->wechatUnbind();
    co_return unitOf(reply);
}

// Reads the user out of the stored token, without a request. Callers can tell the cases apart: a
// local read error is passed on, no sign-in carries code 401, and a token that yields no user asks
// for a new sign-in without that code.
QCoro::Task<Result<User>> AuthRepositoryImpl::getUserInfo()
{
    const Result<bool> signedIn = co_await m_local->hasToken();
    if (!signedIn)
        co_return std::unexpected(signedIn.error());
    if (!*signedIn)
        co_return std::unexpected(Failure::business(QStringLiteral("请先登录"), 401));
    const Result<std::optional<QString>> token = co_await m_local->getToken();
    if (!token)
        co_return std::unexpected(token.error());
    const std::optional<User> user = User::fromToken(token->value_or(QString()));
    if (!user)
        co_return std::unexpected(Failure::business(QStringLiteral("登录信息无法读取，请重新登录")));
    co_return *user;
}

QCoro::Task<Result<bool>> AuthRepositoryImpl::checkTokenValid()
{
    co_return co_await m_local->hasToken();
}

// The order matters: the account to remember is read from the token, so it must be saved before
// the token is cleared. A failure up to that point returns early and leaves the user signed in. A
// token that yields no account does not stop the logout.
QCoro::Task<Result<Unit>> AuthRepositoryImpl::logout()
{
    const Result<std::optional<QString>> token = co_await m_local->getToken();
    if (!token)
        co_return std::unexpected(token.error());
    if (const std::optional<QString> account = rememberedAccount(*token)) {
        std::optional<Failure> failure;
        try {
            co_await StorageUtils::saveLastAccount(*account);
        } catch (const Failure &raised) {
            failure = raised;
        } catch (const std::exception &raised) {
            // Unlike in save, an exception that is not a Failure gets the storage kind here.
            failure = Failure::storage(QString::fromUtf8(raised.what()));
        }
        if (failure)
            co_return std::unexpected(*failure);
    }
    const Result<Unit> cleared = co_await m_local->clearToken();
    if (!cleared)
        co_return std::unexpected(cleared.error());
    // Reached only once the token has been cleared, so a failed logout leaves the settings sync as
    // it was for the sign-in that remains.
    SettingsSyncService::instance().reset();
    co_return Unit{};
}
