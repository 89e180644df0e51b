/*
 * Stores the message as UTF-8 in std::runtime_error and decodes it again in message().
 */
#include "data/models/data_format_error.h"

DataFormatError::DataFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString DataFormatError::message() const
{
    return QString::fromUtf8(what());
}
