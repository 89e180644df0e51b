/*
 * Finds one named part in a multipart body by walking from delimiter to delimiter. The boundary
 * comes from the Content-Type header, and the file and field readers both go through the same
 * search.
 */
#include "demo_multipart.h"

#include <QRegularExpression>

namespace {

QByteArray boundaryOf(const RecordedRequest &request)
{
    const QByteArray type = request.header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return {};
    // The 9 is the length of "boundary=". The header may quote the value, but the body uses it
    // without quotes.
    QByteArray boundary = type.mid(at + 9).trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    return boundary;
}

// The quoted value of a Content-Disposition parameter ("name", "filename").
QString parameter(const QByteArray &headers, const char *key)
{
    // The separator before the key keeps "name" from matching inside "filename".
    const QRegularExpression pattern(QStringLiteral("[; ]%1=\"([^\"]*)\"").arg(QLatin1String(key)));
    const auto match = pattern.match(QString::fromUtf8(headers));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

std::optional<DemoMultipart::File> DemoMultipart::file(const RecordedRequest &request)
{
    const auto found = part(request, QStringLiteral("file"));
    if (!found)
        return std::nullopt;
    return File{parameter(found->headers, "filename"), found->body};
}

QString DemoMultipart::field(const RecordedRequest &request, const QString &name)
{
    const auto found = part(request, name);
    return found ? QString::fromUtf8(found->body) : QString();
}

std::optional<DemoMultipart::Part> DemoMultipart::part(const RecordedRequest &request, const QString &name)
{
    const QByteArray boundary = boundaryOf(request);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    qsizetype start = request.body.indexOf(delimiter);
    while (start >= 0) {
        // The 2 skips the line break after the delimiter. On the closing delimiter it skips the
        // two dashes instead; no further delimiter follows, so the search ends with no part.
        const qsizetype headersAt = start + delimiter.size() + 2;
        const qsizetype next = request.body.indexOf("\r\n" + delimiter, headersAt);
        const qsizetype bodyAt = request.body.indexOf("\r\n\r\n", headersAt);
        if (next < 0 || bodyAt < 0 || bodyAt > next)
            return std::nullopt;
        const QByteArray headers = request.body.mid(headersAt, bodyAt - headersAt);
        // The body starts after the 4 bytes of the blank line and ends before the line break that
        // belongs to the next delimiter, so binary content is kept byte for byte.
        if (parameter(headers, "name") == name)
            return Part{headers, request.body.mid(bodyAt + 4, next - bodyAt - 4)};
        // Skipping the line break puts start on the delimiter itself, as in the first round.
        start = next + 2;
    }
    return std::nullopt;
}
