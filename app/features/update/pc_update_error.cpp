/*
 * Sorts HTTP statuses into error kinds and turns a kind into the sentence the user reads. Only a
 * kind without a sentence of its own shows the raw message.
 */
#include "features/update/pc_update_error.h"

PcUpdateError PcUpdateError::fromStatus(int status, const QString &message)
{
    // 404 gives "server", 503 gives "unknown".
    const bool clientError = status >= 400 && status <= 499;
    return {clientError ? QStringLiteral("server") : QStringLiteral("unknown"), message, status};
}

QString PcUpdateError::userMessage() const
{
    if (kind == QLatin1String("ssl"))
        return QStringLiteral("SSL 证书验证失败，请检查系统时间或网络代理设置");
    if (kind == QLatin1String("timeout"))
        return QStringLiteral("网络连接超时，请检查网络后重试");
    // With status 404 this reads "服务器返回错误 (404)"; without a status the brackets are left out.
    if (kind == QLatin1String("server"))
        return QStringLiteral("服务器返回错误") + (statusCode ? QStringLiteral(" (%1)").arg(*statusCode) : QString());
    if (kind == QLatin1String("network"))
        return QStringLiteral("网络连接失败，请检查网络后重试");
    return QStringLiteral("下载失败：") + message;
}
