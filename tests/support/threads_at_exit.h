#pragma once

// Ends the program with a failure when a thread that the application runs Qt's work on is still there once
// the application object is gone: a network manager's (Qt names it "QNetworkAccessManager thread") or the
// secure store's. Such a thread runs on into the process's exit, where the globals it uses go (Qt's TLS
// backend, OpenSSL's state): on a busy machine that crashed the exit now and then, and a thread left over
// is that fault every time, on any machine. Every test program watches from the moment its application
// object exists (test_main.h), and so does every benchmark that talks to the fake peers. Watching again
// changes nothing.
namespace ThreadsAtExit {
void watch();
}
