#pragma once

#include "shared/theme/app_style.h"
#include "shared/theme/app_theme.h"

// The application's look as the program's start installs it (vornic_app_main): its style (tables, lists,
// scroll bars and frames are drawn by it, not by Qt's default style) and its theme's font and palette. A
// benchmark that makes or paints widgets installs it once, after the application object, so that it
// measures what a user's screen draws.
namespace AppLook {

inline void install()
{
    AppStyle::install();
    AppTheme::apply();
}

} // namespace AppLook
