#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

// Asks the user for one existing file with the platform's file dialog, opened over the context's
// window without a nested event loop.
class FilePicker
{
public:
    // `filter` as QFileDialog takes it ("图片 (*.png *.jpg)"). Completes with the chosen file's path,
    // or none when the user cancelled or the dialog went away. The dialog is named `objectName`.
    static QCoro::Task<std::optional<QString>> pickFile(QWidget *context, QString title, QString filter,
                                                        QString objectName = QStringLiteral("filePicker"));
};
