#pragma once

#include <QString>
#include <QStringList>

#include <expected>

// A private folder (mode 0700) beside a target folder, on the same disk, where files are put together
// before they are moved into place at once; it goes, with whatever it still holds, when the object goes.
// A refused download or archive so never leaves a partial file in the target folder.
class StagingFolder
{
public:
    // Makes one beside `target` (whose parent folder is made when missing).
    static std::expected<StagingFolder, QString> beside(const QString &target);
    // Removes the staging folders an earlier run left beside `target` when it ended midway.
    static void sweep(const QString &target);

    StagingFolder(StagingFolder &&other) noexcept;
    StagingFolder &operator=(StagingFolder &&) = delete;
    ~StagingFolder();

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;
    // Moves each entry of the folder `name` in this folder into `target`, replacing the entries there of
    // the same names, which end up here and go with this folder. Links are moved as links, and `target`
    // must be a real folder, not a link to one.
    std::expected<void, QString> moveInto(const QString &name, const QString &target) const;
    // Moves every entry of `target` but those named in `kept` into a folder `name` made in this folder,
    // so that they go with it: what an earlier version left there that the next one does not bring.
    std::expected<void, QString> takeFrom(const QString &target, const QStringList &kept,
                                          const QString &name) const;

private:
    explicit StagingFolder(QString path);

    QString m_path;
};
