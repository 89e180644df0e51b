/*
 * Supplies fixed colours; QColor ignores the alpha byte of such values, so each is opaque.
 */
#include "presentation/mobile/theme/mobile_palette.h"

QColor MobilePalette::blue()
{
    return QColor(0xFF2F6BFFu);
}

QColor MobilePalette::greyBlue()
{
    return QColor(0xFF7A8BA6u);
}

QColor MobilePalette::lightBlue()
{
    return QColor(0xFFEAF1FFu);
}

QColor MobilePalette::darkBlue()
{
    return QColor(0xFF1E3A5Cu);
}
