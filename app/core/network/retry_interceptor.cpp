/*
 * Repeats a request after a 403 without a body and returns the repeat's result if it succeeds,
 * else the first error.
 */
#include "core/network/retry_interceptor.h"

#include "core/network/http_client.h"

const QString RetryInterceptor::retriedMarker = QStringLiteral("_retried");

RetryInterceptor::RetryInterceptor(HttpClient &client) : m_client(client)
{
}

bool RetryInterceptor::isRetryable(const HttpRequest &request, const HttpError &error)
{
    if (error.kind() != HttpError::Kind::BadResponse || !error.response())
        return false;
    // An empty text body is a body: only a JSON body that decodes to nothing counts as none.
    const HttpResponse &response = *error.response();
    return response.status == 403 && !response.hasData() && !request.extra.value(retriedMarker).toBool();
}

QCoro::Task<HttpResult> RetryInterceptor::onError(HttpRequest request, HttpError error)
{
    if (!isRetryable(request, error))
        co_return std::unexpected(std::move(error));
    // Must be set before the fetch: the repeat meets this interceptor again, and a second 403
    // would start another repeat.
    request.extra.insert(retriedMarker, true);
    HttpResult repeated = co_await m_client.fetch(std::move(request));
    if (repeated)
        co_return repeated;
    // A 403 whose repeat times out is still reported as the 403.
    co_return std::unexpected(std::move(error));
}
