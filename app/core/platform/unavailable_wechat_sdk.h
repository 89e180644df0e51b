#pragma once

#include "core/platform/wechat_sdk.h"

// There is no WeChat client or SDK for this desktop: every request fails the way the SDK fails on a
// platform it does not support, so the sign-in page shows the reason and the QR sign-in stays the way in.
class UnavailableWechatSdk : public WechatSdk
{
    Q_OBJECT
public:
    static const QString unsupportedMessage;

    using WechatSdk::WechatSdk;

    void registerApp(const QString &appId, const QString &universalLink) override;
    bool isWeChatInstalled() override;
    bool sendAuth(const QString &scope, const QString &state) override;
};
