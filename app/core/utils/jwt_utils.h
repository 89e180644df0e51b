#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Reads the claims of a login token (a JSON Web Token in compact form). The signature is never
// checked and no claim is tested here: the token only tells who the server thinks is signed in.
class JwtUtils
{
public:
    // The payload (middle part) as a JSON object, or none for anything that is not three
    // dot-separated parts with a Base64url-encoded UTF-8 JSON object in the middle.
    static std::optional<QJsonObject> parsePayload(const QString &token);
};
