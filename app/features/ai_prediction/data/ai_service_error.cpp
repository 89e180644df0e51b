/*
 * Builds the errors by kind and words them for the dialog: a status error carries only its number
 * and gets its text in dialogText(), while the other two kinds carry their reason from the start.
 */
#include "features/ai_prediction/data/ai_service_error.h"

#include "core/utils/diagnostics.h"
#include "core/utils/peer_text.h"

AiServiceError AiServiceError::ofStatus(int status)
{
    return AiServiceError{Kind::Status, status, QString()};
}

AiServiceError AiServiceError::failure(QString reason)
{
    return AiServiceError{Kind::Failure, 0, PeerText::bounded(reason)};
}

AiServiceError AiServiceError::unsafeAddress()
{
    return AiServiceError{
        Kind::UnsafeAddress, 0,
        QStringLiteral("推演服务地址不安全：只能使用 https，或本机的 http 地址；未发送任何内容")};
}

AiServiceError AiServiceError::unreadable(const QString &detail)
{
    qCDebug(lcDiag).noquote() << "[AI] unreadable reply:" << detail;
    return failure(QStringLiteral("推演服务的回复无法识别"));
}

QString AiServiceError::dialogText() const
{
    // Status goes first because its reason is empty; the network prefix is left for a plain
    // failure.
    if (kind == Kind::Status)
        return QStringLiteral("推演服务返回错误 (HTTP %1)").arg(status);
    if (kind == Kind::UnsafeAddress)
        return reason;
    return QStringLiteral("网络请求失败: ") + reason;
}
