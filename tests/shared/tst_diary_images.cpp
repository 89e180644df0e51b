/*
 * Drives the diary's pictures end to end against a fake journal server: bytes come from a picked
 * file or the clipboard, are checked, compressed when large, uploaded and put into the text, then
 * loaded back into their boxes or a preview. The helpers make pictures of known size and content,
 * so that limits can be met to the byte. init() gives each run a new server and page with default
 * replies, which a test replaces before it acts. Outcomes are read from the server's recorded
 * requests, the controller's text and the floating notes on the page.
 */
#include "app_simple/services/api_service.h"
#include "core/network/diary_image_server.h"
#include "shared/widgets/floating_note.h"
#include "core/utils/clock.h"
#include "core/utils/picture_bytes.h"
#include "core/utils/picture_memory.h"
#include "core/utils/worker_pools.h"
#include "support/deferred_reply_releases.h"
#include "support/floating_notes.h"
#include "shared/rich_text/clipboard_image.h"
#include "shared/rich_text/delta_reader.h"
#include "shared/rich_text/diary_image_compressor.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/diary_image_picker.h"
#include "shared/rich_text/diary_image_urls.h"
#include "shared/rich_text/image_preview.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "shared/rich_text/rich_text_format.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "support/demo/demo_multipart.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/memory_hold.h"
#include "support/non_regular_files.h"
#include "support/other_programs_clipboard.h"
#include "support/posted_work.h"
#include "support/test_main.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextBlock>
#include <QTest>

namespace {

// The journal server's picture store as the editor reaches it, on the server configured now.
DiaryImageServer imageStore()
{
    // Call this inside a test and do not keep the result for the next one: init() starts another
    // fixture each time.
    return ApiService().diaryImageServer();
}

const QString uploadPath = JournalServerFixture::api("/enlightenment/diary/upload-image");
const QString deletePicturesPath = JournalServerFixture::api("/enlightenment/diary/delete-images");
// Both limits include their own value. Exactly 10 MiB is still uploaded and a byte more is
// refused; exactly 1 MiB goes up unchanged and a byte more is compressed.
constexpr qsizetype tenMiB = 10485760;
constexpr qsizetype oneMiB = 1048576;

// A quality of -1 leaves the choice to the codec. The result of save() is not passed on: a format
// Qt has no writer for, such as TIFF without its plugin, shows only as an empty array.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// One colour throughout, so even 4000 x 3000 pixels encode to few bytes; use it where the
// dimensions matter and the weight does not.
QImage flat(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return image;
}

// Pixels no codec can squeeze much.
QImage noise(int width, int height, quint32 seed)
{
    // The same seed gives the same pixels on each run, so the encoded sizes that the tests compare
    // with 1 MiB do not vary by chance.
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        // The top byte is held at 0xFF, as RGB32 expects, and the lower 24 bits are random:
        // 0x12345678 becomes 0xFF345678.
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0x00FFFFFFu);
    }
    return image;
}

// Bytes no codec reads as a picture.
QByteArray noiseBytes(qsizetype size, quint32 seed)
{
    // Left unfilled because the loop below writes each byte before the array is read.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// A decodable picture of exactly `size` bytes: a small PNG with bytes after its end, which decoders skip.
QByteArray pictureOfSize(qsizetype size)
{
    // The size asked for must be at least that of this PNG, some 12 KB for 64 x 64 pixels of noise
    // at three bytes each. Below that the padding is empty and the result is longer than asked.
    QByteArray bytes = encoded(noise(64, 64, 1), "PNG");
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Asks the reader for the dimensions and the format without decoding the pixels. Bytes it does not
// recognise give an invalid size and an empty format, so a comparison with an expected size fails
// on them.
QSize decodedSize(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.size();
}

// The file is closed, and so flushed, when the function returns, before the path is used. The path
// is good only while the caller's temporary folder lives.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString deltaOf(const QJsonArray &operations)
{
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

RichTextController *controllerWith(const QString &text, QObject *parent)
{
    auto *controller = new RichTextController(parent);
    // The parsed result is used unchecked, so the text must make a valid delta. The added newline
    // ends the document: "abc" reads back as "abc\n", and ten digits count as eleven characters.
    // The parent owns the controller.
    controller->setContent(*DeltaReader::parse(deltaOf({QJsonObject{{"insert", text + "\n"}}})));
    return controller;
}

// Another program's 9 x 9 picture on the clipboard under `type`, in the format the type names (image/tiff,
// image/x-png, image/x-ms-bmp).
OtherProgramsClipboard *otherProgramsSmallPicture(const QString &type)
{
    // The type's ending picks the format, and whatever ends in neither tiff nor png becomes a BMP.
    // A new type in the rows may therefore need a branch here.
    const char *format = type.endsWith("tiff") ? "TIFF" : type.endsWith("png") ? "PNG" : "BMP";
    return new OtherProgramsClipboard(type, encoded(flat(9, 9), format));
}

void setClipboard(QMimeData *data)
{
    // The clipboard takes ownership of the data. A test that keeps a pointer to it, to count
    // decodings, may use that pointer only until the clipboard is given something else or cleared.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

class DiaryImagesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well as before each plain test. When the server does not start,
    // the check fails here and QTest leaves the test function out.
    void init()
    {
        m_fixture = std::make_unique<JournalServerFixture>();
        QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
        m_page = std::make_unique<QWidget>();
        m_page->resize(800, 600);
        m_page->show();
        m_uploads = 0;
        // Numbers the answers, so the first upload of a test gets /uploads/1.jpg and the second
        // /uploads/2.jpg. Tests that need a late or refused upload replace this handler.
        server().setHandler("POST", uploadPath, [this](const RecordedRequest &) {
            return FakeReply::envelope(QStringLiteral("/uploads/%1.jpg").arg(++m_uploads));
        });
        // Deletions succeed by default, so a test in which a late upload is taken back needs no
        // set-up of its own.
        server().setReply("POST", deletePicturesPath, FakeReply::envelope(QJsonValue::Null));
    }

    // The page goes before the fixture, so the widgets on it are gone while their server still
    // exists. Clearing the clipboard and resetting the clock keeps one test's picture or fixed
    // time out of the next.
    void cleanup()
    {
        m_page.reset();
        m_fixture.reset();
        QGuiApplication::clipboard()->clear();
        Clock::reset();
    }

    // The longest side is brought to 1920 and the other follows in proportion: 4000 x 3000 is
    // scaled by 0.48 to 1920 x 1440. The last row shows that a smaller picture is not enlarged.
    void compressionShrinksToTheLongestSide_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("compressed");
        QTest::newRow("wide") << QSize(4000, 3000) << QSize(1920, 1440);
        QTest::newRow("tall") << QSize(3000, 4000) << QSize(1440, 1920);
        QTest::newRow("square") << QSize(2000, 2000) << QSize(1920, 1920);
        QTest::newRow("within the limit") << QSize(1000, 800) << QSize(1000, 800);
    }

    void compressionShrinksToTheLongestSide()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, compressed);
        const QByteArray png = encoded(flat(picture.width(), picture.height()), "PNG");
        const auto result = DiaryImageCompressor::compressImageSync({png, 1920, 80});
        QVERIFY(result);
        QByteArray format;
        QCOMPARE(decodedSize(*result, &format), compressed);
        // Holds for the row within the limit too: a PNG that keeps its dimensions still comes out
        // as a JPEG.
        QCOMPARE(format, QByteArray("jpeg"));
    }

    void undecodableBytesAreNoPicture()
    {
        const QByteArray bytes("not a picture at all");
        const auto result = DiaryImageCompressor::compressImageSync({bytes, 1920, 80});
        QVERIFY(!result);
        QCOMPARE(result.error(), PictureBytes::Refusal::NotAPicture);
        // The check used by itself has to give the same refusal as the compressor, since the
        // notices shown to the user depend on which refusal it is.
        QCOMPARE(PictureBytes::check(bytes), std::optional(PictureBytes::Refusal::NotAPicture));
    }

    // Only the last extension is replaced, whatever its case, so "a.b.png" keeps its first dot. A
    // dot at the very start does not begin an extension, which is why ".png" is kept whole and
    // gets ".jpg" behind it.
    void jpgNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("jpg");
        QTest::newRow("two dots") << "a.b.png" << "a.b.jpg";
        QTest::newRow("no extension") << "photo" << "photo.jpg";
        QTest::newRow("leading dot only") << ".png" << ".png.jpg";
        QTest::newRow("upper case") << "photo.PNG" << "photo.jpg";
        QTest::newRow("clipboard") << "clipboard_1700000000000.png" << "clipboard_1700000000000.jpg";
    }

    void jpgNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, jpg);
        QCOMPARE(DiaryImageCompressor::toJpgName(name), jpg);
    }

    void uploadsUpTo1MiBGoAsTheyAre()
    {
        // At exactly the limit the bytes and the name both come back untouched, with the
        // upper-case extension as it was.
        const QByteArray bytes = pictureOfSize(oneMiB);
        const auto candidate = await(DiaryImageCompressor::prepareUploadBytes(bytes, "photo.PNG"));
        QCOMPARE(candidate, (DiaryUploadCandidate{bytes, "photo.PNG"}));
    }

    void aByteMoreIsCompressedAndNamedJpg()
    {
        // One byte more than in the test above. The padding is lost in the new encoding, the 64 x
        // 64 pixels stay because they are under the longest side, and the name has to change
        // together with the format.
        const QByteArray bytes = pictureOfSize(oneMiB + 1);
        const auto candidate = await(DiaryImageCompressor::prepareUploadBytes(bytes, "photo.PNG"));
        QCOMPARE(candidate->name, QStringLiteral("photo.jpg"));
        QByteArray format;
        QCOMPARE(decodedSize(candidate->bytes, &format), QSize(64, 64));
        QCOMPARE(format, QByteArray("jpeg"));
    }

    // The first result is still over 1 MiB: the second starts again from the original, at 1600 pixels.
    void aSecondCompressionStartsFromTheOriginal()
    {
        const QByteArray bytes = encoded(noise(2400, 1800, 2), "PNG");
        const QByteArray first = *DiaryImageCompressor::compressImageSync({bytes, 1920, 80});
        // If the first result fitted into 1 MiB there would be no second compression and the
        // checks below would be about something else. The message gives the size that was reached.
        QVERIFY2(first.size() > oneMiB, qPrintable(QString::number(first.size())));
        const auto candidate = await(DiaryImageCompressor::prepareUploadBytes(bytes, "shot.png"));
        // 2400 x 1800 brought to a longest side of 1600 keeps its proportion of 4 to 3 and gives
        // 1200. After one pass alone it would be 1920 x 1440.
        QCOMPARE(decodedSize(candidate->bytes), QSize(1600, 1200));
        QCOMPARE(candidate->name, QStringLiteral("shot.jpg"));
    }

    // Mend: bytes no codec reads went up as they were and came back as a broken picture.
    void bytesThatAreNoPictureAreNotPrepared_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("noise") << noiseBytes(5000, 3);
        // At 1548576 bytes this row is over the limit for uploading unchanged, while the row
        // before it is well under: the refusal must come on either side of that limit.
        QTest::newRow("noise over 1 MiB") << noiseBytes(oneMiB + 500000, 4);
        // Forty bytes hold the PNG signature, 8 bytes, and the whole header chunk, 25 more. The
        // format and dimensions can therefore be read although the pixels cannot, so looking at
        // the head is not enough to accept a picture.
        QTest::newRow("a PNG's head with noise behind") << encoded(flat(40, 40), "PNG").left(40) + noiseBytes(5000, 5);
    }

    void bytesThatAreNoPictureAreNotPrepared()
    {
        QFETCH(QByteArray, bytes);
        const auto prepared = await(DiaryImageCompressor::prepareUploadBytes(bytes, "fake.png"));
        QVERIFY(!prepared);
        QCOMPARE(prepared.error(), PictureBytes::Refusal::NotAPicture);
    }

    void aPictureThatDoesNotShrinkGoesAsItIs()
    {
        QRandomGenerator random(3);
        // Black and white dots: a PNG of them is small (here padded to 1.1 MB), their JPEG is not.
        QImage dots(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < dots.height(); ++y) {
            for (int x = 0; x < dots.width(); ++x)
                dots.setPixel(x, y, random.bounded(2) ? 0xFFFFFFFFu : 0xFF000000u);
        }
        // One bit a pixel makes 1600 x 1200 dots 240000 bytes before compression. The padding then
        // brings the file to 1100000, just over 1 MiB, so that compression is tried at all.
        QByteArray rough = encoded(dots.convertToFormat(QImage::Format_Mono), "PNG");
        rough.append(QByteArray(1100000 - rough.size(), '\0'));
        // These two lines establish the case: the first pass stays above 1 MiB, so a second is
        // needed, and the second is no smaller than the file itself. Only then is keeping the
        // given bytes and name the right outcome.
        QVERIFY(DiaryImageCompressor::compressImageSync({rough, 1920, 80})->size() > oneMiB);
        QVERIFY(DiaryImageCompressor::compressImageSync({rough, 1600, 65})->size() >= rough.size());
        const auto kept = await(DiaryImageCompressor::prepareUploadBytes(rough, "dots.png"));
        QCOMPARE(kept, (DiaryUploadCandidate{rough, "dots.png"}));
    }

    void pictureAddressesOfAContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("urls");
        // Content that is not a delta array is no error: plain text, and in the next row a JSON
        // object, simply have no addresses, even when an image key is in the object.
        QTest::newRow("plain text") << "买入理由" << QStringList();
        QTest::newRow("JSON object") << R"({"insert":{"image":"http://a"}})" << QStringList();
        QTest::newRow("no pictures") << R"([{"insert":"a\n"}])" << QStringList();
        // Repeats are kept, so the list has one entry for each picture in the text and not one for
        // each address.
        QTest::newRow("same address twice")
            << R"([{"insert":{"image":"https://x/1.png"}},{"insert":"t"},{"insert":{"image":"https://x/1.png"}},)"
               R"({"insert":"\n"}])"
            << QStringList{"https://x/1.png", "https://x/1.png"};
        QTest::newRow("in document order, addresses only")
            << R"([{"insert":{"image":"http://b"}},{"insert":{"image":"data"}},{"insert":{"image":"HTTP://c"}},)"
               R"({"insert":{"image":"http://a"}},{"insert":"\n"}])"
            << QStringList{"http://b", "http://a"};
    }

    void pictureAddressesOfAContent()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, urls);
        QCOMPARE(DiaryImageUrls::extractImageUrlsFromDelta(content), urls);
    }

    void deletingPicturesSendsOneRequestOrNone()
    {
        // An empty list must not reach the server at all, which the count of 0 confirms before the
        // real deletion is sent.
        await(DiaryImageUrls::deleteDiaryImages(imageStore(), {}));
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).size(), 0);
        await(DiaryImageUrls::deleteDiaryImages(imageStore(), {"https://x/1.png", "https://x/2.png"}));
        const auto requests = server().requestsTo("POST", deletePicturesPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().jsonBody().toObject(),
                 (QJsonObject{{"urls", QJsonArray{"https://x/1.png", "https://x/2.png"}}}));
        // A refusal is swallowed.
        server().setReply("POST", deletePicturesPath, FakeReply::envelope(QJsonValue::Null, 500, "失败"));
        // No check follows because none is needed: the test holds if this await returns without an
        // exception after the server's 500.
        await(DiaryImageUrls::deleteDiaryImages(imageStore(), {"https://x/3.png"}));
    }

    void clipboardPictures_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("picture");
        QTest::newRow("bitmap") << "bitmap" << true;
        QTest::newRow("PNG data only") << "png" << true;
        QTest::newRow("JPEG data only") << "jpeg" << true;
        // The bytes are what a bitmap of another program is made from here: taken as they are.
        QTest::newRow("bitmap and PNG data: the PNG data") << "bitmap+png" << true;
        QTest::newRow("another program's picture: its PNG") << "other program" << true;
        // Bytes of a type a note does not take are not decoded here either: the readers read or refuse them.
        QTest::newRow("a TIFF of another program: its bytes as they are") << "other program tiff" << true;
        QTest::newRow("another program's picture type without bytes") << "other program, no bytes" << false;
        QTest::newRow("a .JPG file") << "jpg file" << true;
        QTest::newRow("bitmap and a .JPG file: the bitmap") << "bitmap+jpg file" << true;
        QTest::newRow("a PDF file") << "pdf file" << false;
        QTest::newRow("text alone") << "text" << false;
        QTest::newRow("nothing") << "" << false;
    }

    void clipboardPictures()
    {
        QFETCH(QString, offered);
        QFETCH(bool, picture);
        QTemporaryDir folder;
        // The four sources differ in size, 20 x 10, 5 x 5, 7 x 7 and 6 x 4, so that the result
        // shows which of them was read when several are offered at once.
        const QImage bitmap = flat(20, 10);
        const QByteArray png = encoded(flat(5, 5), "PNG");
        const QByteArray jpg = encoded(flat(7, 7), "JPEG");
        const QByteArray tiff = encoded(flat(6, 4), "TIFF");
        // The third case names a picture type but has no bytes for it, so the type alone must not
        // be taken as a picture.
        OtherProgramsClipboard *other
            = offered == "other program"             ? new OtherProgramsClipboard("image/png", png)
              : offered == "other program tiff"      ? new OtherProgramsClipboard("image/tiff", tiff)
              : offered == "other program, no bytes" ? new OtherProgramsClipboard("image/tiff", {})
                                                     : nullptr;
        QMimeData *data = other ? other : new QMimeData;
        // The row's words are searched for parts, so "bitmap+png" sets both kinds and "bitmap+jpg
        // file" sets a bitmap and a file. A new row has to avoid these words unless it wants what
        // they add.
        if (offered.contains("bitmap"))
            data->setImageData(bitmap);
        if (offered.contains("png"))
            data->setData("image/png", png);
        if (offered == "jpeg")
            data->setData("image/jpeg", jpg);
        if (offered.contains("jpg file"))
            data->setUrls({QUrl::fromLocalFile(writeFile(folder, "照片.JPG", jpg))});
        if (offered == "pdf file")
            data->setUrls({QUrl::fromLocalFile(writeFile(folder, "report.pdf", "%PDF-1.4"))});
        if (offered == "text")
            data->setText("600519");
        setClipboard(data);

        const std::optional<ClipboardImageBytes> read = await(ClipboardImage::getClipboardImageBytes());

        QCOMPARE(read.has_value(), picture);
        // The pointer is still good, as the clipboard keeps the data until cleanup(). A count of 0
        // shows that the picture was taken by its bytes and that nothing asked for it as a decoded
        // bitmap.
        if (other)
            QCOMPARE(other->bitmapsDecodedOnTheWindowsThread(), 0);
        if (!read)
            return;
        // TIFF is the one type here that a note does not take. Its bytes are handed on with this
        // mark and left for later steps to read or refuse.
        QCOMPARE(read->ofAnotherType, offered == "other program tiff");
        // The order of the branches matters: "bitmap+png" contains both words and must be compared
        // with the PNG data. A bitmap offered without PNG data has no bytes of its own and is
        // encoded on the way, so only its dimensions can be compared.
        if (offered.contains("png") || offered == "other program")
            QCOMPARE(read->bytes, png);
        else if (offered.contains("bitmap"))
            QCOMPARE(decodedSize(read->bytes), QSize(20, 10));
        else if (offered == "other program tiff")
            QCOMPARE(read->bytes, tiff);
        else if (offered == "jpeg" || offered == "jpg file")
            QCOMPARE(read->bytes, jpg);
    }

    // Mend: a picture copied in another program (a 5600 x 5600 screenshot) was decoded whole by the paste
    // on the window's thread, to be encoded again. Given such a picture on the clipboard, when it is
    // pasted, then the paste gives the window back having decoded nothing, and the picture's own bytes
    // arrive at the server later.
    void aPictureOfAnotherProgramIsNotDecodedOnTheWindowsThread()
    {
        // Large enough in pixels that decoding it would hold up the window, though the test
        // measures no time: it counts decodings instead.
        const QByteArray png = LargePictures::png(QSize(5600, 5600), QColor(0x33, 0x66, 0x99));
        auto *data = new OtherProgramsClipboard("image/png", png);
        setClipboard(data);
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);

        // The coroutine runs at once up to its first wait and then returns here. The next two
        // checks come before the event loop turns, so they see just what the paste did while it
        // held the window's thread.
        QCoro::Task<bool> paste = DiaryImagePicker::pasteImageFromClipboard(imageStore(), m_page.get(), controller);

        QCOMPARE(data->bitmapsDecodedOnTheWindowsThread(), 0);
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), 0);
        QVERIFY(await(std::move(paste)));
        // Asked again after the paste has ended, since a decoding could also come when the
        // coroutine resumes on this thread.
        QCOMPARE(data->bitmapsDecodedOnTheWindowsThread(), 0);
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), 1);
        // The server got the very bytes that were on the clipboard, so the picture was not encoded
        // anew on the way.
        QCOMPARE(DemoMultipart::file(server().lastRequest())->bytes, png);
        QVERIFY(controller->plainText().contains(QChar::ObjectReplacementCharacter));
    }

    void pictureGoesInPlaceOfTheSelection_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("cursor");
        QTest::newRow("cursor at 5") << 5 << 5 << 5 << 6;
        // A controller without a selection has -1 at both ends; the picture then goes to the start
        // of the text.
        QTest::newRow("no selection") << -1 << -1 << 0 << 1;
        QTest::newRow("3 to 7") << 3 << 7 << 3 << 4;
        // Selected backwards, with the base behind the extent. The outcome must equal that of 3 to
        // 7, so the lower end has to be used as the place.
        QTest::newRow("7 back to 3") << 7 << 3 << 3 << 4;
    }

    void pictureGoesInPlaceOfTheSelection()
    {
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(int, at);
        QFETCH(int, cursor);
        QObject owner;
        RichTextController *controller = controllerWith("0123456789", &owner);
        controller->updateSelection({base, extent});
        QVERIFY(DiaryImagePicker::insertImageEmbed(controller, "https://x/p.png"));
        const QString text = controller->plainText();
        QCOMPARE(text.indexOf(QChar::ObjectReplacementCharacter), at);
        // The text is ten digits and a newline, 11 characters, and a picture counts as one, which
        // makes 12. With 3 to 7 selected four digits go first: 11 - 4 + 1 = 8.
        QCOMPARE(text.size(), base == extent || base < 0 ? 12 : 8);
        // The cursor ends right behind the picture with nothing selected, so typing on does not
        // replace it.
        QCOMPARE(controller->selection(), RichTextSelection::collapsed(cursor));
    }

    void aReadOnlyOrMissingControllerTakesNoPicture()
    {
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);
        controller->setReadOnly(true);
        // Both calls answer false instead of failing, which lets a caller tell that an uploaded
        // picture found no place. The text below must be unchanged.
        QVERIFY(!DiaryImagePicker::insertImageEmbed(controller, "https://x/p.png"));
        QVERIFY(!DiaryImagePicker::insertImageEmbed(nullptr, "https://x/p.png"));
        QCOMPARE(controller->plainText(), QStringLiteral("abc\n"));
    }

    void aPickedFileIsUploadedAndInsertedAtTheCursor()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, "图.png", encoded(flat(30, 20), "PNG"));
        // Held back so that the test can move the cursor while the upload is under way. The
        // address is given without its origin, as the last check of this test relies on.
        server().setHandler("POST", uploadPath, [](const RecordedRequest &) {
            return FakeReply::envelope(QStringLiteral("/uploads/p.png")).heldBack();
        });
        QObject owner;
        RichTextController *controller = controllerWith("abcdef", &owner);
        controller->updateSelection(RichTextSelection::collapsed(2));

        DiaryImagePicker::pickAndInsertDiaryImage(imageStore(), m_page.get(), controller);
        QFileDialog *dialog = nullptr;
        // The dialog is found by its object name, so renaming it in the picker breaks this test
        // and the one on cancelling.
        QTRY_VERIFY((dialog = m_page->findChild<QFileDialog *>("diaryImageFileDialog")));
        dialog->selectFile(path);
        // QFileDialog makes accept() protected while QDialog has it public. The cast gets past
        // that, and the call is virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();

        QTRY_COMPARE(FloatingNotes::shown(m_page.get()), QStringList{"图片上传中…"});
        // The cursor moves while the upload runs: the picture goes where it is when the upload ends.
        controller->updateSelection(RichTextSelection::collapsed(4));
        // The note can be up before the request has arrived. Releasing earlier might find nothing
        // held, and the upload would then never be answered.
        QTRY_COMPARE(server().heldCount(), 1);
        server().releaseHeld();
        QTRY_COMPARE(FloatingNotes::shown(m_page.get()), QStringList{"图片已插入"});
        const auto file = DemoMultipart::file(server().lastRequest());
        QCOMPARE(file->fileName, QStringLiteral("图.png"));
        QCOMPARE(controller->plainText().indexOf(QChar::ObjectReplacementCharacter), 4);
        // The text is split around the picture, "abcd" before it and the rest behind, so the
        // picture is the operation at index 1. Its address has been completed with the server's
        // origin and path.
        QCOMPARE(controller->delta().at(1).toObject().value("insert").toObject().value("image").toString(),
                 m_fixture->server->baseOrigin() + "/api-trade/uploads/p.png");
    }

    void cancellingThePickerDoesNothing()
    {
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);
        DiaryImagePicker::pickAndInsertDiaryImage(imageStore(), m_page.get(), controller);
        // A guarded pointer, because the check below is that the dialog has been deleted and not
        // merely hidden.
        QPointer<QFileDialog> dialog;
        QTRY_VERIFY((dialog = m_page->findChild<QFileDialog *>("diaryImageFileDialog")));
        static_cast<QDialog *>(dialog.data())->reject();
        // The picker lets its dialog go once it has the answer.
        QTRY_VERIFY(!dialog);
        // A cancelled choice is no failure, so there is neither a note nor a request.
        QCOMPARE(FloatingNotes::shown(m_page.get()), QStringList());
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), 0);
    }

    void pickedFileLimitsAndFailures_data()
    {
        // An empty name stands for a file that does not exist, and uploads counts the requests
        // that reach the server: a refused upload still counts as 1, a picture turned down before
        // sending as 0.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("serverRefuses");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("uploads");
        // Over 1 MiB as well, so this picture is also compressed on its way. The limit of 10 MiB
        // applies to the file as it was picked.
        QTest::newRow("exactly 10 MiB") << "big.png" << pictureOfSize(tenMiB) << false << "图片已插入" << 1;
        QTest::newRow("a byte more") << "big.png" << pictureOfSize(tenMiB + 1) << false << "单张图片不能超过10MB"
                                     << 0;
        QTest::newRow("unreadable") << "" << QByteArray() << false << "读取图片失败" << 0;
        QTest::newRow("refused upload") << "small.png" << encoded(flat(3, 3), "PNG") << true
                                        << "图片上传失败: Exception: 图片格式不支持" << 1;
        // Mend: these went up as they were and came back as a broken picture, "图片已插入".
        QTest::newRow("noise named fake.png") << "fake.png" << noiseBytes(20000, 7) << false
                                              << "所选的文件不是图片，没有上传" << 0;
        QTest::newRow("a text file named note.jpg") << "note.jpg" << QByteArray("买入理由：估值低\n") << false
                                                    << "所选的文件不是图片，没有上传" << 0;
        // Mend: it was told to be no picture.
        QTest::newRow("a png claiming 60000 x 60000")
            << "bomb.png" << LargePictures::pngClaiming(QSize(60000, 60000)) << false
            << "所选的图片尺寸过大，没有上传" << 0;
    }

    void pickedFileLimitsAndFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, serverRefuses);
        QFETCH(QString, notice);
        QFETCH(int, uploads);
        if (serverRefuses)
            server().setReply("POST", uploadPath, FakeReply::envelope(QJsonValue::Null, 500, "图片格式不支持"));
        QTemporaryDir folder;
        // "gone.png" is never written, so opening it fails in the way of a file removed after it
        // was picked.
        const QString path = name.isEmpty() ? folder.filePath("gone.png") : writeFile(folder, name, bytes);
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);

        // Starts behind the dialog with the path already known, and returns when the last note has
        // been put up.
        await(DiaryImagePicker::insertPickedFile(imageStore(), m_page.get(), controller, path));

        // The list must hold this one note, so the note about the running upload has to be gone or
        // replaced by the end.
        QCOMPARE(FloatingNotes::shown(m_page.get()), QStringList{notice});
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), uploads);
        QCOMPARE(controller->plainText().contains(QChar::ObjectReplacementCharacter), notice == "图片已插入");
        // Only the row of exactly 10 MiB gets this far. Its file was compressed, so "big.png" has
        // to arrive as "big.jpg".
        if (uploads && !serverRefuses)
            QCOMPARE(DemoMultipart::file(server().lastRequest())->fileName, QStringLiteral("big.jpg"));
    }

    void aPipeOrADeviceNamedLikeAPictureIsNeverRead_data() { NonRegularFiles::addPictureLikeRows(); }

    // Both report a length of 0 and so passed the limit; the pipe then blocked the editor for ever and
    // the device was read to no end.
    void aPipeOrADeviceNamedLikeAPictureIsNeverRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = NonRegularFiles::make(kind, folder.path(), QStringLiteral("x.png"));
        // Without this check a pipe or device that could not be made would pass for the wrong
        // reason, because a missing file brings the same note.
        QVERIFY(!path.isEmpty());
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);

        // That this returns at all is half of the test: a read of the pipe would wait here without
        // end.
        await(DiaryImagePicker::insertPickedFile(imageStore(), m_page.get(), controller, path));

        QCOMPARE(FloatingNotes::shown(m_page.get()), QStringList{QStringLiteral("读取图片失败")});
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), 0);
    }

    void aPastedPictureIsNamedByTheClock()
    {
        // The name is built from the clock's milliseconds, so a fixed time makes it predictable.
        // cleanup() sets the clock going again.
        Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1700000000123));
        auto *data = new QMimeData;
        data->setData("image/png", encoded(flat(9, 9), "PNG"));
        setClipboard(data);
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);
        controller->updateSelection(RichTextSelection::collapsed(1));

        QVERIFY(await(DiaryImagePicker::pasteImageFromClipboard(imageStore(), m_page.get(), controller)));

        QCOMPARE(DemoMultipart::file(server().lastRequest())->fileName, QStringLiteral("clipboard_1700000000123.png"));
        // U+FFFC is the character that holds a picture's place in the text. With the cursor at 1
        // it comes between a and b.
        QCOMPARE(controller->plainText(), QStringLiteral("a\uFFFCbc\n"));
        QCOMPARE(FloatingNotes::shown(m_page.get()), QStringList{"图片已插入"});
    }

    void clipboardLimitsAndFailures_data()
    {
        QTest::addColumn<QString>("offered");
        // True means that the paste took charge of the clipboard, even if it ended in a refusal
        // and a note. False, as for text, comes without a note, so the caller can go on to paste
        // in its own way.
        QTest::addColumn<bool>("dealtWith");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("uploads");
        QTest::newRow("exactly 10 MiB") << "10 MiB" << true << "图片已插入" << 1;
        QTest::newRow("a byte more") << "10 MiB + 1" << true << "剪贴板图片过大（超过10MB）" << 0;
        QTest::newRow("text only") << "text" << false << "" << 0;
        QTest::newRow("refused upload") << "refused" << true << "粘贴图片失败: Exception: 上传失败" << 1;
        QTest::newRow("noise offered as PNG") << "noise" << true << "剪贴板中的内容不是图片，没有上传" << 0;
        // 60000 x 60000 pixels at four bytes each would take 14.4 GB once decoded. The claim alone
        // must lead to a refusal, and with words of its own, since such a file is not simply no
        // picture.
        QTest::newRow("a png claiming 60000 x 60000")
            << "bomb" << true << "剪贴板中的图片尺寸过大，没有上传" << 0;
        // Another program's picture under a type of its own: read by the project's readers when they know
        // its kind, else refused unread by Qt.
        QTest::newRow("a TIFF of another program")
            << "image/tiff" << true
            << "剪贴板中的图片格式不受支持（仅支持 PNG、JPG、GIF、WebP、BMP），没有上传" << 0;
        // The name of the type is not one a note takes, but the bytes are a PNG. The contents
        // decide, so it is accepted where the TIFF above is not.
        QTest::newRow("a PNG of another program under another type")
            << "image/x-png" << true << "图片已插入" << 1;
        QTest::newRow("a BMP of another program under another type")
            << "image/x-ms-bmp" << true << "图片已插入" << 1;
    }

    void clipboardLimitsAndFailures()
    {
        QFETCH(QString, offered);
        QFETCH(bool, dealtWith);
        QFETCH(QString, notice);
        QFETCH(int, uploads);
        // The rows beginning with "image/" bring their data along and match none of the branches
        // below, which fill the empty data of the others.
        QMimeData *data = offered.startsWith("image/") ? otherProgramsSmallPicture(offered) : new QMimeData;
        if (offered == "text")
            data->setText("复制的文字");
        else if (offered == "refused")
            data->setData("image/png", encoded(flat(9, 9), "PNG"));
        else if (offered == "noise")
            data->setData("image/png", noiseBytes(20000, 8));
        else if (offered == "bomb")
            data->setData("image/png", LargePictures::pngClaiming(QSize(60000, 60000)));
        else if (offered.contains("MiB"))
            data->setData("image/png", pictureOfSize(offered.endsWith("+ 1") ? tenMiB + 1 : tenMiB));
        setClipboard(data);
        if (offered == "refused")
            server().setReply("POST", uploadPath, FakeReply::envelope(QJsonValue::Null, 400, "上传失败"));
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);

        QCOMPARE(await(DiaryImagePicker::pasteImageFromClipboard(imageStore(), m_page.get(), controller)), dealtWith);

        // No notice means no note at all, which is not the same as a note with empty words.
        QCOMPARE(FloatingNotes::shown(m_page.get()), notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), uploads);
        QCOMPARE(controller->plainText().contains(QChar::ObjectReplacementCharacter), notice == "图片已插入");
    }

    // Mend: the upload ends after the controller went (the notebook closed, or another note took
    // the editor's place): the picture goes nowhere, nothing crashes, and the upload is deleted again.
    void aLateUploadGoesNowhere()
    {
        server().setHandler("POST", uploadPath, [](const RecordedRequest &) {
            return FakeReply::envelope(QStringLiteral("/uploads/late.png")).heldBack();
        });
        auto *data = new QMimeData;
        data->setData("image/png", encoded(flat(9, 9), "PNG"));
        setClipboard(data);
        QObject owner;
        RichTextController *first = controllerWith("abc", &owner);
        // The task is kept and awaited only after the controller is gone, so the paste is caught
        // in the middle of its upload.
        auto paste = DiaryImagePicker::pasteImageFromClipboard(imageStore(), m_page.get(), first);
        // Ensures the request has reached the server before the controller is deleted. Deleted
        // sooner, the paste might stop before it uploads, and there would be nothing to take back.
        QTRY_COMPARE(server().heldCount(), 1);
        delete first;
        // Made after the first one is deleted and before the answer is let go: a picture sent to
        // the wrong controller would turn up in this text.
        RichTextController *next = controllerWith("other note", &owner);
        server().releaseHeld();

        // Still true, because the clipboard held a picture and was dealt with, although nothing
        // was inserted.
        QVERIFY(await(std::move(paste)));

        QCOMPARE(next->plainText(), QStringLiteral("other note\n"));
        QVERIFY(!FloatingNotes::shown(m_page.get()).contains("图片已插入"));
        // Waited for, since the request to delete need not have arrived when the paste's own task
        // ends.
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).first().jsonBody().toObject().value("urls"),
                 QJsonValue(QJsonArray{m_fixture->server->baseOrigin() + "/api-trade/uploads/late.png"}));
    }

    void aClosedPageShowsNoNotices()
    {
        server().setHandler("POST", uploadPath, [](const RecordedRequest &) {
            return FakeReply::envelope(QStringLiteral("/uploads/late.png")).heldBack();
        });
        auto *data = new QMimeData;
        data->setData("image/png", encoded(flat(9, 9), "PNG"));
        setClipboard(data);
        // A page apart from m_page, because this test deletes it half way and the others' clean-up
        // must not meet it again.
        auto *page = new QWidget;
        QObject owner;
        RichTextController *controller = controllerWith("abc", &owner);
        auto paste = DiaryImagePicker::pasteImageFromClipboard(imageStore(), page, controller);
        QTRY_COMPARE(server().heldCount(), 1);
        // Only the page goes. The controller belongs to owner, declared in this function, and so
        // outlives the upload.
        delete page;
        server().releaseHeld();

        QVERIFY(await(std::move(paste)));

        // The controller is still there: the picture goes in, only the notices are left out.
        QVERIFY(controller->plainText().contains(QChar::ObjectReplacementCharacter));
    }

    void picturesTakeTheirBoxes()
    {
        QImage wide = flat(400, 100);
        server().setReply("GET", "/pictures/wide.png", FakeReply::raw(200, encoded(wide, "PNG"), "image/png"));
        server().setReply("GET", "/pictures/tall.png", FakeReply::raw(200, encoded(flat(100, 1000), "PNG"), "image/png"));
        // Held back to keep one picture in its loading state for as long as the test wants to look
        // at it.
        server().setReply("GET", "/pictures/slow.png",
                          FakeReply::raw(200, encoded(wide, "PNG"), "image/png").heldBack());
        const QString origin = m_fixture->server->baseOrigin();
        QObject owner;
        DiaryImageLoader loader;
        auto *controller = new RichTextController(&owner);
        DiaryImageEmbedBuilder *builder = DiaryImageEmbedBuilder::install(controller->document(), &loader, false);
        // A width of 624 less a margin of 12 on either side leaves 600; the boxes below that fill
        // the line are 598 wide, two less.
        controller->document()->setTextWidth(624);
        controller->document()->setDocumentMargin(12);
        // Asking for the size is also what starts a picture's load, so the checks below that ask
        // repeatedly first see the loading box and later the picture's own.
        const auto size = [&](const QString &address) {
            return builder->intrinsicSize(controller->document(), 0, RichTextFormat::imageFormat(address));
        };
        // Each state has a height of its own: 92 for something that is no address, 132 while
        // loading, 112 after a failure. A change of state therefore changes the layout.
        QCOMPARE(size("no address"), QSizeF(598, 92));
        QCOMPARE(size(origin + "/pictures/slow.png"), QSizeF(598, 132));
        // 400 x 100 widened to 598 is 149.5 high, and the box adds 12 to the height.
        QTRY_COMPARE(size(origin + "/pictures/wide.png"), QSizeF(598, 149.5 + 12));
        // Here the height is what limits: 1000 is brought down to 360, which makes the width 36,
        // and 12 more give 372.
        QTRY_COMPARE(size(origin + "/pictures/tall.png"), QSizeF(36, 372));
        // No reply was set for this path, so the load fails and the box of a failed picture is
        // expected.
        QTRY_COMPARE(size(origin + "/pictures/missing.png"), QSizeF(598, 112));
        QTRY_COMPARE(server().heldCount(), 1);
        QCOMPARE(size(origin + "/pictures/slow.png"), QSizeF(598, 132));
        server().releaseHeld();
        QTRY_COMPARE(size(origin + "/pictures/slow.png"), QSizeF(598, 149.5 + 12));
    }

    // A line of text takes the height of a picture that wraps after it: behind a short text the
    // picture keeps to the rest of the line, behind a long one it takes a line of its own.
    void aPictureBehindShortTextSitsBesideIt()
    {
        DiaryImageLoader loader;
        QObject owner;
        auto *controller = new RichTextController(&owner);
        controller->setContent(*DeltaReader::parse(deltaOf(
            {QJsonObject{{"insert", "Pasted: "}}, QJsonObject{{"insert", QJsonObject{{"image", "data"}}}},
             QJsonObject{{"insert", QString(200, u'长')}}, QJsonObject{{"insert", QJsonObject{{"image", "data"}}}},
             QJsonObject{{"insert", "\n"}}})));
        DiaryImageEmbedBuilder *builder = DiaryImageEmbedBuilder::install(controller->document(), &loader, false);
        controller->document()->setTextWidth(624);
        controller->document()->setDocumentMargin(12);
        // "data" is not an address, so the box is the plain placeholder and no server is involved.
        const QTextCharFormat picture = RichTextFormat::imageFormat("data");
        // "Pasted: " fills positions 0 to 7, so the first picture is at 8. The 200 characters
        // behind it take 9 to 208 and put the second picture at 209.
        const qreal beside = builder->intrinsicSize(controller->document(), 8, picture).width();
        // What is left of the 598 depends on how wide the font sets the short text, hence a range
        // and not a number.
        QVERIFY2(beside > 400 && beside < 590, qPrintable(QString::number(beside)));
        QCOMPARE(builder->intrinsicSize(controller->document(), 209, picture).width(), 598.0);
        // Asking for the size makes the document lay itself out; the lines read below exist only
        // after that.
        controller->document()->documentLayout()->documentSize();
        const QTextLayout *layout = controller->document()->begin().layout();
        // Eight characters and the picture, which counts as one, share the first line.
        QCOMPARE(layout->lineAt(0).textLength(), 9);
        QVERIFY(layout->lineAt(0).height() <= DiaryImageEmbedBuilder::placeholderHeight + 20);
    }

    // The loader's await resumes inside the reply's finished signal (also inside the abort of a
    // picture that is too large): the reply must go through the event loop, not at once.
    void aPictureReplyIsReleasedThroughTheEventLoop_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<DiaryImageLoader::Status>("status");
        QTest::newRow("loaded") << encoded(flat(40, 30), "PNG") << DiaryImageLoader::Status::Loaded;
        // One byte over the loader's limit, so the load is broken off from inside the reply's own
        // signals, the harder of the two cases for letting the reply go.
        QTest::newRow("too large, aborted")
            << QByteArray(DiaryImageLoader::maxBytes + 1, 'x') << DiaryImageLoader::Status::Failed;
    }

    void aPictureReplyIsReleasedThroughTheEventLoop()
    {
        QFETCH(QByteArray, body);
        QFETCH(DiaryImageLoader::Status, status);
        server().setReply("GET", "/pictures/p.png", FakeReply::raw(200, body, "image/png"));
        // Has to exist before the loader asks for the picture, so that the release of its reply is
        // seen.
        const DeferredReplyReleases releases;
        DiaryImageLoader loader;
        const QString address = m_fixture->server->baseOrigin() + "/pictures/p.png";

        // The first call starts the load. Later calls with the same address report how it stands,
        // which is how the line below follows it.
        loader.picture(address);

        QTRY_COMPARE(loader.picture(address).status, status);
        QTRY_COMPARE(releases.paths(), QStringList{"/pictures/p.png"});
    }

    void aClickOnAPictureOpensItsPreviewWhenAllowed()
    {
        server().setReply("GET", "/pictures/a.png", FakeReply::raw(200, encoded(flat(400, 300), "PNG"), "image/png"));
        const QString address = m_fixture->server->baseOrigin() + "/pictures/a.png";
        DiaryImageLoader loader;
        auto *controller = new RichTextController(m_page.get());
        controller->setContent(*DeltaReader::parse(
            deltaOf({QJsonObject{{"insert", QJsonObject{{"image", address}}}}, QJsonObject{{"insert", "\n"}}})));
        controller->setReadOnly(true);
        // The last argument allows the preview; the test at the end of the class passes false and
        // expects a click to do nothing.
        DiaryImageEmbedBuilder::install(controller->document(), &loader, true);
        auto *editor = new RichTextEditor(m_page.get());
        editor->setController(controller);
        editor->setGeometry(0, 0, 600, 500);
        editor->show();
        QTRY_COMPARE(loader.picture(address).status, DiaryImageLoader::Status::Loaded);
        // The picture has taken its own size in the text (400 x 300).
        QTRY_VERIFY(controller->document()->size().height() >= 300);

        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(100, 100));

        ImagePreview *preview = nullptr;
        QTRY_VERIFY((preview = m_page->findChild<ImagePreview *>()));
        QTRY_VERIFY(preview->isLoaded());
        // A wheel's notch is 120, so this is 40 notches in one event, far more than needed: the
        // zoom must stop at its maximum.
        QWheelEvent zoomIn(QPointF(50, 50), preview->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120 * 40),
                           Qt::NoButton, {}, Qt::NoScrollPhase, false);
        // Delivered at once and not posted, so the zoom can be read on the next line without
        // waiting.
        QCoreApplication::sendEvent(preview, &zoomIn);
        QCOMPARE(preview->zoom(), ImagePreview::maxZoom);
        // Closing deletes the preview, which this pointer reports by turning null. The plain
        // pointer must not be used after the click.
        QPointer<ImagePreview> guard(preview);
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(!guard);
    }

    // The preview loads the picture again: a white spinner until it comes, then the picture, or the
    // failure's words when it cannot be had. A click closes it either way, through what stands over it.
    void thePreviewTurnsASpinnerThenShowsThePictureOrItsFailure_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("failure");
        QTest::newRow("picture") << FakeReply::raw(200, encoded(flat(400, 300), "PNG"), "image/png") << QString();
        QTest::newRow("refused") << FakeReply::raw(404) << QStringLiteral("图片加载失败");
    }

    void thePreviewTurnsASpinnerThenShowsThePictureOrItsFailure()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, failure);
        server().setReply("GET", "/pictures/full.png", reply);
        DiaryImageLoader loader;

        ImagePreview::showImagePreview(m_page.get(), m_fixture->server->baseOrigin() + "/pictures/full.png", &loader);

        // Found without waiting: the preview is made within the call. The event loop has not
        // turned since, so the state read below is still Loading, however quick the server.
        QPointer<ImagePreview> preview = m_page->findChild<ImagePreview *>();
        QVERIFY(preview);
        auto *state = preview->findChild<LoadStateView *>();
        QVERIFY(state);
        QCOMPARE(state->state(), LoadStateView::State::Loading);
        QCOMPARE(state->currentView()->findChild<Spinner *>()->palette().color(QPalette::Highlight),
                 QColor(Qt::white));
        // Leaves both ends open, content and error, and the row's failure text then decides which
        // of them is right.
        QTRY_VERIFY(state->state() != LoadStateView::State::Loading);
        QCOMPARE(state->state(), failure.isEmpty() ? LoadStateView::State::Content : LoadStateView::State::Error);
        QCOMPARE(preview->isLoaded(), failure.isEmpty());
        QCOMPARE(state->errorMessage(), failure);
        QWidget *window = preview->window();
        QTRY_VERIFY(window->windowHandle() && window->windowHandle()->isExposed());
        // Sent to the native window and not to the preview itself, so Qt looks up the widget under
        // the point. A picture or a failure text that swallowed the click would be noticed here.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          preview->mapTo(window, QPoint(preview->width() / 2, preview->height() / 2)));
        QTRY_VERIFY(!preview);
    }

    // Given every byte of the pictures' memory held by other reads, when the preview is closed while its
    // picture's read waits for its share, then the read gives up: the pictures' pool goes idle while the
    // memory is still held. Mend: the read went on for a preview no longer there.
    void aPreviewClosedWhileItsPictureWaitsGivesItsReadUp()
    {
        server().setReply("GET", "/pictures/full.png",
                          FakeReply::raw(200, encoded(flat(400, 300), "PNG"), "image/png"));
        DiaryImageLoader loader;
        // Held for twice the test's time limit, so that the memory is still taken while the wait
        // for the pool below runs its full length.
        const MemoryHold hold(2 * TestWait::limitMs);
        QTRY_VERIFY2(hold.taken(), "the memory was never taken");
        ImagePreview::showImagePreview(m_page.get(), m_fixture->server->baseOrigin() + "/pictures/full.png",
                                       &loader);
        QPointer<ImagePreview> preview = m_page->findChild<ImagePreview *>();
        QVERIFY(preview);
        // The preview must not be closed before its read is waiting for memory, or the test would
        // be about a read that had not begun or had already ended.
        QTRY_VERIFY2(PictureMemory::waiting() == 1, "the preview's picture never waited for its share");

        QWidget *window = preview->window();
        QTRY_VERIFY(window->windowHandle() && window->windowHandle()->isExposed());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          preview->mapTo(window, QPoint(preview->width() / 2, preview->height() / 2)));
        QTRY_VERIFY2(!preview, "the preview never closed");

        // Blocks this thread without turning its event loop, so the read has to end by itself and
        // cannot count on anything further from the window.
        QVERIFY2(WorkerPools::pictures().waitForDone(TestWait::limitMs), "the closed preview's read went on");
        // The pool would also go idle if the hold ran out and the read got its share. This check
        // rules that out and leaves giving up as the reason.
        QVERIFY2(!hold.endedByItself(), "the closed preview's read ended only once the memory was free");
        // The read must also leave the queue, or it would go on being counted as waiting for its
        // share.
        QCOMPARE(PictureMemory::waiting(), 0);
    }

    void withoutThePreviewAClickDoesNothing()
    {
        DiaryImageLoader loader;
        auto *controller = new RichTextController(m_page.get());
        controller->setContent(*DeltaReader::parse(
            deltaOf({QJsonObject{{"insert", QJsonObject{{"image", "https://127.0.0.1:1/a.png"}}}},
                     QJsonObject{{"insert", "\n"}}})));
        DiaryImageEmbedBuilder::install(controller->document(), &loader, false);
        auto *editor = new RichTextEditor(m_page.get());
        editor->setController(controller);
        editor->setGeometry(0, 0, 600, 500);
        editor->show();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(100, 60));
        // Lets work that the click may have queued run first, so that the absence checked below
        // means something.
        QVERIFY(PostedWork::run());
        QVERIFY(!m_page->findChild<ImagePreview *>());
    }

private:
    // Valid only between init() and cleanup(), because the fixture owns the server.
    FakeJournalServer &server() { return *m_fixture->server; }

    std::unique_ptr<JournalServerFixture> m_fixture;
    // Parent of the dialogs, editors and previews and the place where notes appear, so the tests
    // look for them here and they go with it.
    std::unique_ptr<QWidget> m_page;
    // The number in the last address handed out; init() sets it back to 0.
    int m_uploads = 0;
};

VORNIC_TEST_MAIN(DiaryImagesTest)
#include "tst_diary_images.moc"
