#pragma once

#include "core/errors/failure.h"

class ErrorPresenter;
class HttpError;
class QWidget;
struct TransportError;

// The one mapping from errors of the shared HTTP client to failures, and the shared error dialog. A
// page whose load failed shows the failure in its LoadStateView.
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

    // The dialog is drawn by the shared UI layer, which sets itself here when the library loads.
    static void setPresenter(ErrorPresenter *presenter);
};
