#pragma once

#include "shared/widgets/overlay_dialog.h"

// A spinner and a text over the window while work that must not be interrupted runs; the user cannot
// close it (neither a click beside it nor Escape). Its opener closes it with pop() and deletes it.
class BlockingProgressDialog : public OverlayDialog
{
    Q_OBJECT
public:
    BlockingProgressDialog(const QString &text, QWidget *context);

protected:
    void reject() override;
};
