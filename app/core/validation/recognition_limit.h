#pragma once

#include <QJsonArray>
#include <QString>

// How much one answer of the screenshot recognition may add. The answer is read by the server's AI
// and may list any number of rows, and every row becomes a row of edit fields (some start look-ups
// of their own): tens of thousands froze the window for minutes. No account holds, and no
// screenshot shows, anywhere near maxRows.
class RecognitionLimit
{
public:
    static constexpr int maxRows = 200;

    // The first maxRows entries of an answer's list, and how many after them are left out.
    struct Taken
    {
        QJsonArray rows;
        int dropped = 0;
    };
    static Taken take(const QJsonArray &rows);

    // "识别结果超过 200 条，另有 N 条未添加"; empty when nothing was left out.
    static QString droppedText(int dropped);
    // `message` followed by droppedText(dropped) when something was left out.
    static QString withDropped(const QString &message, int dropped);
};
