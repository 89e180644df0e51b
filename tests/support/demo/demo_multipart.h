#pragma once

#include "support/recorded_request.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads the parts of a multipart/form-data upload as the client sends them.
class DemoMultipart
{
public:
    struct File
    {
        QString fileName;
        QByteArray bytes;
    };

    // The part named "file"; none when the request is not multipart or has no such part.
    static std::optional<File> file(const RecordedRequest &request);
    // The text of a plain field; empty when absent.
    static QString field(const RecordedRequest &request, const QString &name);

private:
    struct Part
    {
        QByteArray headers;
        QByteArray body;
    };

    static std::optional<Part> part(const RecordedRequest &request, const QString &name);
};
