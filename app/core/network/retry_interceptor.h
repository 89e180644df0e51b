#pragma once

#include "core/network/http_interceptor.h"

class HttpClient;

// Sends a request once more when the server answered 403 without a body: the server gives that
// answer when it briefly failed to check a token that is in fact valid. The repeat runs through
// the whole chain of `client`, so it carries the token as it is now.
class RetryInterceptor : public HttpInterceptor
{
public:
    // The marker a repeated request carries in its extras.
    static const QString retriedMarker;

    explicit RetryInterceptor(HttpClient &client);

    QCoro::Task<HttpResult> onError(HttpRequest request, HttpError error) override;

    static bool isRetryable(const HttpRequest &request, const HttpError &error);

private:
    HttpClient &m_client;
};
