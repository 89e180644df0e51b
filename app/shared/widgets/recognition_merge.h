#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// What becomes of holdings read from a screenshot when the form already holds some: a second
// screenshot of the same page added them again, the same stocks twice, without a word. The user is
// asked: "替换" (the form's holdings give way to the recognised ones), "追加" (the recognised ones go
// after them) or "取消" (the recognition is dropped and the form stays as it is).
class RecognitionMerge
{
public:
    enum class Answer { Replace, Append, Cancel };

    // Asks over `context`, counting `held` and `recognised` in `unit` ("只股票"); Escape is "取消",
    // and a click beside the question does not close it.
    static QCoro::Task<Answer> ask(QWidget *context, qsizetype held, qsizetype recognised, QString unit);
};
