#pragma once

#include "core/network/host_resolver.h"

// The platform resolver (QHostInfo), addresses in the order it gives them.
class SystemHostResolver : public HostResolver
{
public:
    QCoro::Task<Lookup> lookup(QString host) override;
};
