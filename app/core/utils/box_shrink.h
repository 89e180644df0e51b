#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

// Brings a picture down to a smaller size while its rows are decoded, one row at a time: each pixel of
// the result is the mean of the picture's pixels that fall in its box, so nothing but the result and
// one row of sums is held, whatever the picture's size and depth.
//
// The rows come in passes. A plain picture is one pass over every pixel, top to bottom. An interlaced
// one (Adam7 PNG, GIF) sends a grid of its pixels first, then the grids between them; each pass is a
// regular grid (a start, a step each way and a count each way), read a row at a time from the top, and
// what it adds to a row of the result is merged with what the passes before it gave there, weighed by
// how many pixels each contributed. Passes may also fill what a picture's frame leaves uncovered.
class BoxShrink
{
public:
    // `alpha`: whether the rows carry transparency; without it the result is opaque.
    BoxShrink(QSize source, QSize target, bool alpha);

    // False when the result could not be allocated.
    bool isValid() const { return !m_image.isNull(); }

    // Starts a pass over the pixels at `start` + (i * step.x, j * step.y), 0 <= i < count.width,
    // 0 <= j < count.height, all inside the picture. A pass that covers nothing is skipped.
    void beginPass(QPoint start, QPoint step, QSize count);
    // The pass over every pixel of the picture.
    void beginWholePass() { beginPass({0, 0}, {1, 1}, m_source); }
    // The next row of the current pass: count.width pixels, straight (not premultiplied) alpha.
    void addRow(const QRgb *pixels);
    // Whether the current pass still waits for rows.
    bool wantsRows() const { return m_passRow < m_passCount.height(); }

    // The result (premultiplied with alpha, else opaque), once every pass has given every row.
    QImage take();

private:
    struct Pass
    {
        std::vector<int> columnCounts; // source columns of the pass in each result column
        std::vector<int> rowCounts;    // source rows of the pass in each result row
    };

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
    std::vector<int> m_targetColumnOf; // of each column of the pass
    Pass m_current;
    std::vector<Pass> m_done;

    int m_sumRow = -1;    // the result row the sums are for; -1 when none
    int m_rowsSummed = 0; // rows of the pass added into the sums
    std::vector<quint64> m_sums; // four a result pixel: red, green, blue (times alpha with alpha), alpha
};
