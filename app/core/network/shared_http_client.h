#pragma once

#include "core/network/http_client_options.h"

#include <memory>

class HttpClient;

// The one HTTP client of the generated server clients and the settings synchronisation: base URL
// of the journal server, 15-second connect and receive time-outs, 60 seconds for the whole reply,
// statuses 200 to 399 valid, at most two redirects, and the chain TokenInterceptor,
// RetryInterceptor, LogInterceptor, then SessionInterceptor, which tells SessionRejection of every
// reply that refuses the token.
class SharedHttpClient
{
public:
    // The options above, from the application's configuration.
    static HttpClientOptions defaultOptions();

    // Creates the client unless it exists.
    static void initClient();
    // Creates a new client with these options and the chain, replacing the stored one; requests
    // in flight on the old one still end normally.
    static void resetClient(HttpClientOptions options);
    // The stored client, created first when there is none.
    static HttpClient &instance();

    // A new client with the shared chain, not stored.
    static std::shared_ptr<HttpClient> create(HttpClientOptions options);
};
