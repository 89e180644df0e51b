#include "core/utils/peer_text.h"

QString PeerText::bounded(const QString &text)
{
    if (text.size() <= maxLength)
        return text;
    qsizetype kept = maxLength - 1;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}
