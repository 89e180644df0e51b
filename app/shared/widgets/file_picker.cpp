/*
 * Opens a file dialog from a coroutine and completes with the chosen path once it finishes. A
 * proxy over the dialog's file model rewrites the text of the size and date cells and passes
 * everything else through. The dialog is held by a guarded pointer, because it can be destroyed
 * while the coroutine is suspended.
 */
#include "shared/widgets/file_picker.h"

#include "shared/widgets/open_until_finished.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>

namespace {

// Qt's own file list writes the "体积" and "修改日期" columns in the desktop's language, not the
// program's ("0 bytes", "15 Dec 2026"): they are written here in the program's locale like every other
// size and date it shows.
class FileColumnsInProgramLocale : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole)
            return QIdentityProxyModel::data(index, role);
        // QFileSystemModel understands only its own indexes, so the proxy's index is mapped before
        // size and date are asked.
        const QModelIndex file = mapToSource(index);
        // A folder falls through to the model's own text.
        if (index.column() == kSizeColumn && !files->isDir(file))
            return QLocale().formattedDataSize(files->size(file));
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    static constexpr int kSizeColumn = 1;
    static constexpr int kDateColumn = 3;
};

} // namespace

QCoro::Task<std::optional<QString>> FilePicker::pickFile(QWidget *context, QString title, QString filter,
                                                        QString objectName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(context, title, QString(), filter);
    dialog->setObjectName(objectName);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog is the proxy's parent and deletes it.
    dialog->setProxyModel(new FileColumnsInProgramLocale(dialog));
    const std::optional<int> result = co_await openUntilFinished(dialog);
    // Destroying the context takes its child dialog along; nothing is left to read or delete then.
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // An empty result also compares unequal to Accepted, so it counts as a cancel.
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        co_return std::nullopt;
    const QString path = chosen.first();
    co_return path;
}
