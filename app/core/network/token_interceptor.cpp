#include "core/network/token_interceptor.h"

#include "core/utils/storage_utils.h"

QCoro::Task<HttpRequest> TokenInterceptor::onRequest(HttpRequest request)
{
    const std::optional<QString> token = co_await StorageUtils::getToken();
    // A repeated request must not keep a token that was cleared since it was first sent.
    if (token && !token->isEmpty())
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
    else
        request.removeHeader("Authorization");
    request.setHeader("Content-Type", "application/json;charset=UTF-8");
    co_return request;
}
