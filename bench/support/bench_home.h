#pragma once

#include "core/platform/secure_store.h"
#include "core/utils/storage_utils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

// A throw-away home and secure-store service for one benchmark run, so that the benchmark never
// touches the user's data; the storage is open once it is made, and its key leaves the secure store
// with it. Make it after the application object.
class BenchHome
{
public:
    explicit BenchHome(std::chrono::milliseconds secureStoreTimeLimit)
        : m_service(QStringLiteral("vornic_notes_bench_%1").arg(QCoreApplication::applicationPid()))
        , m_timeLimit(secureStoreTimeLimit)
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        StorageUtils::resetForTests({m_service, m_timeLimit});
        QCoro::waitFor(StorageUtils::init());
    }

    ~BenchHome()
    {
        StorageUtils::resetForTests({m_service, m_timeLimit});
        QCoro::waitFor(SecureStore(m_service).remove(QStringLiteral("box_encryption_key")));
    }

    BenchHome(const BenchHome &) = delete;
    BenchHome &operator=(const BenchHome &) = delete;

private:
    QTemporaryDir m_home;
    QString m_service;
    std::chrono::milliseconds m_timeLimit;
};
