/*
 * Maps HTTP and transport errors to failures and fixed user texts, and hands failures to an
 * installed presenter for display. A bad response may speak with the server's own message; the
 * other kinds get a fixed text, drawn from the same constants in handleHttpError() and
 * transportMessage(), so a time-out reads alike from both. setPresenter() must have run before
 * showErrorDialog() can show anything.
 */
#include "core/errors/error_handler.h"

#include "core/errors/error_presenter.h"
#include "core/network/http_error.h"
#include "core/network/transport_error.h"

#include <QJsonObject>

namespace {

const QString kServerAnomaly = QStringLiteral("服务器返回异常");
const QString kTimeout = QStringLiteral("请求超时，请重试");
const QString kUnknown = QStringLiteral("未知错误，请联系技术支持");
const QString kNoConnection = QStringLiteral("网络连接失败，请检查WiFi/网线");

// The reply body's `msg` when the body is a JSON object and `msg` a text.
QString replyMessage(const HttpError &error)
{
    if (!error.response() || !error.response()->data.isObject())
        return kServerAnomaly;
    // A missing key yields an undefined value, which is no string, so it gets the fixed text just
    // as a numeric `msg` does. An empty string is passed on as it is.
    const QJsonValue message = error.response()->data.toObject().value(QStringLiteral("msg"));
    return message.isString() ? message.toString() : kServerAnomaly;
}

// Set while the library loads, by the shared UI layer (ErrorViews).
ErrorPresenter *&errorPresenter()
{
    // Being local to the function, the pointer is initialised on first use, so a presenter
    // installed during static initialisation is not reset afterwards.
    static ErrorPresenter *presenter = nullptr;
    return presenter;
}

Failure badResponseFailure(const HttpError &error)
{
    // A status of 0 or below is treated as no status, so the failure carries no code.
    const std::optional<int> status = error.response() && error.response()->status > 0
        ? std::optional<int>(error.response()->status)
        : std::nullopt;
    // 404 gives a business failure with code 404; 500, 302 or no status at all gives a server
    // failure.
    if (status && *status >= 400 && *status <= 499)
        return Failure::business(replyMessage(error), status);
    return Failure::server(replyMessage(error), status);
}

} // namespace

Failure ErrorHandler::handleHttpError(const HttpError &error)
{
    switch (error.kind()) {
    case HttpError::Kind::ConnectionTimeout:
    case HttpError::Kind::SendTimeout:
    case HttpError::Kind::ReceiveTimeout:
        return Failure::network(kTimeout);
    case HttpError::Kind::BadResponse:
        return badResponseFailure(error);
    case HttpError::Kind::ConnectionError:
        return Failure::network(kNoConnection);
    case HttpError::Kind::BadCertificate:
    case HttpError::Kind::Cancel:
    case HttpError::Kind::Unknown:
        break;
    }
    return Failure::server(kUnknown);
}

QString ErrorHandler::transportMessage(const TransportError &error)
{
    switch (error.kind) {
    case TransportError::Kind::ConnectionTimeout:
    case TransportError::Kind::ReceiveTimeout:
    case TransportError::Kind::WaitTimeout:
        return kTimeout;
    case TransportError::Kind::ConnectionFailed:
        return kNoConnection;
    // A reply did arrive but cannot be used, hence the text for unreadable replies and not the one
    // for a lost connection.
    case TransportError::Kind::ReplyTooLarge:
        return kServerAnomaly;
    case TransportError::Kind::BadCertificate:
    case TransportError::Kind::Cancelled:
    case TransportError::Kind::TooManyRedirects:
    case TransportError::Kind::Other:
        break;
    }
    return kUnknown;
}

QString ErrorHandler::unreadableReplyMessage()
{
    return kServerAnomaly;
}

// Only the pointer is kept, without ownership: the presenter must outlive its use here, and null
// turns the dialog off.
void ErrorHandler::setPresenter(ErrorPresenter *presenter)
{
    errorPresenter() = presenter;
}

void ErrorHandler::showErrorDialog(QWidget *context, const Failure &failure)
{
    if (ErrorPresenter *presenter = errorPresenter())
        presenter->showErrorDialog(context, failure);
}
