#pragma once

#include "core/platform/web_view_refusal.h"

#include <QString>

#include <optional>

// Whether the web engine can start on this machine. Where it cannot, starting it does not fail softly:
// it ends the whole process (a missing helper program aborts; a sandbox that cannot be set up exits), so
// the application asks first and shows pages in the browser instead.
class WebEngineReadiness
{
public:
    struct Facts
    {
        bool helperFound = false;     // the engine's helper program (QtWebEngineProcess) is installed
        bool sandboxDisabled = false; // the environment turns the engine's sandbox off
        bool runningAsRoot = false;   // the engine refuses its sandbox to root
        bool userNamespaces = false;  // the sandbox's way in: a process in a user namespace of its own
    };

    // The facts of this machine and this process's environment; `programFolder` is the program's own
    // folder, where the engine also looks for its helper. Runs on any thread (the user-namespace test
    // starts a process and waits for it, which the window's thread should not).
    static Facts ofThisMachine(const QString &programFolder);
    // Why the engine would not start with these facts, and what to do; none when it would.
    static std::optional<WebViewRefusal> problem(const Facts &facts);

    // Tests fix the facts, as they fix the clock: ofThisMachine then gives these; none measures again.
    static void fixFacts(std::optional<Facts> facts);
};
