#pragma once

#include "core/errors/result.h"
#include "data/models/envelope_request.h"

#include <QString>

// How a repository turns an envelope, or the error that came instead, into a Result.
class EnvelopeConversion
{
public:
    // The failure of errors that are neither the shared client's nor the server's refusal (a reply
    // that cannot be read): its kind and the prefix before the error's text, given per repository.
    struct CatchAll
    {
        Failure::Kind kind = Failure::Kind::Server;
        QString prefix;
    };

    // Success needs `code` 200 and a present `data`, made into the value by `makeValue`;
    // otherwise the server's `msg` and `code` as a BusinessFailure.
    template <typename T, typename MakeValue>
    static auto toValue(const EnvelopeReply<T> &reply, MakeValue makeValue, const CatchAll &catchAll)
        -> Result<std::invoke_result_t<MakeValue, const T &>>
    {
        if (!reply)
            return std::unexpected(failureOf(reply.error(), catchAll));
        if (reply->code() != 200 || !reply->data())
            return std::unexpected(Failure::business(reply->msg(), reply->code()));
        return makeValue(*reply->data());
    }

    // Success on `code` 200 alone, whatever `data` holds.
    template <typename T> static Result<Unit> toUnit(const EnvelopeReply<T> &reply, const CatchAll &catchAll)
    {
        if (!reply)
            return std::unexpected(failureOf(reply.error(), catchAll));
        if (reply->code() != 200)
            return std::unexpected(Failure::business(reply->msg(), reply->code()));
        return Unit{};
    }

    static Failure failureOf(const RemoteError &error, const CatchAll &catchAll);
    static Failure failureOfKind(Failure::Kind kind, QString msg);
};
