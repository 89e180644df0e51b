/*
 * Passes status and data on from successes and errors alike; an error without a response, such as
 * a failed connection, is skipped.
 */
#include "core/network/session_interceptor.h"

#include "core/network/session_rejection.h"

void SessionInterceptor::onResult(const HttpRequest &, const HttpResult &result)
{
    if (result) {
        SessionRejection::instance().check(result->status, result->data);
        return;
    }
    if (const std::optional<HttpResponse> &response = result.error().response())
        SessionRejection::instance().check(response->status, response->data);
}
