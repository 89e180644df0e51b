#pragma once

#include <QWidget>

// The right panel when no note is open: a book and the invitation to pick or start a note.
class NoteEmptyState : public QWidget
{
    Q_OBJECT
public:
    explicit NoteEmptyState(QWidget *parent = nullptr);
};
