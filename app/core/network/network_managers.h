#pragma once

class QNetworkAccessManager;

// The application's network managers, one per purpose, each made on first use and kept for the run, so
// that the requests of one purpose share connections. A request that must end with connections of its
// own (ApiService's one-shot requests, the AI service's) makes a manager for itself instead.
class NetworkManagers
{
public:
    // The journal server, through the IPv4-first connector (ApiService).
    static QNetworkAccessManager &journal();
    // Pictures shown from links: the notebook's pictures and the avatars.
    static QNetworkAccessManager &pictures();
    // Downloads of the application's updates and of the AI tool client.
    static QNetworkAccessManager &downloads();
};
