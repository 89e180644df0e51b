#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Turns a stored preference into the type its key declares. The file is plain text that the user,
// an older version or a settings pull may have written, so a value can come back as text, as a
// list (an unquoted comma in the file) or as another type: a value that does not fit reads as none
// and the getter falls back to its default, rather than misreading it.
class PreferenceValue
{
public:
    // true/false (any letter case), 1/0, or a number (non-zero is true).
    static std::optional<bool> toBool(const QVariant &value);
    // A whole number; a decimal text or number only when it has no fraction.
    static std::optional<qint64> toInt64(const QVariant &value);
    // A finite number, also from text.
    static std::optional<double> toDouble(const QVariant &value);
    // Text as stored; numbers and flags in their text form; a list joined by commas again.
    static std::optional<QString> toText(const QVariant &value);
    // How many characters (bytes of a byte array) a value holds: what writing it costs.
    static qsizetype length(const QVariant &value);
};
