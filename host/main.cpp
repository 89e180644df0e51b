// vornic_notes: makes the hidden top-level window, loads the application from data/ and runs the
// event loop until the window is gone. Everything the user sees is the application's doing.
#include "host_program.h"

#include <QApplication>

int main(int argc, char **argv)
{
    HostProgram host(argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VORNIC_VERSION));
    if (!host.start(QCoreApplication::applicationDirPath()))
        return 1;
    return application.exec();
}
