/*
 * Turns a request into a decoded reply or an error. The verb helpers build a request for fetch(),
 * which passes it through the interceptors, sends it with transmit() and offers a failure back to
 * them. transmit() merges the client's options into the request, waits for the transport, has the
 * body decoded and checks the status last. The options and the interceptors are shared by all
 * requests of a client, and requests in flight walk the interceptor list across suspensions.
 */
#include "core/network/http_client.h"

#include "core/network/http_transport.h"
#include "core/network/json_parser.h"
#include "core/network/network_managers.h"
#include "core/network/query_text.h"
#include "core/network/reply_reading.h"
#include "core/network/reply_text.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

namespace {

bool isAbsolute(const QString &path)
{
    return path.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)
        || path.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
}

// The query keeps its order and repeated keys: {a, 1}, {b, 2} becomes a=1&b=2. No slash is put
// between the base URL and the path, so one of the two has to bring it.
QUrl urlOf(const QString &baseUrl, const HttpRequest &request)
{
    QByteArray query;
    for (const auto &[key, value] : request.query) {
        if (!query.isEmpty())
            query += '&';
        // Key and value are encoded apart, before the separators go in, so that an '&' or '='
        // within a value cannot split it.
        query += QueryText::component(key) + '=' + QueryText::component(value);
    }
    const QString text = isAbsolute(request.path) ? request.path : baseUrl + request.path;
    return QueryText::withQuery(text, query);
}

QSslConfiguration sslConfigurationWith(const QList<QSslCertificate> &extraCaCertificates)
{
    // A copy of the default, so the added authorities hold only for requests given this
    // configuration and not for the whole process.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!extraCaCertificates.isEmpty())
        configuration.addCaCertificates(extraCaCertificates);
    return configuration;
}

} // namespace

std::shared_ptr<HttpClient> HttpClient::create(HttpClientOptions options)
{
    // The constructor is private, which std::make_shared cannot reach.
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

HttpClient::HttpClient(HttpClientOptions options)
    : m_options(std::move(options)),
      m_manager(NetworkManagers::make())
{
}

HttpClient::~HttpClient() = default;

void HttpClient::addInterceptor(std::unique_ptr<HttpInterceptor> interceptor)
{
    // Links run in the order they were added. Add them before the first fetch(): growing the
    // vector while a request is suspended in one of its loops would invalidate that loop's
    // iterators.
    m_interceptors.push_back(std::move(interceptor));
}

QCoro::Task<HttpResult> HttpClient::fetch(HttpRequest request)
{
    // Keeps the client, its links and the manager that the transport holds by reference alive
    // while this coroutine is suspended. The client must already be owned by a shared pointer, or
    // shared_from_this() throws.
    const std::shared_ptr<HttpClient> self = shared_from_this();
    for (const auto &interceptor : m_interceptors)
        request = co_await interceptor->onRequest(std::move(request));
    HttpResult result = co_await transmit(request);
    // A link that returns another error hands that one to the next link; the first reply ends the
    // loop. With three links of which the second recovers, the third's onError() is skipped, but
    // its onResult() still runs. Each link sees the request as onRequest() left it.
    for (auto link = m_interceptors.begin(); !result && link != m_interceptors.end(); ++link)
        result = co_await (*link)->onError(request, result.error());
    for (const auto &interceptor : m_interceptors)
        interceptor->onResult(request, result);
    co_return result;
}

QCoro::Task<HttpResult> HttpClient::get(QString path, QList<HttpRequest::QueryItem> query)
{
    return fetch(HttpRequest::get(std::move(path), std::move(query)));
}

QCoro::Task<HttpResult> HttpClient::post(QString path, QList<HttpRequest::QueryItem> query,
                                         std::optional<QByteArray> jsonBody)
{
    HttpRequest request = HttpRequest::post(std::move(path), std::move(query));
    request.body = std::move(jsonBody);
    return fetch(std::move(request));
}

QCoro::Task<HttpResult> HttpClient::put(QString path, QList<HttpRequest::QueryItem> query,
                                        std::optional<QByteArray> jsonBody)
{
    HttpRequest request = HttpRequest::put(std::move(path), std::move(query));
    request.body = std::move(jsonBody);
    return fetch(std::move(request));
}

QCoro::Task<HttpResult> HttpClient::deleteResource(QString path, QList<HttpRequest::QueryItem> query)
{
    return fetch(HttpRequest::deleteResource(std::move(path), std::move(query)));
}

QCoro::Task<HttpResult> HttpClient::transmit(HttpRequest request)
{
    TransportRequest outgoing;
    outgoing.method = request.method;
    outgoing.url = urlOf(m_options.baseUrl, request);
    outgoing.headers = m_options.headers;
    for (const auto &[name, value] : request.headers) {
        // A header of the request replaces the client's default of the same name, whatever its
        // case. If the request itself repeats a name, the last value wins.
        outgoing.headers.removeIf(
            [&name](const auto &header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
        outgoing.headers.append({name, value});
    }
    outgoing.body = request.body;
    outgoing.connectTimeout = m_options.connectTimeout;
    outgoing.receiveTimeout = m_options.receiveTimeout;
    outgoing.replyDeadline = m_options.replyDeadline;
    outgoing.maxRedirects = m_options.maxRedirects;
    // Without authorities of its own the platform's default is the configuration; making one loads the
    // TLS library, which a plain connection does not need.
    if (!m_options.extraCaCertificates.isEmpty())
        outgoing.sslConfiguration = sslConfigurationWith(m_options.extraCaCertificates);

    TransportResult raw = co_await HttpTransport::send(*m_manager, std::move(outgoing));
    if (!raw)
        co_return std::unexpected(errorOf(raw.error()));
    // Taken before the reply is moved into the lambda below, which leaves this body empty.
    const qsizetype bytes = raw->body.size();
    QCoro::Task<std::expected<HttpResponse, HttpError>> reading
        = ReplyReading::read(bytes, [reply = std::move(*raw)]() mutable { return decoded(std::move(reply)); });
    std::expected<HttpResponse, HttpError> response = co_await reading;
    if (!response)
        co_return std::unexpected(response.error());
    // Decoding comes before the status check, so a 500 reply with broken JSON ends as an Unknown
    // parse error, not as a BadResponse.
    co_return validated(std::move(*response));
}

HttpResult HttpClient::validated(HttpResponse response) const
{
    if (response.status >= m_options.minValidStatus && response.status <= m_options.maxValidStatus)
        return response;
    // The text is built before the response is moved into the error, which carries the decoded
    // reply to the caller.
    const QString message
        = QStringLiteral("The request returned an invalid status code of %1.").arg(response.status);
    return std::unexpected(HttpError(HttpError::Kind::BadResponse, message, std::move(response)));
}

HttpError HttpClient::errorOf(const TransportError &error)
{
    // Both kinds of waiting too long become ReceiveTimeout, so callers of the client cannot tell
    // them apart. Without a default label the compiler can warn when a new kind is not handled.
    switch (error.kind) {
    case TransportError::Kind::ConnectionTimeout:
        return HttpError(HttpError::Kind::ConnectionTimeout, error.message);
    case TransportError::Kind::ReceiveTimeout:
    case TransportError::Kind::WaitTimeout:
        return HttpError(HttpError::Kind::ReceiveTimeout, error.message);
    case TransportError::Kind::BadCertificate:
        return HttpError(HttpError::Kind::BadCertificate, error.message);
    case TransportError::Kind::Cancelled:
        return HttpError(HttpError::Kind::Cancel, error.message);
    case TransportError::Kind::ConnectionFailed:
        return HttpError(HttpError::Kind::ConnectionError, error.message);
    case TransportError::Kind::ReplyTooLarge:
        // A reply that came but was not read: a bad response without a body, "服务器返回异常".
        return HttpError(HttpError::Kind::BadResponse, error.message);
    case TransportError::Kind::TooManyRedirects:
    case TransportError::Kind::Other:
        break;
    }
    return HttpError(HttpError::Kind::Unknown, error.message);
}

// Uses no state of the client, so it can run on a worker thread.
std::expected<HttpResponse, HttpError> HttpClient::decoded(RawReply raw)
{
    HttpResponse response;
    response.status = raw.status;
    response.headers = std::move(raw.headers);
    response.url = std::move(raw.url);
    response.rawBody = std::move(raw.body);
    // Read from the response, because the headers have already been moved out of the raw reply.
    const QByteArray contentType = response.header("Content-Type");
    if (!ReplyText::isJsonContentType(contentType)) {
        const std::optional<QString> text = ReplyText::byContentType(response.rawBody, contentType);
        response.data = text.value_or(QString::fromUtf8(response.rawBody));
        return response;
    }
    // An empty or blank JSON body, as with a 204, is no error: data stays Undefined and hasData()
    // is false.
    if (response.rawBody.trimmed().isEmpty())
        return response;
    std::expected<QJsonValue, QString> parsed = JsonParser::parse(response.rawBody);
    // This error carries no response, so the status and the raw body do not reach the caller.
    if (!parsed)
        return std::unexpected(HttpError(HttpError::Kind::Unknown, parsed.error()));
    response.data = *parsed;
    return response;
}
