#include "shared/widgets/file_picker.h"

#include "shared/widgets/open_until_finished.h"

#include <QFileDialog>
#include <QPointer>

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QWidget *context, QString title, QString filter,
                                                        QString objectName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(context, title, QString(), filter);
    dialog->setObjectName(objectName);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const std::optional<int> result = co_await openUntilFinished(dialog);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    const QString path = chosen.first();
    co_return path;
}
