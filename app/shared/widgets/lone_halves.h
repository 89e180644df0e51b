#pragma once

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

// Keeps lone halves of surrogate pairs out of a text box: each becomes U+FFFD, the mark the box draws for
// it, as it comes in (a paste of text that holds one, a drop, an input method's commit, a text the program
// sets). Half an emoji is no text: sent as it was, it reached the server as "\ude00" and a search as "?".
// Replaced rather than dropped, what the box sends is what the user saw, and every other unit keeps its
// place, so the cursor, the selection and the places the undo history keeps stay right.
//
// A line edit without a validator is given one that mends the text before the box takes it, so that no one
// hears of the lone half; Qt then sets the mended text anew, which clears the box's undo history, a cost
// only an edit that brought a lone half pays. A line edit with a validator of its own keeps it: the one the
// program sets (CharacterLimit's) mends the same way, and Qt's number boxes refuse what is no number. A text
// box mends what an edit brought, as the box tells that its text changed, within the edit's own step of the
// undo history. Read-only text boxes are left as they are.
//
// WholeCharacterCursor calls keepOut for every box as it is first shown.
class LoneHalves
{
public:
    static void keepOut(QLineEdit *box);
    static void keepOut(QPlainTextEdit *box);
    static void keepOut(QTextEdit *box);
};
