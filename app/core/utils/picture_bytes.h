#pragma once

#include <QByteArray>
#include <QImage>

// Tells a picture from other bytes before anything is sent: a file named "x.png" may hold text. Only
// the formats the pickers offer (PNG, JPEG, GIF, WebP, BMP) count, decoded whole; Qt reads a few
// more (TGA, WBMP) whose headers are so loose that random bytes now and then pass for one.
class PictureBytes
{
public:
    // The picture, turned as its camera data says; a null image for anything else.
    static QImage decode(const QByteArray &bytes);
    static bool isPicture(const QByteArray &bytes);
};
