#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <sys/stat.h>

// Builds a zip archive in memory entry by entry, the way a packager (or an attacker) would: Unix modes as
// the Linux packaging makes them, links, names that climb, and entries whose headers lie about their size
// or their CRC.
class TestZip
{
public:
    TestZip &file(const QByteArray &name, const QByteArray &content, mode_t mode = S_IFREG | 0644);
    TestZip &folder(const QByteArray &name);
    TestZip &link(const QByteArray &name, const QByteArray &target);
    // The last entry's headers declare `size` uncompressed bytes, whatever it holds.
    TestZip &declaring(quint32 size);
    // The last entry's headers carry a CRC its content does not have.
    TestZip &withWrongCrc();

    // The archive grows to exactly `size` bytes through its comment (when it is not larger already).
    TestZip &paddedTo(qsizetype size);

    QByteArray bytes() const;

private:
    struct Entry
    {
        QByteArray name;
        QByteArray content;
        mode_t mode;
        std::optional<quint32> declaredSize;
        bool wrongCrc = false;
    };
    QByteArray build(const QByteArray &comment) const;
    void patchHeaders(QByteArray &zip) const;

    QList<Entry> m_entries;
    qsizetype m_size = 0;
};
