#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// PNG pictures of tens of megapixels, made a row at a time: a test never holds one decoded, which
// would take hundreds of megabytes (and which Qt refuses to hold at all past its allocation limit).
namespace LargePictures {

// An RGB picture of one colour; a flat 8000 x 8000 one is about 200 KB. Each row gets
// `noisyPixels` pixels of noise at a place of its own, a few bytes each once compressed.
QByteArray png(QSize size, QColor colour, int noisyPixels = 0);

// A PNG whose header claims `size`, followed by a few pixels only: what a decompression bomb
// shows before it is read.
QByteArray pngClaiming(QSize size);

} // namespace LargePictures
