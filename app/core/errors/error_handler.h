#pragma once

#include "core/errors/failure.h"

#include <functional>

class ErrorPresenter;
class HttpError;
class QWidget;
struct TransportError;

// The one mapping from errors of the shared HTTP client to failures, and the two shared ways of
// showing a failure: the error dialog and the error view with a retry button.
class ErrorHandler
{
public:
    // Never throws: every error gives a failure.
    static Failure handleHttpError(const HttpError &error);
    // The fixed text of a request that brought no reply (a time-out, no connection, anything else)
    // for every client: the platform's own English text is never shown.
    static QString transportMessage(const TransportError &error);
    // The fixed text of a reply that cannot be read (no text, no JSON, not the shape asked for).
    static QString unreadableReplyMessage();

    // Opens the error dialog ("操作失败", "提示：" and the message, one button "确定") over the
    // window of `context` and returns at once. A click outside the dialog also closes it.
    static void showErrorDialog(QWidget *context, const Failure &failure);

    // A view to put in place of a list that failed to load: the message and, below it, an
    // outlined button "重试" that runs `retry`.
    static QWidget *buildErrorView(const Failure &failure, std::function<void()> retry,
                                   QWidget *parent = nullptr);

    // The two above are drawn by the shared UI layer, which sets itself here when the library loads.
    static void setPresenter(ErrorPresenter *presenter);
};
