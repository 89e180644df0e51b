#pragma once

#include <QList>
#include <QString>

#include <functional>

// Keeps what a preference file (INI, as QSettings writes it) holds of keys the program does not read within a
// total, before QSettings reads the file: QSettings parses the whole file and converts every value on the
// thread that opens it, which took seconds for a file of tens of MB before the first window, and at every
// start after, since nothing made the file smaller.
//
// The file is read once, a piece at a time, and split into entries as QSettings splits it (quotes, escapes,
// `;` comments and sections included). Every entry of a key the program reads is kept as it is written; the
// entries of other keys are kept in the file's order while they fit in the total together, and the others are
// dropped. The file is written anew (whole, then put in place of the old one) only when something was
// dropped. It may be of any size: run this off the window's thread.
//
//     const auto outcome = PreferenceFileBound::keep(path, mostUnknownBytes, &isKnown);
class PreferenceFileBound
{
public:
    // Whether the program reads this key, as QSettings names it ("group/key" for a key of a section).
    using IsKnown = std::function<bool(const QString &key)>;

    struct Dropped
    {
        QString key;
        // The entry's bytes in the file: its key, the `=` and its value as written.
        qint64 bytes = 0;
    };

    struct Outcome
    {
        qint64 droppedKeys = 0;
        qint64 droppedBytes = 0;
        // The first of them, in the file's order, to name in the log (at most namedAtMost).
        QList<Dropped> named;
        // Why the file could not be read or written anew, naming it: it is then left as it was. Empty when
        // it was written anew or needed not be.
        QString failure;
    };

    static constexpr qsizetype namedAtMost = 10;

    // The entries of keys `isKnown` refuses may take `unknownBytes` of the file together.
    static Outcome keep(const QString &path, qint64 unknownBytes, const IsKnown &isKnown);
};
