#pragma once

#include <QString>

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

    // The facts of this machine and this process's environment.
    static Facts ofThisMachine();
    // Why the engine would not start with these facts, in Chinese; empty when it would.
    static QString problem(const Facts &facts);
};
