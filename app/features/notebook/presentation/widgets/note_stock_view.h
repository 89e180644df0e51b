#pragma once

#include "app_simple/models/enlightenment_diary.h"

#include <QList>
#include <QWidget>

class NoteScrollList;

// The "按股票分类" view of the notebook's list panel: one group per stock key of the notes, the groups
// with more notes first; the first three start open.
class NoteStockView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int openAtStart = 3;

    explicit NoteStockView(QWidget *parent = nullptr);

    void showNotes(const QList<EnlightenmentDiary> &notes);

signals:
    void noteChosen(qint64 id);

private:
    NoteScrollList *m_list;
};
