#pragma once

class QNetworkAccessManager;

// The one HTTP client of the generated server clients, with its interceptor chain.
class SharedHttpClient
{
public:
    // Creates the client unless it exists.
    static void initClient();
    static QNetworkAccessManager &instance();
};
