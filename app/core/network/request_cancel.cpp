/*
 * Carries a cancel from whoever started a request to whoever runs it, as a flag that is never
 * taken back and a signal sent once. A listener that connects late must therefore read the flag
 * too.
 */
#include "core/network/request_cancel.h"

std::shared_ptr<RequestCancel> RequestCancel::whenGone(const QObject &owner)
{
    auto cancel = std::make_shared<RequestCancel>();
    QObject::connect(&owner, &QObject::destroyed, cancel.get(), &RequestCancel::cancel, Qt::QueuedConnection);
    return cancel;
}

std::shared_ptr<RequestCancel> RequestCancel::anyOf(const QList<std::shared_ptr<RequestCancel>> &cancels)
{
    QList<std::shared_ptr<RequestCancel>> given;
    for (const std::shared_ptr<RequestCancel> &cancel : cancels) {
        if (cancel && !given.contains(cancel))
            given.append(cancel);
    }
    // A single distinct token is returned itself, so cancelling the result cancels it too; with
    // none, value(0) gives null.
    if (given.size() <= 1)
        return given.value(0);
    auto any = std::make_shared<RequestCancel>();
    for (const std::shared_ptr<RequestCancel> &cancel : std::as_const(given)) {
        if (cancel->isCancelled())
            any->cancel();
        else
            QObject::connect(cancel.get(), &RequestCancel::cancelled, any.get(), &RequestCancel::cancel);
    }
    return any;
}

void RequestCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}
