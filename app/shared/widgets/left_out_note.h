#pragma once

#include <QtGlobal>

class QLabel;
class QString;

// What a screen says under a list the server filled when it shows only part of it. The replies' bounds
// let a list hold tens of thousands of items, and a widget per item in a box layout, or a text laid out
// per item, held the window's thread for seconds to minutes: a screen that makes widgets per item makes
// them for at most maxItems and names how many more there are. A user's real lists are far shorter.
class LeftOutNote
{
public:
    static constexpr qsizetype maxItems = 200;

    // "另有 1234 条交易记录未显示"; `what` is the noun with its measure word ("条交易记录").
    static QString text(qsizetype leftOut, const QString &what);
    // A caption in the secondary colour, named "leftOutNote", saying text(); null when none was left out.
    static QLabel *create(qsizetype leftOut, const QString &what);
};
