#include "core/utils/box_shrink.h"
#include "support/test_main.h"

#include <QTest>

#include <functional>

// The shrink a picture's rows are summed into as they are decoded: each pixel of the result is the mean
// of the picture's pixels in its box, however the rows come (in passes of an interlaced picture, from the
// bottom, in pieces, as fills).
namespace {

// The colour of a picture's pixel, for a picture given as a rule.
using PictureRule = std::function<QRgb(int x, int y)>;

// A pass as BoxShrink::beginPass takes it.
struct Grid
{
    QPoint start;
    QPoint step;
    QSize count;
};

// The seven Adam7 passes of a PNG of `size`: each a grid of known places.
std::vector<Grid> adam7(QSize size)
{
    const int starts[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    const int steps[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::vector<Grid> passes;
    for (int pass = 0; pass < 7; ++pass) {
        const QPoint start(starts[pass][0], starts[pass][1]);
        const QPoint step(steps[pass][0], steps[pass][1]);
        const QSize count((size.width() - start.x() + step.x() - 1) / step.x(),
                          (size.height() - start.y() + step.y() - 1) / step.y());
        if (count.width() > 0 && count.height() > 0)
            passes.push_back({start, step, count});
    }
    return passes;
}

// The picture given by its rule, read in the passes given, a row at a time.
QImage shrunk(QSize source, QSize target, bool alpha, const std::vector<Grid> &passes,
              const PictureRule &colour)
{
    BoxShrink shrink(source, target, alpha);
    for (const Grid &pass : passes) {
        shrink.beginPass(pass.start, pass.step, pass.count);
        std::vector<QRgb> row(std::size_t(pass.count.width()));
        for (int j = 0; j < pass.count.height(); ++j) {
            for (int i = 0; i < pass.count.width(); ++i)
                row[std::size_t(i)]
                    = colour(pass.start.x() + i * pass.step.x(), pass.start.y() + j * pass.step.y());
            shrink.addRow(row.data());
        }
    }
    return shrink.take();
}

// The mean of each box, worked out here pixel by pixel, as the result of an opaque picture must be.
QImage boxMeans(QSize source, QSize target, const PictureRule &colour)
{
    QImage means(target, QImage::Format_RGB32);
    for (int row = 0; row < target.height(); ++row) {
        for (int column = 0; column < target.width(); ++column) {
            qint64 red = 0;
            qint64 green = 0;
            qint64 blue = 0;
            qint64 count = 0;
            for (int y = 0; y < source.height(); ++y) {
                for (int x = 0; x < source.width(); ++x) {
                    if (qint64(x) * target.width() / source.width() != column
                        || qint64(y) * target.height() / source.height() != row)
                        continue;
                    const QRgb pixel = colour(x, y);
                    red += qRed(pixel);
                    green += qGreen(pixel);
                    blue += qBlue(pixel);
                    ++count;
                }
            }
            const auto mean = [count](qint64 sum) { return int((sum + count / 2) / count); };
            means.setPixel(column, row, qRgb(mean(red), mean(green), mean(blue)));
        }
    }
    return means;
}

// The largest difference of a channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb one = a.pixel(x, y);
            const QRgb other = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(one) - qRed(other)),
                                std::abs(qGreen(one) - qGreen(other)), std::abs(qBlue(one) - qBlue(other))});
        }
    }
    return largest;
}

// Colours that differ from pixel to pixel, so that a pixel weighed wrongly shows.
QRgb gradient(int x, int y)
{
    return qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y * 7 + 90) % 256);
}

} // namespace

class BoxShrinkTest : public QObject
{
    Q_OBJECT

private slots:
    void anInterlacedPictureIsTheMeanOfAllItsPixels_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::newRow("8 x 8 into one pixel") << QSize(8, 8) << QSize(1, 1);
        QTest::newRow("8 x 8 into 2 x 2") << QSize(8, 8) << QSize(2, 2);
        QTest::newRow("37 x 23 into 5 x 3") << QSize(37, 23) << QSize(5, 3);
        QTest::newRow("a row of 45 into 4") << QSize(45, 1) << QSize(4, 1);
    }

    // Given a picture whose Adam7 passes come one after the other (the first of them a pixel in 64),
    // when it is shrunk, then each pixel is the mean of every pixel in its box, as if it had come in one
    // pass: each pass is weighed by the pixels it gave, not as much as the passes before it together.
    // The mean so far is kept in 8 bits between passes, so a channel may stray by one.
    void anInterlacedPictureIsTheMeanOfAllItsPixels()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);

        const QImage interlaced = shrunk(source, target, false, adam7(source), gradient);
        const QImage plain = shrunk(source, target, false, {{{0, 0}, {1, 1}, source}}, gradient);

        const QImage wanted = boxMeans(source, target, gradient);
        QCOMPARE(interlaced.size(), target);
        QVERIFY2(largestDifference(interlaced, wanted) <= 1,
                 qPrintable(QStringLiteral("strays by %1").arg(largestDifference(interlaced, wanted))));
        QCOMPARE(plain.convertToFormat(QImage::Format_RGB32), wanted);
    }

    // Given the one white pixel of the first pass among 63 black ones, when it is shrunk to one pixel,
    // then it is a 64th of white: the passes after it outweigh it 63 to 1.
    void aPassCountsByThePixelsItGave()
    {
        const QImage picture = shrunk(QSize(8, 8), QSize(1, 1), false, adam7(QSize(8, 8)), [](int x, int y) {
            return x == 0 && y == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        });

        QCOMPARE(picture.pixel(0, 0), qRgb(4, 4, 4));
    }

    // Given the rows of a picture from the bottom up (a BMP stored so, whose rows lie at no known place),
    // then the result is as from the top down.
    void rowsFromTheBottomGiveTheSamePicture()
    {
        const QSize source(29, 17);
        const QSize target(6, 4);

        const QImage fromTheBottom = shrunk(source, target, false, {{{0, 16}, {1, -1}, source}}, gradient);

        QCOMPARE(fromTheBottom.convertToFormat(QImage::Format_RGB32), boxMeans(source, target, gradient));
    }

    // Given the pixels of a picture in pieces that end anywhere in a row, some of them fills, then the
    // result is as from whole rows.
    void piecesAndFillsGiveTheSamePicture()
    {
        const QSize source(50, 9);
        const QSize target(7, 3);
        const PictureRule halves = [](int x, int) { return x % 7 < 3 ? qRgb(200, 10, 10) : gradient(x, 0); };
        BoxShrink shrink(source, target, false);
        shrink.beginWholePass();
        int given = 0;
        int pieceLength = 1;
        while (given < source.width() * source.height()) {
            const int length = std::min(pieceLength, source.width() * source.height() - given);
            std::vector<QRgb> piece;
            for (int i = 0; i < length; ++i)
                piece.push_back(halves((given + i) % source.width(), (given + i) / source.width()));
            if (std::all_of(piece.begin(), piece.end(), [&](QRgb pixel) { return pixel == piece.front(); }))
                shrink.addFill(piece.front(), length);
            else
                shrink.addPixels(piece.data(), length);
            given += length;
            pieceLength = pieceLength % 11 + 2;
        }

        QCOMPARE(shrink.take().convertToFormat(QImage::Format_RGB32), boxMeans(source, target, halves));
    }

    void fillsOfManyRowsGiveTheSamePicture_data()
    {
        QTest::addColumn<bool>("fromTheBottom");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        for (const bool fromTheBottom : {false, true}) {
            const char *direction = fromTheBottom ? "from the bottom" : "from the top";
            QTest::addRow("7 x 50 into 3 x 7, %s", direction) << fromTheBottom << QSize(7, 50) << QSize(3, 7);
            QTest::addRow("5 x 97 into 4 x 9, %s", direction) << fromTheBottom << QSize(5, 97) << QSize(4, 9);
            QTest::addRow("1 x 300 into 1 x 13, %s", direction) << fromTheBottom << QSize(1, 300) << QSize(1, 13);
        }
    }

    // Given fills that each cover many rows, and end inside a row or on its end, from the top or from
    // the bottom (a run-length picture's codes that skip rows), then the result is as from whole rows.
    void fillsOfManyRowsGiveTheSamePicture()
    {
        QFETCH(bool, fromTheBottom);
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        // Fills of lengths from a few pixels to many rows, one after the other in the order the rows
        // come, each of its own colour.
        std::vector<int> lengths;
        const int all = source.width() * source.height();
        for (int given = 0, fill = 0; given < all; ++fill) {
            const int length = std::min(all - given, 1 + (fill * 37 + 11) % (source.width() * 17));
            lengths.push_back(length);
            given += length;
        }
        const auto colourOf = [&](int x, int y) {
            const int given = (fromTheBottom ? source.height() - 1 - y : y) * source.width() + x;
            int end = 0;
            for (std::size_t fill = 0; fill < lengths.size(); ++fill) {
                end += lengths[fill];
                if (given < end)
                    return gradient(int(fill) * 13, int(fill) * 7);
            }
            return qRgb(0, 0, 0);
        };
        BoxShrink shrink(source, target, false);
        if (fromTheBottom)
            shrink.beginPass({0, source.height() - 1}, {1, -1}, source);
        else
            shrink.beginWholePass();
        int given = 0;
        for (const int length : lengths) {
            const int row = given / source.width();
            shrink.addFill(colourOf(given % source.width(), fromTheBottom ? source.height() - 1 - row : row), length);
            given += length;
        }

        QCOMPARE(shrink.take().convertToFormat(QImage::Format_RGB32), boxMeans(source, target, colourOf));
    }

    // Given a frame in the middle of a canvas whose outside is filled transparent, then each box is the
    // mean of the frame's pixels and the transparent ones in it: the colour stays, the opacity falls.
    void aFrameOnATransparentCanvas()
    {
        BoxShrink shrink(QSize(8, 8), QSize(2, 2), true);
        shrink.beginPass({2, 2}, {1, 1}, {4, 4});
        const std::vector<QRgb> row(4, qRgba(240, 120, 0, 255));
        for (int j = 0; j < 4; ++j)
            shrink.addRow(row.data());
        shrink.fillOutside(QRect(2, 2, 4, 4), 0);

        const QImage picture = shrink.take();

        // Each box of 16 pixels holds 4 of the frame (premultiplied: a quarter of each colour too).
        QCOMPARE(picture.format(), QImage::Format_ARGB32_Premultiplied);
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            QCOMPARE(reinterpret_cast<const QRgb *>(picture.constScanLine(at.y()))[at.x()],
                     qRgba(60, 30, 0, 64));
    }
};

VORNIC_TEST_GUILESS_MAIN(BoxShrinkTest)
#include "tst_box_shrink.moc"
