#pragma once

class Failure;
class QWidget;

// How failures are shown: the error handler lives in core, below the widgets that show them, so the
// shared UI layer implements this (ErrorViews) and installs it when the library loads.
class ErrorPresenter
{
public:
    virtual ~ErrorPresenter() = default;

    virtual void showErrorDialog(QWidget *context, const Failure &failure) = 0;
};
