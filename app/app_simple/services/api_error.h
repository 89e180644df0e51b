#pragma once

#include <QString>

#include <expected>
#include <optional>

// Why an ApiService operation failed. The message is complete: screens show it as it is.
class ApiError
{
public:
    enum class Kind {
        Transport, // no reply: refused, unreachable, TLS, closed
        Timeout, // the operation's wait ended
        Status, // an HTTP status other than 200
        Refused, // status 200 with another `code`, or an operation's own refusal
        Parse, // the reply is not text or not JSON
        Conversion, // the reply's data is not of the shape the operation needs
        MissingToken, // the operation needs a stored login token and there is none
    };

    ApiError(Kind kind, QString message, std::optional<int> status = std::nullopt);

    // A reply that was read but is not of the shape asked for; `detail` names what is wrong.
    static ApiError conversion(QString detail);
    // A reply that is no text or no JSON; `detail` is the reader's reason.
    static ApiError unreadable(QString detail, std::optional<int> status);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // The message as the screens that show an operation's error unchanged word it: a refusal by the
    // server (another status, or another `code`) keeps the "Exception: " in front.
    QString printed() const;
    // The HTTP status where there was a reply.
    std::optional<int> status() const { return m_status; }
    // Why a reply could not be read, in the reader's terms (member names, offsets), for diagnostics;
    // the user sees only the fixed message. Empty for the other kinds.
    const QString &detail() const { return m_detail; }

    bool operator==(const ApiError &) const = default;

private:
    Kind m_kind;
    QString m_message;
    std::optional<int> m_status;
    QString m_detail;
};

template <typename T> using ApiResult = std::expected<T, ApiError>;
