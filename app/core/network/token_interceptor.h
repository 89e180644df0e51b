#pragma once

#include "core/network/http_interceptor.h"

// Puts the login token, read afresh for every request, into the Authorization header, and marks
// every body as UTF-8 JSON. Without a stored token the request goes without Authorization.
class TokenInterceptor : public HttpInterceptor
{
public:
    QCoro::Task<HttpRequest> onRequest(HttpRequest request) override;
};
