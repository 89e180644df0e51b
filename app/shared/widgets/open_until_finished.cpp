#include "shared/widgets/open_until_finished.h"

#include "core/utils/ends_at_exit.h"
#include "shared/widgets/in_window_modality.h"

#include <QDialog>
#include <QPointer>
#include <QPromise>

#include <memory>

// The promise lives in the connection: when the dialog is destroyed without finishing, the connection
// goes, the promise is dropped unfinished and the waiting coroutine resumes all the same.
QCoro::Task<std::optional<int>> openUntilFinished(QDialog *dialog)
{
    QPointer guard(dialog);
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> closed = promise->future();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [promise = std::move(promise)] { promise->finish(); });
    if (InWindowModality::isInstalled(dialog)) {
        dialog->setResult(0);
        dialog->show();
        dialog->activateWindow();
    } else {
        dialog->open();
    }
    co_await EndsAtExit::finished(closed);
    if (!guard)
        co_return std::nullopt;
    co_return guard->result();
}
