#pragma once

#include "app_simple/services/api_error.h"
#include "app_simple/services/api_reply.h"
#include "app_simple/services/api_request.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QNetworkAccessManager;

// Puts an ApiRequest on the wire: the URL below the base URL, the bearer token when one is
// stored, the JSON content type (not on multipart uploads), the client and the wait limit.
class ApiExchange
{
public:
    static QCoro::Task<ApiResult<ApiReply>> send(QString baseUrl, ApiRequest request,
                                                 std::optional<QString> token);

    // The one client of all ApiService instances, made on first use, on the IPv4-first connector.
    static QNetworkAccessManager &sharedManager();
};
