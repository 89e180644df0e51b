/*
 * Creates failures through named factories that all end in one private constructor, where a flag
 * decides whether the message is bounded or kept whole.
 */
#include "core/errors/failure.h"

#include "core/utils/peer_text.h"

#include <utility>

// Most messages come from a server's `msg`: every failure holds one a label can show.
Failure::Failure(Kind kind, QString msg, std::optional<int> code, bool whole)
    : m_kind(kind), m_msg(whole ? std::move(msg) : PeerText::bounded(msg)), m_code(code)
{
}

Failure Failure::network(QString msg, std::optional<int> code)
{
    return Failure(Kind::Network, std::move(msg), code);
}

Failure Failure::server(QString msg, std::optional<int> code)
{
    return Failure(Kind::Server, std::move(msg), code);
}

Failure Failure::business(QString msg, std::optional<int> code)
{
    return Failure(Kind::Business, std::move(msg), code);
}

Failure Failure::storage(QString msg, std::optional<int> code)
{
    return Failure(Kind::Storage, std::move(msg), code);
}

// The only factory that passes `whole` as true. It shares its kind with storage(), so kind()
// cannot tell the two apart, and it never carries a code.
Failure Failure::localStorage(QString msg)
{
    return Failure(Kind::Storage, std::move(msg), std::nullopt, true);
}

QString Failure::kindName() const
{
    switch (m_kind) {
    case Kind::Network:
        return QStringLiteral("NetworkFailure");
    case Kind::Server:
        return QStringLiteral("ServerFailure");
    case Kind::Business:
        return QStringLiteral("BusinessFailure");
    case Kind::Storage:
        return QStringLiteral("StorageFailure");
    }
    // Reached only for a value outside the enum; without a default case, compilers can warn when a
    // new kind is not handled above.
    return QStringLiteral("Failure");
}
