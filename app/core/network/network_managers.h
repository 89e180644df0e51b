#pragma once

#include <memory>

class QNetworkAccessManager;

// Every network manager of the application. A manager runs its requests on a thread of its own, and that
// thread must end while the application object still exists: it uses Qt's and OpenSSL's globals, which go
// when the process exits, and a manager left running into the exit was caught looking up Qt's TLS backend
// after it had gone (a crash at exit). So the managers are made here, and every one still there when the
// application object goes is released then, which ends its thread, once every coroutine still waiting has
// ended (EndsAtExit); a request still under way is left unfinished.
class NetworkManagers
{
public:
    // One per purpose, made on first use and kept for the run, so that the requests of one purpose share
    // connections.
    // The journal server, through the IPv4-first connector (ApiService).
    static QNetworkAccessManager &journal();
    // Pictures shown from links: the notebook's pictures and the avatars.
    static QNetworkAccessManager &pictures();
    // Downloads of the application's updates and of the AI tool client.
    static QNetworkAccessManager &downloads();

    // A manager of its holders' own, for a client that must end with connections of its own (an HTTP
    // client, the conditions client, a one-shot request). It goes when the last holder lets go, on a later
    // turn of the event loop (never inside a signal of one of its replies, which a holder's last step may
    // run in), or when the application object goes, whichever comes first.
    static std::shared_ptr<QNetworkAccessManager> make();
};
