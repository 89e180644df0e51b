/*
 * Implements the WeChat interface by throwing the same std::runtime_error from each override, so
 * callers must be ready to catch it.
 */
#include "core/platform/unavailable_wechat_sdk.h"

#include <stdexcept>

namespace {
// Being noreturn lets the bool overrides end without a return value.
[[noreturn]] void unsupported()
{
    throw std::runtime_error(UnavailableWechatSdk::unsupportedMessage.toStdString());
}
} // namespace

const QString UnavailableWechatSdk::unsupportedMessage = QStringLiteral("当前系统不支持微信客户端登录");

void UnavailableWechatSdk::registerApp(const QString &, const QString &)
{
    unsupported();
}

bool UnavailableWechatSdk::isWeChatInstalled()
{
    unsupported();
}

bool UnavailableWechatSdk::sendAuth(const QString &, const QString &)
{
    unsupported();
}
