/*
 * Maps each chart role to one opaque colour; all are fixed here except the dividend's, which comes
 * from the application theme.
 */
#include "presentation/mobile/fund_detail/fund_chart_colours.h"

#include "app/app_theme.h"

QColor FundChartColours::of(Role role)
{
    switch (role) {
    case Role::Series:
        // The literals read as 0xAARRGGBB: here red 0x4A, green 0x72 and blue 0xF5.
        return QColor(0xFF4A72F5u);
    case Role::Buy:
        return QColor(0xFFEF4444u);
    case Role::Sell:
        return QColor(0xFF10B981u);
    case Role::Dividend:
        return AppTheme::kLine(AppTheme::KLine::Dividend);
    case Role::Cost:
        return QColor(0xFF9B5DE5u);
    case Role::Rule:
        return QColor(0xFFEDF0F4u);
    case Role::Label:
        return QColor(0xFF94A3B8u);
    case Role::Crosshair:
        return QColor(0xFF666666u);
    case Role::TooltipTitle:
        return QColor(0xFF1E293Bu);
    case Role::TooltipDetail:
        return QColor(0xFF64748Bu);
    }
    // Reached only by a value outside the enumerators, which gets black.
    return QColor(0xFF000000u);
}
