#include "features/ai_prediction/data/ai_service_error.h"

#include "core/utils/diagnostics.h"

AiServiceError AiServiceError::ofStatus(int status)
{
    return AiServiceError{Kind::Status, status, QString()};
}

AiServiceError AiServiceError::failure(QString reason)
{
    return AiServiceError{Kind::Failure, 0, std::move(reason)};
}

AiServiceError AiServiceError::unreadable(const QString &detail)
{
    qCDebug(lcDiag).noquote() << "[AI] unreadable reply:" << detail;
    return failure(QStringLiteral("推演服务的回复无法识别"));
}

QString AiServiceError::dialogText() const
{
    if (kind == Kind::Status)
        return QStringLiteral("推演服务返回错误 (HTTP %1)").arg(status);
    return QStringLiteral("网络请求失败: ") + reason;
}
