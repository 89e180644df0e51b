#include "data/models/envelope_conversion.h"

#include "core/errors/error_handler.h"

Failure EnvelopeConversion::failureOf(const RemoteError &error, const CatchAll &catchAll)
{
    if (error.isHttpError())
        return ErrorHandler::handleHttpError(error.httpError());
    return failureOfKind(catchAll.kind, catchAll.prefix + error.readError().message);
}

Failure EnvelopeConversion::failureOfKind(Failure::Kind kind, QString msg)
{
    switch (kind) {
    case Failure::Kind::Network:
        return Failure::network(std::move(msg));
    case Failure::Kind::Business:
        return Failure::business(std::move(msg));
    case Failure::Kind::Storage:
        return Failure::storage(std::move(msg));
    case Failure::Kind::Server:
        break;
    }
    return Failure::server(std::move(msg));
}
