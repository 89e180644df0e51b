#include "core/network/shared_http_client.h"

#include "core/config/app_config.h"
#include "core/network/http_client.h"
#include "core/network/log_interceptor.h"
#include "core/network/retry_interceptor.h"
#include "core/network/token_interceptor.h"

namespace {

constexpr std::chrono::seconds kConnectTimeout{15};
constexpr std::chrono::seconds kReceiveTimeout{15};

std::shared_ptr<HttpClient> &storedClient()
{
    static std::shared_ptr<HttpClient> client;
    return client;
}

} // namespace

HttpClientOptions SharedHttpClient::defaultOptions()
{
    const AppConfig &config = AppConfig::current();
    HttpClientOptions options;
    options.baseUrl = config.baseUrl();
    options.connectTimeout = kConnectTimeout;
    options.receiveTimeout = kReceiveTimeout;
    options.minValidStatus = 200;
    options.maxValidStatus = 399;
    options.maxRedirects = 2;
    options.extraCaCertificates = config.extraCaCertificates();
    return options;
}

void SharedHttpClient::initClient()
{
    if (!storedClient())
        storedClient() = create(defaultOptions());
}

void SharedHttpClient::resetClient(HttpClientOptions options)
{
    storedClient() = create(std::move(options));
}

bool SharedHttpClient::hasClient()
{
    return storedClient() != nullptr;
}

HttpClient &SharedHttpClient::instance()
{
    initClient();
    return *storedClient();
}

std::shared_ptr<HttpClient> SharedHttpClient::create(HttpClientOptions options)
{
    std::shared_ptr<HttpClient> client = HttpClient::create(std::move(options));
    client->addInterceptor(std::make_unique<TokenInterceptor>());
    client->addInterceptor(std::make_unique<RetryInterceptor>(*client));
    client->addInterceptor(std::make_unique<LogInterceptor>());
    return client;
}
