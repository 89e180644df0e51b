#pragma once

#include "app_simple/services/api_error.h"
#include "app_simple/services/api_reply.h"
#include "app_simple/services/api_request.h"
#include "app_simple/services/api_server.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>


// Puts an ApiRequest on the wire: the URL below the base URL, the bearer token when one is
// stored, the JSON content type (not on multipart uploads), the client, the wait limit, the cancel
// and a deadline for every request: the server's reply deadline, or a longer wait or answer limit of
// the request's own.
class ApiExchange
{
public:
    static QCoro::Task<ApiResult<ApiReply>> send(ApiServer server, ApiRequest request,
                                                 std::optional<QString> token);

};
