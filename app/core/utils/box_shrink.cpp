#include "core/utils/box_shrink.h"

#include <algorithm>

namespace {

// Sums kept a result pixel (BoxShrink::m_sums).
constexpr std::size_t kSums = 5;
// Passes a picture is read in at most: seven Adam7 grids, or four GIF passes and four uncovered sides.
constexpr qint64 kMostPasses = 8;

// The result column (or row) a source one falls in.
int boxOf(qint64 source, qint64 sourceLength, qint64 targetLength)
{
    return int(source * targetLength / sourceLength);
}

// Of the positions start + i * step (0 <= i < count, step > 0), the first at or past each result box
// (0 .. targetLength): those in box b are starts[b] up to starts[b + 1].
std::vector<int> boxStarts(qint64 start, qint64 step, int count, qint64 sourceLength, qint64 targetLength)
{
    std::vector<int> starts(std::size_t(targetLength) + 1);
    // Position p falls in box b or later when p * targetLength >= b * sourceLength.
    const qint64 stride = step * targetLength;
    for (qint64 box = 0; box <= targetLength; ++box) {
        const qint64 reach = box * sourceLength - start * targetLength;
        const qint64 first = reach <= 0 ? 0 : (reach + stride - 1) / stride;
        starts[std::size_t(box)] = int(std::min<qint64>(first, count));
    }
    return starts;
}

// a / b rounded to the nearest; b > 0.
quint64 roundedQuotient(quint64 a, quint64 b)
{
    return (a + b / 2) / b;
}

// Pixels given one by one.
struct GivenPixels
{
    const QRgb *at;

    void sumInto(quint64 *sum, int count, bool alpha)
    {
        const QRgb *end = at + count;
        if (alpha) {
            for (; at != end; ++at) {
                const quint64 opacity = qAlpha(*at);
                sum[0] += qRed(*at) * opacity;
                sum[1] += qGreen(*at) * opacity;
                sum[2] += qBlue(*at) * opacity;
                sum[3] += opacity;
            }
            return;
        }
        for (; at != end; ++at) {
            sum[0] += qRed(*at);
            sum[1] += qGreen(*at);
            sum[2] += qBlue(*at);
        }
    }
};

// A run of pixels of one colour.
struct FilledPixels
{
    QRgb colour;

    void sumInto(quint64 *sum, qint64 count, bool alpha) const
    {
        const quint64 opacity = alpha ? qAlpha(colour) : 1;
        sum[0] += qRed(colour) * opacity * quint64(count);
        sum[1] += qGreen(colour) * opacity * quint64(count);
        sum[2] += qBlue(colour) * opacity * quint64(count);
        sum[3] += (alpha ? opacity : 0) * quint64(count);
    }
};

} // namespace

BoxShrink::BoxShrink(QSize source, QSize target, bool alpha)
    : m_source(source)
    , m_target(target)
    , m_alpha(alpha)
    , m_image(target, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    m_sums.assign(std::size_t(target.width()) * kSums, 0);
    // What no pass covers stays transparent (black when opaque).
    if (!m_image.isNull())
        m_image.fill(alpha ? 0u : 0xff000000u);
}

qint64 BoxShrink::memoryFor(QSize target)
{
    const qint64 width = target.width();
    const qint64 height = target.height();
    return width * height * 4 + width * qint64(kSums * sizeof(quint64))
           + kMostPasses * (width + 1 + height) * qint64(sizeof(int));
}

void BoxShrink::beginPass(QPoint start, QPoint step, QSize count)
{
    endPass();
    m_passStart = start;
    m_passStep = step;
    m_passCount = count.isEmpty() ? QSize(0, 0) : count;
    m_passRow = 0;
    m_rowAt = 0;
    if (m_passCount.isEmpty() || m_image.isNull())
        return;
    m_current.columnStarts
        = boxStarts(start.x(), step.x(), m_passCount.width(), m_source.width(), m_target.width());
    // The rows of a pass read from the bottom are the grid from its lowest row up, read the other way.
    const int rows = m_passCount.height();
    const qint64 top = step.y() > 0 ? start.y() : start.y() + qint64(rows - 1) * step.y();
    const std::vector<int> rowStarts
        = boxStarts(top, std::abs(step.y()), rows, m_source.height(), m_target.height());
    m_current.rowCounts.resize(std::size_t(m_target.height()));
    for (std::size_t row = 0; row < m_current.rowCounts.size(); ++row)
        m_current.rowCounts[row] = rowStarts[row + 1] - rowStarts[row];
}

void BoxShrink::addPixels(const QRgb *pixels, int count)
{
    add(GivenPixels{pixels}, count);
}

// Whole rows of a fill go in together, as many at once as fall in one result row: a fill over millions
// of rows (the rest of a run-length picture, a frame's uncovered screen) costs what its result rows do.
void BoxShrink::addFill(QRgb colour, qint64 count)
{
    if (m_image.isNull())
        return;
    const FilledPixels fill{colour};
    const qint64 width = m_passCount.width();
    if (m_rowAt > 0) {
        const qint64 restOfRow = std::min<qint64>(count, width - m_rowAt);
        add(fill, restOfRow);
        count -= restOfRow;
    }
    while (m_rowAt == 0 && wantsRows() && count >= width) {
        startRow();
        const int rows = int(std::clamp<qint64>(rowsInThisBox(), 1, count / width));
        const int *starts = m_current.columnStarts.data();
        for (int column = 0; column < m_target.width(); ++column) {
            const qint64 pixels = qint64(starts[column + 1] - starts[column]) * rows;
            if (pixels == 0)
                continue;
            quint64 *sum = m_sums.data() + std::size_t(column) * kSums;
            fill.sumInto(sum, pixels, m_alpha);
            sum[4] += quint64(pixels);
        }
        m_passRow += rows;
        count -= qint64(rows) * width;
    }
    add(fill, count);
}

// How many rows of the pass, from the current one on, fall in the result row the sums are for.
int BoxShrink::rowsInThisBox() const
{
    const qint64 sourceHeight = m_source.height();
    const qint64 targetHeight = m_target.height();
    const qint64 start = m_passStart.y();
    const qint64 step = m_passStep.y();
    qint64 end = 0;
    if (step > 0) {
        // The first row of the pass in the next result row: (start + j * step) * T >= (row + 1) * H.
        const qint64 reach = (m_sumRow + 1) * sourceHeight - start * targetHeight;
        end = reach <= 0 ? 0 : (reach + step * targetHeight - 1) / (step * targetHeight);
    } else {
        // From the bottom: rows stay in this result row down to its first source row.
        const qint64 lowest = (m_sumRow * sourceHeight + targetHeight - 1) / targetHeight;
        end = (start - lowest) / -step + 1;
    }
    return int(std::min<qint64>(end, m_passCount.height()) - m_passRow);
}

void BoxShrink::fillOutside(QRect covered, QRgb colour)
{
    if (covered.isEmpty())
        covered = QRect(0, 0, m_source.width(), 0);
    const QRect parts[] = {
        QRect(0, 0, m_source.width(), covered.top()),
        QRect(0, covered.bottom() + 1, m_source.width(), m_source.height() - covered.bottom() - 1),
        QRect(0, covered.top(), covered.left(), covered.height()),
        QRect(covered.right() + 1, covered.top(), m_source.width() - covered.right() - 1, covered.height()),
    };
    for (const QRect &part : parts) {
        if (part.isEmpty())
            continue;
        beginPass(part.topLeft(), {1, 1}, part.size());
        addFill(colour, qint64(part.width()) * part.height());
    }
}

template<typename Pixels>
void BoxShrink::add(Pixels pixels, qint64 count)
{
    if (m_image.isNull())
        return;
    while (count > 0 && wantsRows()) {
        if (m_rowAt == 0)
            startRow();
        const int *starts = m_current.columnStarts.data();
        while (starts[m_column + 1] <= m_rowAt)
            ++m_column;
        const int taken = int(std::min<qint64>(count, starts[m_column + 1] - m_rowAt));
        quint64 *sum = m_sums.data() + std::size_t(m_column) * kSums;
        pixels.sumInto(sum, taken, m_alpha);
        sum[4] += quint64(taken);
        m_rowAt += taken;
        count -= taken;
        if (m_rowAt == m_passCount.width())
            endRow();
    }
}

void BoxShrink::startRow()
{
    const int row
        = boxOf(m_passStart.y() + qint64(m_passRow) * m_passStep.y(), m_source.height(), m_target.height());
    if (row != m_sumRow)
        flushRow();
    m_sumRow = row;
    m_column = 0;
}

void BoxShrink::endRow()
{
    ++m_passRow;
    m_rowAt = 0;
}

qint64 BoxShrink::earlierPixels(int column, int row) const
{
    qint64 pixels = 0;
    for (const Pass &pass : m_done) {
        const qint64 columns
            = pass.columnStarts[std::size_t(column) + 1] - pass.columnStarts[std::size_t(column)];
        pixels += columns * pass.rowCounts[std::size_t(row)];
    }
    return pixels;
}

// Merges the sums of the pass for one result row into it: the mean of everything the passes so far
// gave each pixel. The result holds the earlier passes' mean, weighed by how many pixels made it.
void BoxShrink::flushRow()
{
    if (m_sumRow < 0)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(m_sumRow));
    // Colour sums with alpha are of colour times alpha: a mean in premultiplied units divides by 255 more.
    const quint64 colourScale = m_alpha ? 255 : 1;
    for (int column = 0; column < m_target.width(); ++column) {
        quint64 *sum = m_sums.data() + std::size_t(column) * kSums;
        const quint64 added = sum[4];
        if (added == 0)
            continue;
        const quint64 earlier = quint64(earlierPixels(column, m_sumRow));
        const quint64 all = earlier + added;
        const QRgb before = line[column];
        const auto merged = [&](quint64 earlierMean, quint64 addedSum, quint64 scale) {
            return int(roundedQuotient(earlierMean * earlier * scale + addedSum, all * scale));
        };
        const int alpha = m_alpha ? merged(quint64(qAlpha(before)), sum[3], 1) : 255;
        const int red = std::min(alpha, merged(quint64(qRed(before)), sum[0], colourScale));
        const int green = std::min(alpha, merged(quint64(qGreen(before)), sum[1], colourScale));
        const int blue = std::min(alpha, merged(quint64(qBlue(before)), sum[2], colourScale));
        line[column] = qRgba(red, green, blue, alpha);
        std::fill(sum, sum + kSums, 0);
    }
    m_sumRow = -1;
}

void BoxShrink::endPass()
{
    flushRow();
    if (m_current.columnStarts.empty())
        return;
    if (m_passRow > 0) {
        // Only the rows that came count: a picture cut short leaves the rest as the passes before left it.
        for (int j = m_passRow; j < m_passCount.height(); ++j)
            --m_current.rowCounts[std::size_t(
                boxOf(m_passStart.y() + qint64(j) * m_passStep.y(), m_source.height(), m_target.height()))];
        m_done.push_back(std::move(m_current));
    }
    m_current = {};
}

QImage BoxShrink::take()
{
    endPass();
    return std::move(m_image);
}
