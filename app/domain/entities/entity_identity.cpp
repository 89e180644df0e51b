/*
 * Numbers default-constructed identities from one atomic counter; relaxed order suffices for
 * uniqueness.
 */
#include "domain/entities/entity_identity.h"

#include <atomic>

namespace {
std::atomic<quint64> nextSerial{1};
} // namespace

EntityIdentity::EntityIdentity()
    : m_serial(nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}
