/*
 * Computes the start rectangle: an available 1080 gives height 900, 700 gives 700, 0 gives 720.
 */
#include "initial_window_geometry.h"

#include <algorithm>

QRect InitialWindowGeometry::compute(std::optional<int> availableHeight)
{
    const int height = availableHeight && *availableHeight > 0 ? std::min(900, *availableHeight) : 720;
    return QRect(10, 10, 1280, height);
}
