#pragma once

#include <functional>
#include <string>
#include <vector>

class FakeJournalServer;
class QAbstractScrollArea;

// One list screen driven with the dearest reply it accepts. `run` serves that reply on `server` (which the
// application's configuration already points at, with a signed-in user), opens the screen as the user does
// and returns once the screen shows what it was sent; the harness watches the window's thread meanwhile and
// records the longest it was held. A case that cannot show it (the screen never showed it, a part it drives is
// not there) throws std::runtime_error, and the run ends with that error in place of its figures.
struct ScreenHoldCase
{
    std::string name;
    std::function<void(FakeJournalServer &server)> run;
};

// Called by a case once its screen shows what it was sent, for a list the user brings to its last record:
// `drive` does it as the user does (a scroll to the end while rows are made, "加载更多" until none is
// left) and returns once the last record is shown. The harness watches it apart from the opening, as the
// case's `<name>_to_last_row_hold_ms`; outside a watched run it only drives.
void driveToLastRow(const std::function<void()> &drive);

// Holds `area`'s bar at its end, as a user drags it there and keeps it there, turning the event loop
// until `reached` holds (the list's last record shown); throws when the cases' long wait passed first.
void scrollUntil(QAbstractScrollArea *area, const std::function<bool()> &reached);

// The account screens: the account tabs, 账户管理 and the account selectors.
std::vector<ScreenHoldCase> accountScreenHoldCases();

// The other list screens: conditions, notebook folders, notifications, review tabs and trade lists.
std::vector<ScreenHoldCase> listScreenHoldCases();
