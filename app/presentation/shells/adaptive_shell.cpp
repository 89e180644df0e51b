/*
 * Fills itself edge to edge with one WindowsShell, its child, and adds no behaviour of its own.
 */
#include "presentation/shells/adaptive_shell.h"

#include "presentation/shells/windows_shell.h"

#include <QVBoxLayout>

AdaptiveShell::AdaptiveShell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AdaptiveShell"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new WindowsShell(this));
}
