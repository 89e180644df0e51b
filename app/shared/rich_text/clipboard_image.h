#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

// The bytes of a picture found on the clipboard.
struct ClipboardImageBytes
{
    QByteArray bytes;
    // They were offered under a picture type a note does not take (image/tiff ...): unless the project's
    // readers find a kind of theirs in them after all, the user is told the type is not taken.
    bool ofAnotherType = false;
};

// Reads a picture from the system clipboard: the encoded bytes of a picture offered as PNG, JPEG, WebP,
// GIF or BMP first, as they are (what another program's copied picture is here: asking Qt for its bitmap
// would decode it whole on the window's thread); else the bytes of a picture offered under another type,
// as they are too (Qt is never asked to decode them: the readers read what they know within their bounds
// and refuse the rest); else a bitmap copied in this program, made a PNG on a worker while the window
// turns; else the first copied file when its name ends in a picture extension (.png, .jpg, .jpeg, .gif,
// .webp, .bmp, any case). Text alone, another kind of file or nothing gives none. Nothing is decoded
// here. On Windows the clipboard is read by a fixed PowerShell script; elsewhere through QClipboard.
class ClipboardImage
{
public:
    // A copied file is read up to this many bytes: one more than a note's picture may have, so that a
    // larger file is told apart without being read whole.
    static constexpr qint64 fileReadLimit = 10485760 + 1;

    static QCoro::Task<std::optional<ClipboardImageBytes>> getClipboardImageBytes();
};
