#pragma once

#include "features/notebook/domain/note_orders.h"

#include <QWidget>

class QLabel;

// One stock's notes in the "按股票分类" view: a row with an amber square of the code's first two
// characters, the name (the whole key without one), the code and the count "n 篇", which opens and
// closes the notes below it, latest first.
class NoteStockGroup : public QWidget
{
    Q_OBJECT
public:
    NoteStockGroup(const NoteOrders::StockGroup &group, bool open, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);

signals:
    void noteChosen(qint64 id);

private:
    QWidget *header(const NoteOrders::StockGroup &group);
    QWidget *noteRow(const EnlightenmentDiary &note);

    bool m_open;
    QLabel *m_chevron = nullptr;
    QWidget *m_notes = nullptr;
};
