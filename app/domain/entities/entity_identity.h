#pragma once

#include <QtGlobal>

// Equality by identity for entities that are the same only when they are the same read item: every
// new value (read from a reply or built by a screen) gets its own identity, and copies share it. So a
// reloaded list is never equal to the list before it, while a cached state stays equal to itself.
class EntityIdentity
{
public:
    EntityIdentity();

    bool operator==(const EntityIdentity &) const = default;

private:
    quint64 m_serial;
};
