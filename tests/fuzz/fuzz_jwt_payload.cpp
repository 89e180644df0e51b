// The login token comes from the server and from the secure store; whatever it holds, reading its
// payload and the user in it must neither crash nor read out of bounds.
#include "core/utils/jwt_utils.h"
#include "domain/entities/user.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString token = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    JwtUtils::parsePayload(token);
    User::fromToken(token);
    return 0;
}
