/*
 * Splits a duration into whole hours, minutes and seconds, and leaves fractions to secondsText.
 */
#include "duration_text.h"

namespace updater {

namespace {

std::string secondsText(long long milliseconds)
{
    std::string text = std::to_string(milliseconds / 1000);
    const long long fraction = milliseconds % 1000;
    if (fraction == 0)
        return text + "s";
    // Adding 1000 and cutting off the leading 1 keeps the fraction's zeros: 2050 ms gives 50, then
    // "050", then "05", so "2.05s".
    std::string digits = std::to_string(1000 + fraction).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    return text + "." + digits + "s";
}

} // namespace

std::string durationText(std::chrono::milliseconds duration)
{
    const long long total = duration.count();
    const long long hours = total / 3'600'000;
    const long long minutes = total / 60'000 % 60;
    std::string text;
    if (hours > 0)
        text += std::to_string(hours) + "h";
    if (hours > 0 || minutes > 0)
        text += std::to_string(minutes) + "m";
    return text + secondsText(total % 60'000);
}

} // namespace updater
