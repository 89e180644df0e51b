#pragma once

#include "core/network/http_interceptor.h"

// Tells SessionRejection of every reply of the chain's client that refuses the login token.
class SessionInterceptor final : public HttpInterceptor
{
public:
    void onResult(const HttpRequest &request, const HttpResult &result) override;
};
