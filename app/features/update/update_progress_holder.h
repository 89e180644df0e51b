#pragma once

#include <QString>

class QWidget;

enum class PcUpdateStatus { Downloading, Ready };

// Owner of the single update progress overlay over the main window.
class UpdateProgressHolder
{
public:
    static bool isShown();
    // Shows the overlay for the status and version over the window, replacing any earlier one.
    static void show(QWidget *window, PcUpdateStatus status, const QString &version);
    static void hide();
};
