/*
 * Shortens text on whole-character boundaries found by WholeCharacters.
 */
#include "core/utils/peer_text.h"

#include "core/utils/whole_characters.h"

QString PeerText::bounded(const QString &text, qsizetype length)
{
    if (text.size() <= length || WholeCharacters::endOf(text, length) == text.size())
        return text;
    // Stops at length - 1 so the ellipsis fits.
    return text.first(WholeCharacters::endOf(text, length - 1)) + QChar(0x2026);
}
