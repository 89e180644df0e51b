#include "shared/widgets/dialog_stop.h"

#include "core/network/request_cancel.h"

#include <QDialog>

std::shared_ptr<RequestCancel> DialogStop::of(QDialog &dialog)
{
    // At once when it finishes, before anything the closing starts can ask; when it is deleted without
    // finishing, a turn later (RequestCancel::whenGone).
    std::shared_ptr<RequestCancel> stop = RequestCancel::whenGone(dialog);
    QObject::connect(&dialog, &QDialog::finished, stop.get(), &RequestCancel::cancel);
    return stop;
}
