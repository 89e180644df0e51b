#pragma once

#include "core/network/http_client_options.h"
#include "core/network/http_interceptor.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class QNetworkAccessManager;
struct RawReply;
struct TransportError;

// An HTTP client in the manner of the shared client: base options, an interceptor chain, JSON
// replies decoded by their content type (a large one on a worker, see ReplyReading) and statuses outside
// the valid window turned into errors.
// Made through create() and held by shared pointer, so that a client replaced while requests are
// in flight lives until they end.
class HttpClient : public std::enable_shared_from_this<HttpClient>
{
public:
    static std::shared_ptr<HttpClient> create(HttpClientOptions options);
    ~HttpClient();

    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    const HttpClientOptions &options() const { return m_options; }
    void addInterceptor(std::unique_ptr<HttpInterceptor> interceptor);

    // Runs the request through the chain and the network; never throws.
    QCoro::Task<HttpResult> fetch(HttpRequest request);

    QCoro::Task<HttpResult> get(QString path, QList<HttpRequest::QueryItem> query = {});
    // A body given as JSON text (see OrderedJsonObject) or none.
    QCoro::Task<HttpResult> post(QString path, QList<HttpRequest::QueryItem> query = {},
                                 std::optional<QByteArray> jsonBody = std::nullopt);
    QCoro::Task<HttpResult> put(QString path, QList<HttpRequest::QueryItem> query = {},
                                std::optional<QByteArray> jsonBody = std::nullopt);
    QCoro::Task<HttpResult> deleteResource(QString path, QList<HttpRequest::QueryItem> query = {});

    // A reply as it came off the wire with its body decoded by its content type: JSON parsed (an
    // empty JSON body gives none), any other body as text. JSON that does not parse is an error.
    static std::expected<HttpResponse, HttpError> decoded(RawReply raw);

private:
    explicit HttpClient(HttpClientOptions options);

    QCoro::Task<HttpResult> transmit(HttpRequest request);
    HttpResult validated(HttpResponse response) const;
    static HttpError errorOf(const TransportError &error);

    HttpClientOptions m_options;
    std::shared_ptr<QNetworkAccessManager> m_manager;
    std::vector<std::unique_ptr<HttpInterceptor>> m_interceptors;
};
