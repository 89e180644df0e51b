#pragma once

#include <QString>
#include <QtGlobal>

// How many hits of a fund search get a row. A search hit is a fund of the market, not a record of the
// user's, and a server may answer a short text with tens of thousands of funds: the first maxShown are
// listed, and a line after them says how many more there are and that a longer text narrows them.
class FundSearchHits
{
public:
    static constexpr qsizetype maxShown = 200;

    // "另有 300 只基金未显示，输入更完整的代码或名称可缩小范围".
    static QString leftOutText(qsizetype leftOut);
};
