#pragma once

#include "core/network/host_resolver.h"

#include <QHash>

// A resolver answering from a fixed table, so that one name can have addresses of both
// families in a chosen order. Names not in the table resolve to nothing.
class TableHostResolver : public HostResolver
{
public:
    explicit TableHostResolver(QHash<QString, QList<QHostAddress>> table) : m_table(std::move(table)) { }

    QCoro::Task<Lookup> lookup(QString host) override { co_return Lookup{m_table.value(host), {}}; }

private:
    QHash<QString, QList<QHostAddress>> m_table;
};
