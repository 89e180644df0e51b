#pragma once

#include <QByteArray>

// The orientation a camera records in a picture's EXIF data (a TIFF structure): 1 to 8, as the EXIF
// standard numbers them; 1 (as stored) when there is none or the data is broken.
class ExifOrientation
{
public:
    // `exif`: the body of a JPEG's APP1 segment, starting with "Exif\0\0".
    static int fromJpegSegment(const QByteArray &exif);
};
