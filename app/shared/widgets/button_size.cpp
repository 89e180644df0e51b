/*
 * Maps each button size to its margins and to its name.
 */
#include "shared/widgets/button_size.h"

QMargins buttonPadding(ButtonSize size)
{
    // QMargins takes left, top, right, bottom, so small has 12 at the sides and 6 above and below.
    switch (size) {
    case ButtonSize::small:
        return {12, 6, 12, 6};
    case ButtonSize::medium:
        return {16, 8, 16, 8};
    case ButtonSize::large:
        return {20, 10, 20, 10};
    }
    // A value outside the enumerators gets the medium padding.
    return {16, 8, 16, 8};
}

QString toString(ButtonSize size)
{
    switch (size) {
    case ButtonSize::small:
        return QStringLiteral("ButtonSize.small");
    case ButtonSize::medium:
        return QStringLiteral("ButtonSize.medium");
    case ButtonSize::large:
        return QStringLiteral("ButtonSize.large");
    }
    return {};
}
