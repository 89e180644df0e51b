#pragma once

#include <QMargins>
#include <QString>

// The three sizes of PlatformButton, by their inner space around the label.
enum class ButtonSize { small, medium, large };

// Left/right and top/bottom inner space: small 12/6, medium 16/8, large 20/10.
QMargins buttonPadding(ButtonSize size);

// "ButtonSize.small", "ButtonSize.medium", "ButtonSize.large".
QString toString(ButtonSize size);
