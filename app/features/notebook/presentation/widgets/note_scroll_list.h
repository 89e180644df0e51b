#pragma once

#include <QScrollArea>

class QVBoxLayout;

// The scrolling column of cards or rows that each list view of the notebook fills afresh.
class NoteScrollList : public QScrollArea
{
    Q_OBJECT
public:
    explicit NoteScrollList(QWidget *parent = nullptr, int spacing = 8);

    // The rows go once the event that asked for new ones is over: a row may be its sender.
    void clear();
    void add(QWidget *row);
    // A centred grey line in place of rows ("暂无笔记").
    void addHint(const QString &text);

private:
    QVBoxLayout *m_rows;
};
