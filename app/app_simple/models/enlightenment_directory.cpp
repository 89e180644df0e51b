/*
 * Reads a notebook directory from JSON; id may be none, and sortOrder is read just so that a wrong
 * type fails the result.
 */
#include "app_simple/models/enlightenment_directory.h"

#include "data/models/json_reader.h"

std::expected<EnlightenmentDirectory, ReadError> EnlightenmentDirectory::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    EnlightenmentDirectory directory;
    directory.id = reader.optionalInteger("id");
    directory.name = reader.textOr("name", QString());
    directory.icon = reader.textOr("icon", QStringLiteral("📁"));
    reader.optionalInteger("sortOrder");
    return reader.result(directory);
}
