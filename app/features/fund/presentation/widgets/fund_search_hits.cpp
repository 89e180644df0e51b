/*
 * Puts the number of hits left out into the sentence.
 */
#include "features/fund/presentation/widgets/fund_search_hits.h"

QString FundSearchHits::leftOutText(qsizetype leftOut)
{
    return QStringLiteral("另有 %1 只基金未显示，输入更完整的代码或名称可缩小范围").arg(leftOut);
}
