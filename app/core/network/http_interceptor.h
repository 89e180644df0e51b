#pragma once

#include "core/network/http_error.h"
#include "core/network/http_request.h"
#include "core/network/http_response.h"

#include <QCoro/QCoroTask>

#include <expected>

using HttpResult = std::expected<HttpResponse, HttpError>;

// A link of an HttpClient's chain. Requests pass every link in order before they are sent; a
// failed request passes every link's onError in order until one of them answers with a reply; the
// final result is shown to every link's onResult.
class HttpInterceptor
{
public:
    virtual ~HttpInterceptor() = default;

    virtual QCoro::Task<HttpRequest> onRequest(HttpRequest request);
    // Passes the error on by default.
    virtual QCoro::Task<HttpResult> onError(HttpRequest request, HttpError error);
    // Watches what the caller gets; does nothing by default.
    virtual void onResult(const HttpRequest &request, const HttpResult &result);
};
