#pragma once

#include <QString>

#include <functional>

class OverlayDialog;

// One button of an AdaptiveDialog. The callback decides whether the dialog closes: it calls
// dialog.pop(result) to close it with a result.
struct AdaptiveDialogAction
{
    QString label{};
    std::function<void(OverlayDialog &dialog)> onPressed{};
    bool isDestructive = false;
};
