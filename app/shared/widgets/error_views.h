#pragma once

#include "core/errors/error_presenter.h"

// The error dialog that ErrorHandler shows (see there what it looks like).
class ErrorViews : public ErrorPresenter
{
public:
    void showErrorDialog(QWidget *context, const Failure &failure) override;
};
