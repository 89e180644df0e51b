#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;

// Opens the dialog (window-modal, or modal to its window as InWindowModality makes it, without a
// nested event loop) and completes when it finishes, with its result code, or with none when it is
// destroyed without finishing. The dialog stays the caller's.
QCoro::Task<std::optional<int>> openUntilFinished(QDialog *dialog);
