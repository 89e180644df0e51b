/*
 * Turns an AuthState variant into one line of text and collects those lines in delivery order. The
 * text starts with the name at the variant's index, and states picked out by std::get_if append
 * their data, so a captcha state with 60 seconds left reads "CaptchaSent 60". The recorder calls
 * the same function on each stateChanged signal, which lets a test compare a whole run of states
 * as a QStringList.
 */
#pragma once

#include "features/auth/bloc/auth_bloc.h"

#include <QList>
#include <QStringList>

// Bloc states as short texts, so that a failing comparison shows the whole sequence.
inline QString stateText(const AuthState &state)
{
    // The order must follow the alternatives of AuthState, because index() picks the name. The
    // assertion below compares only the counts, so two swapped entries would still compile and
    // mislabel states.
    static const char *const names[] = {"Initial",
                                        "Loading",
                                        "CaptchaSent",
                                        "LoginSuccess",
                                        "RegisterSuccess",
                                        "Failure",
                                        "TokenValid",
                                        "TokenInvalid",
                                        "LoggedOut",
                                        "PasswordSetSuccess",
                                        "UserInfoLoaded",
                                        "NeedRegister",
                                        "UserAlreadyRegistered",
                                        "PhoneChangeSuccess",
                                        "WechatAuthSuccess",
                                        "WechatBindSuccess",
                                        "WechatUnbindSuccess",
                                        "WechatStatusLoaded",
                                        "WechatQrcodeLoaded",
                                        "WechatPollWaiting",
                                        "WechatPollResult"};
    static_assert(std::size(names) == std::variant_size_v<AuthState>);
    QString text = QString::fromLatin1(names[state.index()]);
    if (const auto *sent = std::get_if<AuthCaptchaSent>(&state))
        text += QStringLiteral(" %1").arg(sent->seconds);
    if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        // Filling both places in one arg() call keeps a "%1" inside a message from being replaced
        // by a later argument.
        text += QStringLiteral(" %1 %2").arg(failure->failure.kindName(), failure->failure.msg());
        if (failure->failure.code())
            text += QStringLiteral(" %1").arg(*failure->failure.code());
    }
    if (const auto *user = std::get_if<AuthUserInfoLoaded>(&state))
        text += QStringLiteral(" %1").arg(user->user.userName());
    if (const auto *need = std::get_if<AuthNeedRegister>(&state))
        text += QStringLiteral(" %1 %2").arg(need->account, need->code);
    if (const auto *registered = std::get_if<AuthUserAlreadyRegistered>(&state))
        text += QStringLiteral(" %1").arg(registered->phone);
    // The brackets keep an empty token visible, as "WechatAuthSuccess []".
    if (const auto *unbound = std::get_if<AuthWechatAuthSuccess>(&state))
        text += QStringLiteral(" [%1]").arg(unbound->bindToken);
    if (const auto *loaded = std::get_if<AuthWechatQrcodeLoaded>(&state))
        text += QStringLiteral(" %1 %2").arg(loaded->qrcodeUrl, loaded->sceneId);
    if (const auto *poll = std::get_if<AuthWechatPollResult>(&state)) {
        text += QLatin1Char(' ') + poll->status;
        if (!poll->message.isEmpty())
            text += QLatin1Char(' ') + poll->message;
    }
    return text;
}

// Records every state the bloc delivers.
class AuthStateTextRecorder : public QObject
{
public:
    explicit AuthStateTextRecorder(AuthBloc &bloc)
        : m_bloc(bloc)
    {
        // The signal is only a prompt: the text comes from the bloc's state at that moment, so the
        // recorder must be connected before the first event is added.
        connect(&bloc, &AuthBloc::stateChanged, this, [this] { seen.append(stateText(m_bloc.state())); });
    }

    QStringList seen;

private:
    AuthBloc &m_bloc;
};
