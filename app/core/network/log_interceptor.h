#pragma once

#include "core/network/http_interceptor.h"

// The last link of the shared chain. Requests carry the login token and replies the user's own
// figures, so this link deliberately records nothing and passes everything on unchanged.
class LogInterceptor final : public HttpInterceptor
{
};
