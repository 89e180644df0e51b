#pragma once

#include <QString>

#include <expected>

// Why a call to the AI prediction service gave nothing usable: the service answered with another
// status than 200, its address is not safe to send the token to, or the call failed otherwise (no
// connection, time-out, a reply that cannot be read, a service that is not configured). The texts
// never hold the service token.
struct AiServiceError
{
    enum class Kind { Status, Failure, UnsafeAddress };

    Kind kind = Kind::Failure;
    int status = 0;
    // Why the call failed, in Chinese; empty for a status.
    QString reason;

    static AiServiceError ofStatus(int status);
    static AiServiceError failure(QString reason);
    // The configured address is plain http to another machine; nothing was sent.
    static AiServiceError unsafeAddress();
    // A reply that cannot be read: the user sees one fixed reason, `detail` (member names and the
    // like) goes to the diagnostic log only.
    static AiServiceError unreadable(const QString &detail);

    // The prediction dialog's message: "推演服务返回错误 (HTTP 500)", the unsafe address's own text, or
    // "网络请求失败: " and the reason.
    QString dialogText() const;
};

template <typename T> using AiResult = std::expected<T, AiServiceError>;
