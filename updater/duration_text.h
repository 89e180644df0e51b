#pragma once

#include <chrono>
#include <string>

namespace updater {

// Hours, minutes and seconds run together, each followed by its unit letter; leading zero units are left
// out and the seconds always shown: 60 seconds read "1m0s", 90 minutes "1h30m0s", half a second "0.5s".
std::string durationText(std::chrono::milliseconds duration);

} // namespace updater
