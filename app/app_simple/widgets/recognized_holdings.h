#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>

// What the recognition of a holdings screenshot hands back: the positions as the server sent them
// (only those that are objects, in its order, of the first RecognitionLimit::maxRows entries), how
// many entries after those were left out, and the total asset in yuan, 0 when it sent none.
struct RecognizedHoldings
{
    double totalAsset = 0;
    QList<QJsonObject> positions;
    int dropped = 0;

    static RecognizedHoldings fromReply(const QJsonObject &data);
};

Q_DECLARE_METATYPE(RecognizedHoldings)
