#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QList>
#include <QString>

// The orders of the notebook's "最近更新" and "按股票分类" views.
class NoteOrders
{
public:
    // The notes of one stock key.
    struct StockGroup
    {
        QString key;
        // The key's code (before its first space) and name (after it; may be empty).
        QString code;
        QString name;
        QList<EnlightenmentDiary> notes;
    };

    // Pinned notes first, then the later `dateStr` first: by the note's day, not by its last change.
    static QList<EnlightenmentDiary> recent(QList<EnlightenmentDiary> notes);
    // One group per stock key in the order first met, a note once per key it carries (twice for a
    // key it carries twice); then the groups with more notes first. Notes without keys are in none.
    static QList<StockGroup> stockGroups(const QList<EnlightenmentDiary> &notes);
    static QString codeOf(const QString &stockKey);
    static QString nameOf(const QString &stockKey);
};
