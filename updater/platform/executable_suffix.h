#pragma once

#include <string_view>

namespace updater::platform {

// What ends the file name of a program on this platform. Linux programs carry no extension, so nothing in a
// file's name says whether it is a program.
inline constexpr std::string_view kExecutableSuffix = "";

} // namespace updater::platform
