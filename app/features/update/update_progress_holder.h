#pragma once

#include "features/update/pc_update_status.h"

#include <QString>

class QWidget;
class UpdateProgressOverlay;

// Keeps the one update progress overlay of the process.
class UpdateProgressHolder
{
public:
    static bool isShown();
    static UpdateProgressOverlay *current();
    // Replaces the overlay shown so far by a new one over `window`. Without a download address the
    // overlay's "重试" only deletes the archive.
    static void show(QWidget *window, PcUpdateStatus status, const QString &downloadUrl = QString());
    static void hide();
};
