#pragma once

#include <functional>
#include <string>
#include <vector>

class FakeJournalServer;

// One list screen driven with the dearest reply it accepts. `run` serves that reply on `server` (which the
// application's configuration already points at, with a signed-in user), opens the screen as the user does
// and returns once the screen shows what it was sent; the harness watches the window's thread meanwhile and
// records the longest it was held.
struct ScreenHoldCase
{
    std::string name;
    std::function<void(FakeJournalServer &server)> run;
};

// The account screens: the account tabs, 账户管理 and the account selectors.
std::vector<ScreenHoldCase> accountScreenHoldCases();

// The other list screens: conditions, notebook folders, notifications, review tabs and trade lists.
std::vector<ScreenHoldCase> listScreenHoldCases();
