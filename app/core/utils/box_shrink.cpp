#include "core/utils/box_shrink.h"

#include <algorithm>

namespace {

// The result column (or row) a source one falls in.
int boxOf(int source, int sourceLength, int targetLength)
{
    return int(qint64(source) * targetLength / sourceLength);
}

// a / b rounded to the nearest; b > 0.
quint64 roundedQuotient(quint64 a, quint64 b)
{
    return (a + b / 2) / b;
}

} // namespace

BoxShrink::BoxShrink(QSize source, QSize target, bool alpha)
    : m_source(source)
    , m_target(target)
    , m_alpha(alpha)
    , m_image(target, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    m_sums.assign(std::size_t(target.width()) * 4, 0);
    // What no pass covers stays transparent (black when opaque).
    if (!m_image.isNull())
        m_image.fill(alpha ? 0u : 0xff000000u);
}

void BoxShrink::beginPass(QPoint start, QPoint step, QSize count)
{
    endPass();
    m_passStart = start;
    m_passStep = step;
    m_passCount = count.isEmpty() ? QSize(0, 0) : count;
    m_passRow = 0;
    m_current.columnCounts.assign(std::size_t(m_target.width()), 0);
    m_current.rowCounts.assign(std::size_t(m_target.height()), 0);
    m_targetColumnOf.resize(std::size_t(m_passCount.width()));
    for (int i = 0; i < m_passCount.width(); ++i) {
        const int column = boxOf(start.x() + i * step.x(), m_source.width(), m_target.width());
        m_targetColumnOf[std::size_t(i)] = column;
        ++m_current.columnCounts[std::size_t(column)];
    }
    for (int j = 0; j < m_passCount.height(); ++j)
        ++m_current.rowCounts[std::size_t(boxOf(start.y() + j * step.y(), m_source.height(), m_target.height()))];
}

void BoxShrink::addRow(const QRgb *pixels)
{
    if (!wantsRows() || m_image.isNull())
        return;
    const int row = boxOf(m_passStart.y() + m_passRow * m_passStep.y(), m_source.height(), m_target.height());
    ++m_passRow;
    if (row != m_sumRow)
        flushRow();
    m_sumRow = row;
    ++m_rowsSummed;
    quint64 *sums = m_sums.data();
    const int *columns = m_targetColumnOf.data();
    const int width = m_passCount.width();
    if (m_alpha) {
        for (int i = 0; i < width; ++i) {
            const QRgb pixel = pixels[i];
            const quint64 alpha = qAlpha(pixel);
            quint64 *sum = sums + std::size_t(columns[i]) * 4;
            sum[0] += qRed(pixel) * alpha;
            sum[1] += qGreen(pixel) * alpha;
            sum[2] += qBlue(pixel) * alpha;
            sum[3] += alpha;
        }
        return;
    }
    for (int i = 0; i < width; ++i) {
        const QRgb pixel = pixels[i];
        quint64 *sum = sums + std::size_t(columns[i]) * 4;
        sum[0] += qRed(pixel);
        sum[1] += qGreen(pixel);
        sum[2] += qBlue(pixel);
    }
}

qint64 BoxShrink::earlierPixels(int column, int row) const
{
    qint64 pixels = 0;
    for (const Pass &pass : m_done)
        pixels += qint64(pass.columnCounts[std::size_t(column)]) * pass.rowCounts[std::size_t(row)];
    return pixels;
}

// Merges the sums of the pass for one result row into it: the mean of everything the passes so far
// gave each pixel. The result holds the earlier passes' mean, weighed by how many pixels made it.
void BoxShrink::flushRow()
{
    if (m_sumRow < 0 || m_rowsSummed == 0)
        return;
    auto *line = reinterpret_cast<QRgb *>(m_image.scanLine(m_sumRow));
    // Colour sums with alpha are of colour times alpha: a mean in premultiplied units divides by 255 more.
    const quint64 colourScale = m_alpha ? 255 : 1;
    for (int column = 0; column < m_target.width(); ++column) {
        quint64 *sum = m_sums.data() + std::size_t(column) * 4;
        const quint64 added = quint64(m_current.columnCounts[std::size_t(column)]) * quint64(m_rowsSummed);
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
        std::fill(sum, sum + 4, 0);
    }
    m_rowsSummed = 0;
    m_sumRow = -1;
}

void BoxShrink::endPass()
{
    flushRow();
    if (m_current.columnCounts.empty())
        return;
    if (m_passRow > 0) {
        // Only the rows that came count: a picture cut short leaves the rest as the passes before left it.
        if (m_passRow < m_passCount.height()) {
            for (int j = m_passRow; j < m_passCount.height(); ++j)
                --m_current.rowCounts[std::size_t(
                    boxOf(m_passStart.y() + j * m_passStep.y(), m_source.height(), m_target.height()))];
        }
        m_done.push_back(std::move(m_current));
    }
    m_current = {};
}

QImage BoxShrink::take()
{
    endPass();
    return std::move(m_image);
}
