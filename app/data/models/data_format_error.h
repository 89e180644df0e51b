#pragma once

#include "data/models/read_error.h"

#include <QString>

#include <expected>
#include <stdexcept>

// A reply member, list element or request value that does not have the form the server and we agreed on.
// Raised while reading or building JSON; repositories catch it and report its text as a Failure.
class DataFormatError : public std::runtime_error
{
public:
    explicit DataFormatError(const QString &message);

    QString message() const;

    // The value read, or this error with the reader's text.
    template <typename T> static T valueOf(std::expected<T, ReadError> read)
    {
        if (!read)
            throw DataFormatError(read.error().message);
        return std::move(*read);
    }
};
