#pragma once

#include <QString>

// Text from the journal server or another peer (a reply's `msg`, a service's reason) as the program
// shows it in a label or a message: cut to a length a person reads, with a visible "…" where it was
// cut. A label lays out its whole text, word-wrapped (QLabel::sizeHint shapes every character), so a
// 50 MB message held the window's thread for half a minute and took gigabytes. The longest real
// message is one or two sentences; 200 characters still fit the error views and notes in a few lines.
//
// Every such text passes one of these before it is shown, and each cuts it here: the message values of
// the clients (Failure, which the error dialog and view show; ApiError; AiServiceError), a Raw reply's
// `msg` (ApiCall), the AI service's own messages, and the two notes that take any text (FloatingNote,
// TransientMessageBar).
class PeerText
{
public:
    static constexpr qsizetype maxLength = 200;

    // `text` as it is when it has at most `length` characters, else its start and "…", `length` in
    // all, counted and cut as WholeCharacters counts and cuts (an emoji or a flag is one character and
    // never split). A text that a page shows whole, such as a user's remark, takes a length of its own.
    static QString bounded(const QString &text, qsizetype length = maxLength);
};
