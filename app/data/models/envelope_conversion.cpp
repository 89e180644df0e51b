#include "data/models/envelope_conversion.h"

#include "core/errors/error_handler.h"
#include "core/utils/diagnostics.h"

Failure EnvelopeConversion::failureOf(const RemoteError &error, const CatchAll &catchAll)
{
    if (error.isHttpError())
        return ErrorHandler::handleHttpError(error.httpError());
    // The reader's text names members ("字段 code 应为数字"): it goes to the diagnostic log, the user
    // reads the fixed text.
    qCDebug(lcDiag).noquote() << "[Api] unreadable reply:" << error.readError().message;
    return failureOfKind(catchAll.kind, catchAll.prefix + ErrorHandler::unreadableReplyMessage());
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
