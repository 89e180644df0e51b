#pragma once

#include <memory>

class QDialog;
class RequestCancel;

// The stop of what a dialog reads (ApiService::stoppedBy): cancelled once the dialog closes, whichever way
// (its buttons, Escape, a click beside it, the window's close), or is deleted, so that no read it asked goes
// on after it: the reads under way are aborted and none asked after is sent. The dialog hands its reads to
// its rows and cards, and each of those reads with `readingFor(*row)` of them, so that a row removed stops
// its own reads too. Writes the user asked are sent with the service the dialog was given.
class DialogStop
{
public:
    static std::shared_ptr<RequestCancel> of(QDialog &dialog);
};
