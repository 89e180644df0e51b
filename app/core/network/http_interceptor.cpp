/*
 * The default link changes nothing: request and error are passed on, the result ignored.
 */
#include "core/network/http_interceptor.h"

QCoro::Task<HttpRequest> HttpInterceptor::onRequest(HttpRequest request)
{
    co_return request;
}

QCoro::Task<HttpResult> HttpInterceptor::onError(HttpRequest, HttpError error)
{
    co_return std::unexpected(std::move(error));
}

void HttpInterceptor::onResult(const HttpRequest &, const HttpResult &)
{
}
