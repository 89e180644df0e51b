/*
 * Binds the host to the application's shared object at run time: the constructor only settles the
 * path, and load() opens the file and looks up its entry point.
 */
#include "app_library.h"

#include <QDir>
#include <QFileInfo>

AppLibrary::AppLibrary(const QString &hostDirectory)
{
    // An absolute path keeps the loader from searching anywhere else.
    const QString path = QDir(hostDirectory).absoluteFilePath(QStringLiteral("data/libapp.so"));
    m_library.setFileName(QFileInfo(path).absoluteFilePath());
}

bool AppLibrary::load()
{
    if (!QFileInfo::exists(m_library.fileName()) || !m_library.load())
        return false;
    m_entry = reinterpret_cast<EntryPoint>(m_library.resolve("vornic_app_main"));
    return m_entry != nullptr;
}
