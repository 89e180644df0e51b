/*
 * Cuts a recognised list to its first maxRows rows and words the notice about the rest. The count
 * from take is meant to be passed on to droppedText or withDropped.
 */
#include "core/validation/recognition_limit.h"

RecognitionLimit::Taken RecognitionLimit::take(const QJsonArray &rows)
{
    if (rows.size() <= maxRows)
        return {rows, 0};
    Taken taken;
    for (qsizetype index = 0; index < maxRows; ++index)
        taken.rows.append(rows.at(index));
    // With 203 rows, 200 are kept and dropped is 3.
    taken.dropped = int(rows.size() - maxRows);
    return taken;
}

QString RecognitionLimit::droppedText(int dropped)
{
    if (dropped <= 0)
        return {};
    return QStringLiteral("识别结果超过 %1 条，另有 %2 条未添加").arg(maxRows).arg(dropped);
}

QString RecognitionLimit::withDropped(const QString &message, int dropped)
{
    if (dropped <= 0)
        return message;
    return message + QStringLiteral("；") + droppedText(dropped);
}
