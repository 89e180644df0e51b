#pragma once

#include <QRect>

#include <optional>

// Where the hidden top-level window starts, in logical pixels: at (10, 10), 1280 wide, and as high as
// the smaller of 900 and the desktop's available height (720 when that is unknown). Qt scales
// logical pixels by the screen's device pixel ratio.
class InitialWindowGeometry
{
public:
    static QRect compute(std::optional<int> availableHeight);
};
