#pragma once

#include <QString>

#include <stdexcept>

// A reply member, list element or request value that does not have the form the server and we agreed on.
// Raised while reading or building JSON; repositories catch it and report its text as a Failure.
class DataFormatError : public std::runtime_error
{
public:
    explicit DataFormatError(const QString &message);

    QString message() const;
};
