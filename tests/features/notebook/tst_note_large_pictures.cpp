#include "core/utils/picture_memory.h"
#include "core/utils/worker_pools.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/widgets/note_editor_panel.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/diary_image_loader.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/diary_toolbar_button.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "shared/rich_text/rich_text_format.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/demo/demo_multipart.h"
#include "support/floating_notes.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/posted_work.h"
#include "support/resident_peak.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString largeNoteListPath = JournalServerFixture::api("/enlightenment/diary/list");
const QString largeNoteFoldersPath = JournalServerFixture::api("/enlightenment/diary/directory/list");
const QString largeNoteUploadPath = JournalServerFixture::api("/enlightenment/diary/upload-image");
const QString largeNotePicturesPrefix = JournalServerFixture::api("/uploads/");
constexpr qsizetype largeNoteOneMiB = 1048576;
// A picture of 64 megapixels is decoded (scaled) on its way into the note, and again to be shown; on a
// loaded machine, under the sanitizers, that takes far longer than a page's first answer.
constexpr int kLargeNoteDecodeWaitMs = 180000;

// 8000 x 8000 of one colour: about 200 KB, under the size that goes up as it is.
QByteArray flatLargePicture()
{
    static const QByteArray bytes = LargePictures::png(QSize(8000, 8000), QColor(0x33, 0x66, 0x99));
    return bytes;
}

// 8000 x 8000 with a streak of noise in every row: over 1 MiB, so it is compressed before it goes up.
QByteArray noisyLargePicture()
{
    static const QByteArray bytes = LargePictures::png(QSize(8000, 8000), QColor(0x33, 0x66, 0x99), 40);
    return bytes;
}

const LargePictures::Quarters kLargeNoteQuarters{QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200),
                                                 QColor(220, 220, 60)};

// 7000 x 7000, progressive: read, its coefficients take about 150 MB.
QByteArray progressiveLargePicture()
{
    static const QByteArray bytes = LargePictures::jpegInQuarters(QSize(7000, 7000), kLargeNoteQuarters, true);
    return bytes;
}

// A note of the pictures at these addresses, one after the other.
QJsonObject noteOfPictures(const QStringList &addresses)
{
    QJsonArray operations;
    for (const QString &address : addresses)
        operations.append(QJsonObject{{"insert", QJsonObject{{"image", address}}}});
    operations.append(QJsonObject{{"insert", "\n"}});
    return {{"id", 1},
            {"directoryId", QJsonValue::Null},
            {"title", "六张大图"},
            {"content", QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact))},
            {"diaryDate", QDateTime(QDate(2026, 12, 1), QTime(20, 0)).toMSecsSinceEpoch()},
            {"dateStr", "2026-12-01"},
            {"stocks", QJsonArray{}},
            {"isPinned", 0}};
}

} // namespace

// A picture of more pixels than Qt holds decoded, pasted into a note or inserted from a file, as a user
// does it, against the journal server: it goes up and shows in the note; one that claims billions of
// pixels is refused as too large.
class NoteLargePicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<JournalServerFixture>();
        QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
        const QString content = QString::fromUtf8(
            QJsonDocument(QJsonArray{QJsonObject{{"insert", "复盘\n"}}}).toJson(QJsonDocument::Compact));
        const QJsonObject note{{"id", 1},
                               {"directoryId", QJsonValue::Null},
                               {"title", "大图"},
                               {"content", content},
                               {"diaryDate", QDateTime(QDate(2026, 12, 1), QTime(20, 0)).toMSecsSinceEpoch()},
                               {"dateStr", "2026-12-01"},
                               {"stocks", QJsonArray{}},
                               {"isPinned", 0}};
        server().setReply("GET", largeNoteListPath, FakeReply::envelope(QJsonArray{note}));
        server().setReply("GET", largeNoteFoldersPath, FakeReply::envelope(QJsonArray{}));
        // The journal server keeps what was uploaded and serves it at the address it answers with.
        server().setHandler("POST", largeNoteUploadPath, [this](const RecordedRequest &request) {
            const auto file = DemoMultipart::file(request);
            const QString name
                = QStringLiteral("p%1.%2").arg(m_stored.size() + 1).arg(QFileInfo(file->fileName).suffix());
            m_stored.insert(name, file->bytes);
            return FakeReply::envelope(QStringLiteral("/uploads/") + name);
        });
        server().setPrefixHandler("GET", largeNotePicturesPrefix, [this](const RecordedRequest &request) {
            const QByteArray bytes = m_stored.value(request.path.mid(largeNotePicturesPrefix.size()));
            return bytes.isEmpty() ? FakeReply::raw(404, "not found", "text/plain")
                                   : FakeReply::raw(200, bytes, "image/png");
        });
    }

    void cleanup()
    {
        m_host.reset();
        m_fixture->stop();
        m_fixture.reset();
        m_stored.clear();
        QGuiApplication::clipboard()->clear();
    }

    void aLargePictureGoesIntoTheNote_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("noisy");
        QTest::newRow("pasted, under 1 MiB") << true << flatLargePicture() << false;
        QTest::newRow("pasted, over 1 MiB") << true << noisyLargePicture() << true;
        QTest::newRow("inserted from a file, under 1 MiB") << false << flatLargePicture() << false;
        QTest::newRow("inserted from a file, over 1 MiB") << false << noisyLargePicture() << true;
        // Mend: Qt read them whole, within its limit, and they were "no picture".
        QTest::newRow("pasted, a run-length bmp")
            << true << LargePictures::bmpRunLengthInQuarters(QSize(8000, 8000), kLargeNoteQuarters, 8) << false;
        QTest::newRow("inserted from a file, a moving webp")
            << false
            << LargePictures::movingWebp(QSize(8000, 8000),
                                         {{QPoint(0, 0), LargePictures::losslessWebp(QSize(8000, 8000), Qt::white)},
                                          {QPoint(0, 0), LargePictures::losslessWebp(QSize(8000, 8000), Qt::red)}},
                                         false)
            << false;
    }

    // Mend: Qt refuses to hold 8000 x 8000 pixels decoded (256 MB), and the picture was refused with
    // "剪贴板中的内容不是图片，没有上传" or "所选的文件不是图片，没有上传".
    void aLargePictureGoesIntoTheNote()
    {
        QFETCH(bool, pasted);
        QFETCH(QByteArray, picture);
        QFETCH(bool, noisy);
        QCOMPARE(picture.size() > largeNoteOneMiB, noisy);
        QTemporaryDir folder;
        openForEditing();

        putIntoTheNote(pasted, folder, picture);

        // The picture goes in, or a notice says why not.
        QTRY_VERIFY2_WITH_TIMEOUT(!pictureAddress().isEmpty() || refusalShown(),
                                  "the picture neither went in nor was refused", kLargeNoteDecodeWaitMs);
        QVERIFY2(!pictureAddress().isEmpty(), qPrintable(FloatingNotes::shown(m_host.get()).join(u'/')));
        QCOMPARE(server().requestsTo("POST", largeNoteUploadPath).size(), 1);
        const auto sent = DemoMultipart::file(server().requestsTo("POST", largeNoteUploadPath).first());
        QVERIFY(sent);
        if (noisy) {
            // Compressed to its longest side of 1920 pixels, as every picture over 1 MiB is.
            QVERIFY2(sent->bytes.size() < picture.size(), qPrintable(QString::number(sent->bytes.size())));
            QCOMPARE(QImage::fromData(sent->bytes, "JPEG").size(), QSize(1920, 1920));
            QVERIFY(sent->fileName.endsWith(u".jpg"));
        } else {
            QCOMPARE(sent->bytes, picture);
        }

        // The note shows it: loaded from the journal server and drawn at the editor's width.
        const QString address = pictureAddress();
        QVERIFY(address.startsWith(m_fixture->server->baseOrigin()));
        DiaryImageEmbedBuilder *builder = DiaryImageEmbedBuilder::of(page()->controller()->document());
        QVERIFY(builder);
        QTRY_VERIFY2_WITH_TIMEOUT(builder->loader()->picture(address).status
                                      != DiaryImageLoader::Status::Loading,
                                  "the note's picture never loaded", kLargeNoteDecodeWaitMs);
        QCOMPARE(builder->loader()->picture(address).status, DiaryImageLoader::Status::Loaded);
        QCOMPARE(builder->loader()->picture(address).image.size(), QSize(1080, 1080));
        const QSizeF drawn = builder->intrinsicSize(page()->controller()->document(), 0,
                                                    RichTextFormat::imageFormat(address));
        QCOMPARE(drawn.height(),
                 qreal(DiaryImageEmbedBuilder::maxHeight + 2 * DiaryImageEmbedBuilder::spacing));
    }

    void theWindowTurnsWhileThePictureIsRead_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::newRow("pasted") << true;
        QTest::newRow("inserted from a file") << false;
    }

    // Mend: the picture just put into the note was decoded for showing on the window's thread, which stood
    // still for about a second between the end of its download and its showing. The window lets the
    // download go while the picture is still being read, and the picture shows once it is.
    void theWindowTurnsWhileThePictureIsRead()
    {
        QFETCH(bool, pasted);
        QTemporaryDir folder;
        openForEditing();
        std::optional<DiaryImageLoader::Status> whenDownloaded;
        const DeferredReplyReleases releases([&](const QUrl &url) {
            if (url.path().startsWith(largeNotePicturesPrefix) && !whenDownloaded)
                whenDownloaded = loader()->picture(pictureAddress()).status;
        });

        putIntoTheNote(pasted, folder, flatLargePicture());

        QTRY_VERIFY2_WITH_TIMEOUT(whenDownloaded.has_value(), "the note's picture was never downloaded",
                                  kLargeNoteDecodeWaitMs);
        QCOMPARE(*whenDownloaded, DiaryImageLoader::Status::Loading);
        const QString address = pictureAddress();
        QTRY_VERIFY2_WITH_TIMEOUT(loader()->picture(address).status != DiaryImageLoader::Status::Loading,
                                  "the note's picture was never read", kLargeNoteDecodeWaitMs);
        QCOMPARE(loader()->picture(address).status, DiaryImageLoader::Status::Loaded);
        QCOMPARE(loader()->picture(address).image.size(), QSize(1080, 1080));
    }

    void aNoteClosedWhileItsPictureIsReadSendsNothing_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("notebookClosed");
        QTest::newRow("pasted, the notebook closed") << true << true;
        QTest::newRow("pasted, the note left with 取消") << true << false;
        QTest::newRow("inserted from a file, the notebook closed") << false << true;
        QTest::newRow("inserted from a file, the note left with 取消") << false << false;
    }

    // The picture is read on a worker while the user may close the note: once read it goes nowhere, and
    // nothing is uploaded for a note that is no longer there.
    void aNoteClosedWhileItsPictureIsReadSendsNothing()
    {
        QFETCH(bool, pasted);
        QFETCH(bool, notebookClosed);
        QTemporaryDir folder;
        openForEditing();
        const ClientReplies replies;
        putIntoTheNote(pasted, folder, noisyLargePicture());
        QTRY_VERIFY2(FloatingNotes::shown(m_host.get()).contains(QStringLiteral("图片上传中…")),
                     "the picture's reading never began");

        if (notebookClosed) {
            m_host.reset();
        } else {
            auto *cancel = m_host->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            QVERIFY(cancel && cancel->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
            QTRY_VERIFY2(!page()->isEditing(), "取消 never left the note");
        }

        QVERIFY2(WorkerPools::pictures().waitForDone(kLargeNoteDecodeWaitMs),
                 "the picture's reading never ended");
        // What the reading hands back comes in a queued call.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", largeNoteUploadPath), 0);
        QCOMPARE(server().requestsTo("POST", largeNoteUploadPath).size(), 0);
        if (!notebookClosed)
            QCOMPARE(page()->controller()->plainText(), QStringLiteral("复盘\n"));
    }

    void aPictureThatCannotGoInIsRefusedSayingWhy_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("notice");
        // Its header claims 60000 x 60000 in a few dozen bytes: nothing of it is decoded.
        const QByteArray bomb = LargePictures::pngClaiming(QSize(60000, 60000));
        QTest::newRow("pasted, claiming 60000 x 60000") << true << bomb << "剪贴板中的图片尺寸过大，没有上传";
        QTest::newRow("inserted from a file, claiming 60000 x 60000")
            << false << bomb << "所选的图片尺寸过大，没有上传";
        // Mend: "剪贴板中的内容不是图片，没有上传".
        QTest::newRow("pasted, (2^31 - 1) x 1")
            << true << LargePictures::pngClaiming(QSize(std::numeric_limits<int>::max(), 1))
            << "剪贴板中的图片尺寸过大，没有上传";
        // Mend: it went in and up as it was, shown half grey.
        const QByteArray photo = LargePictures::jpegInQuarters(QSize(8000, 8000), kLargeNoteQuarters, false, 6);
        QTest::newRow("pasted, the first half of a photo")
            << true << photo.left(photo.size() / 2) << "剪贴板中的图片不完整，没有上传";
        QTest::newRow("inserted from a file, the first half of a photo")
            << false << photo.left(photo.size() / 2) << "所选的图片文件不完整，没有上传";
    }

    // Given a picture that cannot go into the note, when it is pasted or inserted, then nothing is sent
    // and the user is told why (too large, cut short) rather than that it is no picture.
    void aPictureThatCannotGoInIsRefusedSayingWhy()
    {
        QFETCH(bool, pasted);
        QFETCH(QByteArray, picture);
        QFETCH(QString, notice);
        QTemporaryDir folder;
        openForEditing();

        putIntoTheNote(pasted, folder, picture);

        QTRY_COMPARE(FloatingNotes::shown(m_host.get()), QStringList{notice});
        // The refusal is the paste's or the insertion's last step: nothing can follow it.
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("复盘\n"));
        QCOMPARE(server().requestsTo("POST", largeNoteUploadPath).size(), 0);
    }

    // Given a note of six progressive 7000 x 7000 pictures, whose answers come at once, when it is opened,
    // then each picture shows, and the program's memory rises by no more than what all picture reads at
    // once may hold, with the pictures shown and the page. Mend: read side by side, each within its own
    // bound, they took the program from 82 MB to 1.7-1.8 GB.
    void aNoteOfSixLargePicturesHoldsNoMoreThanThePicturesBudget()
    {
        QStringList addresses;
        for (int i = 1; i <= 6; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            m_stored.insert(name, progressiveLargePicture());
            addresses.append(m_fixture->server->baseOrigin() + largeNotePicturesPrefix + name);
        }
        server().setReply("GET", largeNoteListPath, FakeReply::envelope(QJsonArray{noteOfPictures(addresses)}));
        server().setPrefixHandler("GET", largeNotePicturesPrefix, [this](const RecordedRequest &request) {
            return FakeReply::raw(200, m_stored.value(request.path.mid(largeNotePicturesPrefix.size())), "image/jpeg")
                .heldBack();
        });
        openNotebook();
        const ResidentPeak peak;

        page()->viewDiary(1);
        QTRY_VERIFY2_WITH_TIMEOUT(server().heldCount() == 6, "the note's six pictures were not all asked for",
                                  kLargeNoteDecodeWaitMs);
        server().releaseHeld();

        const auto allRead = [&] {
            return std::none_of(addresses.begin(), addresses.end(), [&](const QString &address) {
                return loader()->picture(address).status == DiaryImageLoader::Status::Loading;
            });
        };
        QTRY_VERIFY2_WITH_TIMEOUT(allRead(), "the note's pictures were never all read", kLargeNoteDecodeWaitMs);
        const qint64 rise = peak.rise();
        for (const QString &address : addresses) {
            QCOMPARE(loader()->picture(address).status, DiaryImageLoader::Status::Loaded);
            QCOMPARE(loader()->picture(address).image.size(), QSize(1080, 1080));
        }
        qInfo("resident memory rose %.1f MiB while the note's pictures were read", double(rise) / 1048576);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' shadow and quarantine rise with the reading's own memory: there the case checks
        // what was read, and the ordinary build its memory.
        return;
#endif
        if (!peak.isAvailable())
            VORNIC_SKIP_LACKING("a kernel that lets a process reset its peak resident memory");
        const qint64 shown = 6 * qint64(1080) * 1080 * 4;
        const qint64 bound = PictureMemory::budget + shown + 96 * 1048576;
        QVERIFY2(rise <= bound, qPrintable(QStringLiteral("rose %1 MiB, bound %2 MiB")
                                               .arg(rise / 1048576)
                                               .arg(bound / 1048576)));
    }

private:
    FakeJournalServer &server() { return *m_fixture->server; }
    EnlightenmentDiaryPage *page() const { return m_host->findChild<EnlightenmentDiaryPage *>(); }
    NoteEditorPanel *editor() const { return page()->editorPanel(); }
    DiaryImageLoader *loader() const
    {
        return DiaryImageEmbedBuilder::of(page()->controller()->document())->loader();
    }

    void openNotebook()
    {
        m_host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new EnlightenmentDiaryPage(7));
        m_host->resize(1100, 700);
        m_host->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        QTRY_VERIFY2(!page()->isLoading() && page()->diaries().size() == 1, "the notebook never loaded");
    }

    void openForEditing()
    {
        openNotebook();
        page()->viewDiary(1);
        page()->enterEdit();
        editor()->editor()->setFocus();
        QTRY_VERIFY2(editor()->editor()->hasFocus(), "the note's editor never took the keyboard");
        page()->controller()->updateSelection(RichTextSelection::collapsed(2));
    }

    // Pastes the bytes as a PNG picture, or inserts them from a file picked in the file dialog.
    void putIntoTheNote(bool pasted, const QTemporaryDir &folder, const QByteArray &bytes)
    {
        if (pasted)
            paste(bytes);
        else
            insertFromFile(folder, bytes);
    }

    void paste(const QByteArray &bytes)
    {
        auto *data = new QMimeData;
        data->setData("image/png", bytes);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
    }

    void insertFromFile(const QTemporaryDir &folder, const QByteArray &bytes)
    {
        const QString path = folder.filePath(QStringLiteral("截图.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        DiaryToolbarButton *button = nullptr;
        for (DiaryToolbarButton *each : editor()->toolbar()->findChildren<DiaryToolbarButton *>()) {
            if (each->toolTip() == QStringLiteral("插入图片"))
                button = each;
        }
        QVERIFY(button);
        QTRY_VERIFY2(button->isVisible() && !button->visibleRegion().isEmpty(), "插入图片 was never shown");
        QTest::mouseClick(button, Qt::LeftButton);
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY2((dialog = m_host->findChild<QFileDialog *>("diaryImageFileDialog")),
                     "the file dialog never opened");
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    }

    // A notice other than the one shown while the picture goes up.
    bool refusalShown() const
    {
        const QStringList notices = FloatingNotes::shown(m_host.get());
        return std::any_of(notices.begin(), notices.end(),
                           [](const QString &notice) { return notice != QStringLiteral("图片上传中…"); });
    }

    // The address of the one picture in the note.
    QString pictureAddress() const
    {
        for (const QJsonValue &operation : page()->controller()->delta()) {
            const QJsonValue image = operation.toObject().value("insert").toObject().value("image");
            if (image.isString())
                return image.toString();
        }
        return {};
    }

    std::unique_ptr<JournalServerFixture> m_fixture;
    std::unique_ptr<QWidget> m_host;
    QHash<QString, QByteArray> m_stored;
};

VORNIC_TEST_MAIN(NoteLargePicturesTest)
#include "tst_note_large_pictures.moc"
