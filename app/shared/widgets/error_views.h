#pragma once

#include "core/errors/error_presenter.h"

// The error dialog and the error view that ErrorHandler shows (see there what they look like).
class ErrorViews : public ErrorPresenter
{
public:
    void showErrorDialog(QWidget *context, const Failure &failure) override;
    QWidget *buildErrorView(const Failure &failure, std::function<void()> retry, QWidget *parent) override;
};
