#pragma once

#include <QObject>

// The text cursor of every line edit and text box of the program steps over whole characters, as
// WholeCharacters finds them. Qt 6.4 moves the cursor and deletes by boundaries of its own, which fall
// between the two halves of an emoji that Thai or Devanagari follows and inside a flag after an emoji:
// → and a letter typed there split the emoji into two lone halves ("�a�"), which were stored and sent.
// Here →, ←, Shift+→, Shift+←, Delete and Backspace step over a whole character wherever one is longer
// than a unit (elsewhere Qt's own step is the same), in a line that runs right to left as well (→ then
// goes back in the text, as Qt's cursor moves it there), and a cursor that lands inside a character by any
// other way (a click, ↑ or ↓, a step by words) goes on to its edge, the way it moved. The keys a
// completer's open list hands on to its box are taken the same way. Read-only boxes are left to Qt. Every
// box also keeps lone halves of surrogate pairs out of its text (LoneHalves).
//
// One watcher serves the whole application. It is installed as the library is loaded, so that every box
// of the program and of its tests has it, however it was made.
class WholeCharacterCursor : public QObject
{
    Q_OBJECT
public:
    // Installs the watcher on the application; nothing when there is none or it has one.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WholeCharacterCursor(QObject *application);
};
