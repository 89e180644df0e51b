/*
 * Builds and holds the program's shared HTTP client. instance() creates it from the configuration
 * on first use, unless initClient() or resetClient() has stored one before. Both ways of storing
 * go through store(), which also arranges the release at shutdown, while create() alone gives a
 * client with the same chain that its caller owns.
 */
#include "core/network/shared_http_client.h"

#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/network/log_interceptor.h"
#include "core/network/retry_interceptor.h"
#include "core/network/session_interceptor.h"
#include "core/network/token_interceptor.h"

#include <QCoreApplication>

namespace {

constexpr std::chrono::seconds kConnectTimeout{15};
constexpr std::chrono::seconds kReceiveTimeout{15};
// Journal replies are small: one that is still coming after a minute is being trickled.
constexpr std::chrono::seconds kReplyDeadline{60};

std::shared_ptr<HttpClient> &storedClient()
{
    static std::shared_ptr<HttpClient> client;
    return client;
}

// The static's initialiser runs once, so the routine is registered a single time however often the
// client is replaced; it releases whichever client is stored when the application object goes.
void store(std::shared_ptr<HttpClient> client)
{
    // Released while the application object still exists: the network stack needs it to close down.
    static const bool releaseRegistered = [] {
        qAddPostRoutine([] { storedClient().reset(); });
        return true;
    }();
    Q_UNUSED(releaseRegistered);
    storedClient() = std::move(client);
}

} // namespace

HttpClientOptions SharedHttpClient::defaultOptions()
{
    const AppConfig &config = AppConfig::current();
    HttpClientOptions options;
    options.baseUrl = config.baseUrl();
    options.connectTimeout = kConnectTimeout;
    options.receiveTimeout = kReceiveTimeout;
    options.replyDeadline = kReplyDeadline;
    options.minValidStatus = 200;
    options.maxValidStatus = 399;
    options.maxRedirects = 2;
    options.extraCaCertificates = config.extraCaCertificates();
    return options;
}

void SharedHttpClient::initClient()
{
    if (!storedClient())
        store(create(defaultOptions()));
}

void SharedHttpClient::resetClient(HttpClientOptions options)
{
    store(create(std::move(options)));
}

// Do not keep the reference across resetClient(), which drops the stored pointer behind it.
HttpClient &SharedHttpClient::instance()
{
    initClient();
    return *storedClient();
}

std::shared_ptr<HttpClient> SharedHttpClient::create(HttpClientOptions options)
{
    std::shared_ptr<HttpClient> client = HttpClient::create(std::move(options));
    client->addInterceptor(std::make_unique<TokenInterceptor>());
    // Holds a plain reference to the client that owns it; a shared pointer here would form a cycle
    // and keep the client alive.
    client->addInterceptor(std::make_unique<RetryInterceptor>(*client));
    client->addInterceptor(std::make_unique<LogInterceptor>());
    client->addInterceptor(std::make_unique<SessionInterceptor>());
    return client;
}
