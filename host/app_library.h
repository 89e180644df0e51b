#pragma once

#include <QLibrary>
#include <QString>

class QWidget;

// The application library in the installation's data/ folder, found from the host program's own
// folder and never from the working folder or the library search path.
class AppLibrary
{
public:
    using EntryPoint = int (*)(QWidget *window, int argc, const char *const *argv);

    explicit AppLibrary(const QString &hostDirectory);

    bool load();
    EntryPoint entryPoint() const { return m_entry; }
    QString errorString() const { return m_library.errorString(); }

private:
    QLibrary m_library;
    EntryPoint m_entry = nullptr;
};
