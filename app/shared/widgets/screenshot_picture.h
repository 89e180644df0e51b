#pragma once

#include "core/utils/picture_memory.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// A screenshot chosen for recognition, read as the recognition dialogs take it: the file checked, its
// bytes read within their limit and told from other bytes, and its preview made at the size the dialog
// shows it. An 8000 x 8000 screenshot takes a second or more to decode even scaled, so this runs on a
// worker (read() touches no widget) while the dialog says that it is reading.
class ScreenshotPicture
{
public:
    struct Rules
    {
        // Held to the size guard (ImageSizeGuard): a picked picture, and every one of the holdings
        // dialogs. Otherwise (a dropped trade screenshot) any regular file up to
        // ImageUploadCompressor::maxFileBytes.
        bool sizeGuarded = true;
        // A file that cannot be read at all is taken without bytes or preview, for its recognition to
        // fail with its own message, rather than refused at once.
        bool unreadableTaken = false;
        // The preview is brought to these bounds (made larger too), proportions kept.
        QSize previewBounds{};
        // Rounded corners of the preview; 0: square.
        int cornerRadius = 0;
    };

    // What the reading came to: a refusal to show, or the bytes and the preview.
    struct Reading
    {
        std::optional<QString> refusal{};
        // Empty for an unreadable file that `unreadableTaken` lets through.
        QByteArray bytes{};
        QImage preview{};
    };

    // `stop` gives up the picture's read while it waits for memory (a refusal no one is shown).
    static Reading read(const QString &path, const Rules &rules, const PictureMemory::Stop &stop = {});
};
