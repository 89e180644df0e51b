#include "app_simple/models/enlightenment_directory.h"

#include "data/models/json_reader.h"

std::expected<EnlightenmentDirectory, ReadError> EnlightenmentDirectory::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    EnlightenmentDirectory directory;
    directory.id = reader.optionalInteger(QStringLiteral("id"));
    directory.name = reader.textOr(QStringLiteral("name"), QString());
    directory.icon = reader.textOr(QStringLiteral("icon"), QStringLiteral("📁"));
    reader.optionalInteger(QStringLiteral("sortOrder"));
    return reader.result(directory);
}
