#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Brings a picture down to a smaller size while its rows are decoded: each pixel of the result is the
// mean of the picture's pixels that fall in its box, so nothing but the result, one row of sums and a
// few numbers a result column and row are held, whatever the picture's size and shape. A row may come
// whole or in pieces, so that a reader need not hold a row of a picture that is one row of a hundred
// million pixels either.
//
// The rows come in passes. A plain picture is one pass over every pixel, top to bottom. An interlaced
// one (Adam7 PNG, GIF) sends a grid of its pixels first, then the grids between them; each pass is a
// regular grid (a start, a step each way and a count each way), read a row at a time, from the top or
// (a negative step down: a BMP stored bottom-up whose rows lie at no known place) from the bottom, and
// what it adds to a row of the result is merged with what the passes before it gave there, weighed by
// how many pixels each contributed. Passes may also fill what a picture's frame leaves uncovered.
class BoxShrink
{
public:
    // `alpha`: whether the rows carry transparency; without it the result is opaque.
    BoxShrink(QSize source, QSize target, bool alpha);

    // What a shrink into `target` holds at most, the result included, in bytes.
    static qint64 memoryFor(QSize target);

    // False when the result could not be allocated.
    bool isValid() const { return !m_image.isNull(); }

    // Starts a pass over the pixels at `start` + (i * step.x, j * step.y), 0 <= i < count.width,
    // 0 <= j < count.height, all inside the picture; step.x > 0, step.y != 0. A pass that covers
    // nothing is skipped.
    void beginPass(QPoint start, QPoint step, QSize count);
    // The pass over every pixel of the picture, from the top.
    void beginWholePass() { beginPass({0, 0}, {1, 1}, m_source); }
    // The next row of the current pass: count.width pixels, straight (not premultiplied) alpha.
    void addRow(const QRgb *pixels) { addPixels(pixels, m_passCount.width()); }
    // The next `count` pixels of the current pass, left to right and row after row.
    void addPixels(const QRgb *pixels, int count);
    // The next `count` pixels of the current pass, all of one colour.
    void addFill(QRgb colour, qint64 count);
    // Passes that give every pixel of the picture outside `covered` (which may be empty) `colour`.
    void fillOutside(QRect covered, QRgb colour);
    // Whether the current pass still waits for pixels.
    bool wantsRows() const { return m_passRow < m_passCount.height(); }

    // The result (premultiplied with alpha, else opaque), once every pass has given every row.
    QImage take();

private:
    struct Pass
    {
        // The first pixel of the pass's rows in each result column, and one past the last: the pass's
        // columns in result column c are columnStarts[c] up to columnStarts[c + 1].
        std::vector<int> columnStarts;
        std::vector<int> rowCounts; // rows of the pass in each result row
    };

    template<typename Pixels>
    void add(Pixels pixels, qint64 count);
    void startRow();
    int rowsInThisBox() const;
    void endRow();
    void flushRow();
    void endPass();
    qint64 earlierPixels(int column, int row) const;

    QSize m_source;
    QSize m_target;
    bool m_alpha;
    QImage m_image;

    QPoint m_passStart;
    QPoint m_passStep;
    QSize m_passCount;
    int m_passRow = 0;
    int m_rowAt = 0;  // pixels of the current row given so far
    int m_column = 0; // the result column they have reached
    Pass m_current;
    std::vector<Pass> m_done;

    int m_sumRow = -1; // the result row the sums are for; -1 when none
    // Five a result pixel: red, green, blue (each times alpha with alpha), alpha, and how many pixels.
    std::vector<quint64> m_sums;
};
