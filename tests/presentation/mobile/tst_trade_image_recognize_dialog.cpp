/*
 * Runs the trade picture recognition dialog against a fake server and checks what it shows, what
 * it uploads and what it closes with. A test sets the server's replies, opens one of three kinds
 * through OpenRecognition, drops or picks a file, and waits for either a closed dialog with an
 * outcome or an error text in a dialog that stays open. The rig is started and stopped around each
 * test, so replies and recorded requests do not carry over. Replies must be set before the file is
 * chosen, since choosing a readable picture starts the upload without a further step.
 */
#include "app_simple/import_dialog_rig.h"
#include "core/utils/worker_pools.h"
#include "domain/entities/market_code.h"
#include "presentation/mobile/dialogs/trade_image_recognize_dialog.h"
#include "support/all_work_done.h"
#include "support/client_replies.h"
#include "support/held_workers.h"
#include "support/large_pictures.h"
#include "support/non_regular_files.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/test_pictures.h"
#include "support/test_main.h"
#include "support/window_turns.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

// Both paths are kept plain: requestsTo() takes them as they are, while setting a reply or
// counting client requests goes through ImportDialogRig::api().
const QString kRecognize = QStringLiteral("/stock/trade/ai/recognize-trade");
const QString kFundSearch = QStringLiteral("/stock/base/fund/search");

using Outcome = std::optional<QJsonObject>;

// Selects which factory of the dialog is called. Funds and SingleFund are expected to send account
// type 6, Stock 1.
enum class Kind { Funds, Stock, SingleFund };

// Opens one kind of the dialog and keeps what it closes with.
struct OpenRecognition
{
    // Empty until the dialog closes. After that the inner optional is empty for a cancel, while a
    // JSON object, even one without keys, counts as an outcome.
    std::shared_ptr<std::optional<Outcome>> result = std::make_shared<std::optional<Outcome>>();

    // `code` is the page's own code, used by Stock and SingleFund and ignored by Funds. Its
    // default matches the stock code in the reply that init() sets, so a Stock dialog accepts that
    // reply.
    OpenRecognition(QWidget *window, Kind kind, const QString &code = QStringLiteral("600036"))
    {
        auto keep = result;
        const auto store = [keep](Outcome outcome) { *keep = outcome; };
        const ApiService api;
        // The names given here come back in the expected titles, and 31 comes back as the
        // accountId of the fund search.
        if (kind == Kind::Funds)
            QCoro::connect(TradeImageRecognizeDialog::forFundTrades(window, api), window, store);
        else if (kind == Kind::Stock)
            QCoro::connect(TradeImageRecognizeDialog::forStock(window, api, code, QStringLiteral("招商银行")),
                           window, store);
        else
            QCoro::connect(TradeImageRecognizeDialog::forFund(window, api, 31, code, QStringLiteral("易方达蓝筹")),
                           window, store);
    }
    bool closed() const { return result->has_value(); }
    Outcome outcome() const { return result->value_or(std::nullopt); }
};

// The dialog is a window of its own over the test's window.
TradeImageRecognizeDialog *openDialog()
{
    // The list of top-level widgets also holds hidden ones, so a dialog that has closed but is not
    // yet deleted is passed over by the visibility check.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<TradeImageRecognizeDialog *>(window);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

FileDropArea *dropArea()
{
    // Null while no such area is found, which is why the tests wait for it before they drop or
    // click.
    return OpenDialogs::find<FileDropArea>(QStringLiteral("imageDropArea"));
}

// Takes a file as the user does: picked in the file dialog after a click on the drop area, or dropped on it.
void chooseTradeScreenshot(bool picked, const QString &path)
{
    if (picked) {
        ImportDialogRig::click(static_cast<QWidget *>(dropArea()));
        ImportDialogRig::pickInFileDialog(path);
    } else {
        FileDrop::drop(dropArea(), {path});
    }
}

// Whether the dialog says that it reads the chosen picture.
bool readingTradeScreenshot()
{
    return ImportDialogRig::shown(openDialog(), "busyText") == QStringLiteral("正在读取图片…");
}

// 8000 x 8000 of one colour, about 200 KB: made once for the run, as making 64 megapixels takes a while even
// a row at a time.
QByteArray largeScreenshot()
{
    static const QByteArray bytes = LargePictures::png(QSize(8000, 8000), Qt::white);
    return bytes;
}

// Builds a reply with one buy record and the given code. QJsonValue::Undefined leaves the
// stockCode key out, while Null and "" keep it, so a missing code and an empty one can be tested
// apart.
QJsonObject stockReply(const QJsonValue &stockCode)
{
    QJsonObject reply{{"records", QJsonArray{QJsonObject{{"tradeType", "买入"}, {"tradeDate", "2024-05-06"}}}}};
    if (!stockCode.isUndefined())
        reply.insert("stockCode", stockCode);
    return reply;
}

// One hit of the fund search. Just the code varies between rows, and it is put in both stockCode
// and stockSymbol.
QJsonObject searchHit(const QString &code)
{
    return QJsonObject{{"id", 7},         {"stockCode", code}, {"stockName", "别的基金"}, {"stockNameCn", "别的基金"},
                       {"stockSymbol", code}, {"marketType", 6}};
}

} // namespace

// Lets Kind be a column of test data. The macro specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestTradeImageRecognizeDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_rig.start(), qPrintable(m_rig.fixture.errorString()));
        // The standing answer, an accepted one for page code 600036. A test that needs another
        // sets it again for the same path before it chooses a file.
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize), FakeReply::envelope(stockReply("600036")));
    }

    void cleanup()
    {
        m_rig.stop();
    }

    void eachKindShowsItsTitleAndSendsItsAccountType_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("accountType");
        QTest::newRow("fund trades") << Kind::Funds << "AI 识别基金交易记录" << 6;
        QTest::newRow("one stock") << Kind::Stock << "招商银行 交易记录识别" << 1;
        QTest::newRow("one fund") << Kind::SingleFund << "易方达蓝筹 交易记录识别" << 6;
    }

    void eachKindShowsItsTitleAndSendsItsAccountType()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(int, accountType);
        // An object without keys names no code, so no kind has anything to compare and each one
        // closes with it.
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize), FakeReply::envelope(QJsonObject{}));
        OpenRecognition opened(m_rig.window.get(), kind, QStringLiteral("600036"));
        QTRY_VERIFY(dropArea());
        QCOMPARE(openDialog()->findChild<QLabel *>("dialogTitle")->text(), title);
        const QByteArray picture = TestPictures::encoded("PNG");
        const QString first = m_rig.file(QStringLiteral("first.png"), picture);

        // Of three dropped files only the first is sent, as Base64 with its type.
        FileDrop::drop(dropArea(), {first, m_rig.file(QStringLiteral("second.jpg"), "second"),
                                    m_rig.file(QStringLiteral("third.webp"), "third")});

        QTRY_VERIFY(opened.closed());
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kRecognize);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().jsonBody().toObject();
        // This small picture goes up byte for byte as it lies on disk, unlike the large screenshot
        // further down, which is made into a smaller JPEG.
        QCOMPARE(body.value("image").toString(), QString::fromLatin1(picture.toBase64()));
        QCOMPARE(body.value("imageType").toString(), QStringLiteral("png"));
        QCOMPARE(body.value("accountType").toInt(), accountType);
        // An object without keys is still an outcome; a cancelled dialog would give nullopt and
        // fail here.
        QCOMPARE(opened.outcome(), QJsonObject());
    }

    void aTooLargePictureIsRefusedWhenPickedButSentWhenDropped()
    {
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        // A picture padded to 6 MB: its reader stops at the picture's end.
        QByteArray padded = TestPictures::encoded("JPEG");
        // The padding fills up to exactly 6 * 1024 * 1024 = 6291456 bytes, whatever the picture's
        // own size, which is what the message shows as 6.0MB.
        padded.append(QByteArray(6 * 1024 * 1024 - padded.size(), '\0'));
        const QString large = m_rig.file(QStringLiteral("large.jpg"), padded);

        const ClientReplies replies;
        ImportDialogRig::click(static_cast<QWidget *>(dropArea()));
        ImportDialogRig::pickInFileDialog(large);

        QTRY_VERIFY(ImportDialogRig::shown(openDialog(), "pickerError").startsWith(QStringLiteral("图片过大（6.0MB")));
        QVERIFY(dropArea()->isVisible());
        // Posted work is run before counting, so that an upload still waiting in the event queue
        // would not be missed.
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kRecognize)), 0);

        // The same file goes to the same dialog: a refusal leaves the drop area in use, and the
        // size limit applies to the file dialog alone.
        FileDrop::drop(dropArea(), {large});
        // 6 MB go up to the fake server on loopback, which takes seconds in the sanitizer build.
        QTRY_VERIFY_WITH_TIMEOUT(opened.closed(), 30000);
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);
        QVERIFY(opened.outcome().has_value());
    }

    void aDraggedFileLightsTheAreaUntilItLeaves()
    {
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        QCOMPARE(ImportDialogRig::shown(openDialog(), "dropText"), QStringLiteral("将交易记录截图拖入此处，或点击选择"));
        // The drag event keeps just a pointer to this data, so it must outlive the event.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG")))});
        QDragEnterEvent enter(dropArea()->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The event is sent straight to the area, as no real drag is under way.
        QCoreApplication::sendEvent(dropArea(), &enter);

        QCOMPARE(ImportDialogRig::shown(openDialog(), "dropText"), QStringLiteral("松开导入图片"));
        // The text has to change with the event itself, while the border is given time to follow.
        QTRY_VERIFY(dropArea()->styleSheet().contains(QStringLiteral("2px solid")));

        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(dropArea(), &leave);
        QCOMPARE(ImportDialogRig::shown(openDialog(), "dropText"), QStringLiteral("将交易记录截图拖入此处，或点击选择"));
        QTRY_VERIFY(dropArea()->styleSheet().contains(QStringLiteral("1px solid")));
        // Hovering and leaving must not upload anything; it takes a drop for that.
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 0);
    }

    void aPickedPictureIsSentAtOnce()
    {
        OpenRecognition opened(m_rig.window.get(), Kind::Funds);
        QTRY_VERIFY(dropArea());
        ImportDialogRig::click(static_cast<QWidget *>(dropArea()));
        ImportDialogRig::pickInFileDialog(m_rig.file(QStringLiteral("shot.webp"), TestPictures::encoded("WEBP")));

        QTRY_VERIFY(opened.closed());
        // The type follows the picture, here "webp", and no button is pressed between picking and
        // sending.
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).first().jsonBody().toObject().value("imageType").toString(),
                 QStringLiteral("webp"));
        // The server's object is handed on unchanged. A cancel would turn into an empty object
        // through value_or and fail the comparison.
        QCOMPARE(opened.outcome().value_or(QJsonObject()), stockReply("600036"));
    }

    void aFailureKeepsThePictureAndRetrySendsItAgain_data()
    {
        QTest::addColumn<FakeReply>("failure");
        QTest::addColumn<QString>("message");
        // A message from the server is shown as it stands, an empty one is replaced by a general
        // text, and a bare HTTP error gets its status added, as in "AI 识别失败: 502".
        QTest::newRow("server message") << FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("截图不清晰"))
                                        << "截图不清晰";
        QTest::newRow("empty message") << FakeReply::envelope(QJsonValue::Null, 500, QString()) << "AI 识别失败";
        QTest::newRow("http status") << FakeReply::raw(502) << "AI 识别失败: 502";
    }

    void aFailureKeepsThePictureAndRetrySendsItAgain()
    {
        QFETCH(FakeReply, failure);
        QFETCH(QString, message);
        // The queued reply is used up by the first upload. The retry then gets the standing reply
        // from init() and succeeds.
        m_rig.server().enqueueReply("POST", ImportDialogRig::api(kRecognize), failure);
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"))});

        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "previewError"), message);
        QVERIFY(!opened.closed());
        ImportDialogRig::click(OpenDialogs::button(QStringLiteral("重试")));

        QTRY_VERIFY(opened.closed());
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kRecognize);
        QCOMPARE(sent.size(), 2);
        // Equal bodies show that the retry sends the kept picture and the same account type, with
        // no need to choose the file again.
        QCOMPARE(sent.at(1).jsonBody(), sent.at(0).jsonBody());
    }

    void anUnreadablePictureIsNotSent()
    {
        OpenRecognition opened(m_rig.window.get(), Kind::SingleFund, QStringLiteral("005827.OF"));
        QTRY_VERIFY(dropArea());
        // The suffix is added to the path of a file that exists, so the dropped path, ending in
        // "gone.png.missing", leads to no file.
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("gone.png"), "") + QStringLiteral(".missing")});

        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "previewError"), QStringLiteral("读取图片失败"));
        // A retry is offered for a failed read as well, not just for a failed upload.
        QVERIFY(OpenDialogs::button(QStringLiteral("重试")));
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 0);
    }

    void aPipeOrADeviceNamedLikeAPictureIsNeverRead_data() { NonRegularFiles::addPictureLikeRows(); }

    // Both report a length of 0: the picked one passed the size check, and the dropped one, which is
    // not size-checked, blocked the window (the pipe) or was read to no end (the device).
    void aPipeOrADeviceNamedLikeAPictureIsNeverRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = NonRegularFiles::make(kind, folder.path(), QStringLiteral("trades.png"));
        // An empty path means the pipe or device could not be made, and the checks below would
        // then prove nothing.
        QVERIFY(!path.isEmpty());
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());

        ImportDialogRig::click(static_cast<QWidget *>(dropArea()));
        ImportDialogRig::pickInFileDialog(path);
        // The two ways fail in different places: a picked path is refused at the picker and leaves
        // the drop area in use, while a dropped one gets as far as the preview and fails there.
        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "pickerError"),
                     QStringLiteral("所选的不是图片文件，请重新选择"));
        FileDrop::drop(dropArea(), {path});

        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "previewError"), QStringLiteral("读取图片失败"));
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 0);
        QVERIFY(!opened.closed());
    }

    void textNamedLikeAPictureIsNeverSent_data()
    {
        // Three kinds times two ways of choosing give six rows, so a check left out of one path
        // shows up by name.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("picked");
        QTest::newRow("fund trades, picked") << Kind::Funds << true;
        QTest::newRow("fund trades, dropped") << Kind::Funds << false;
        QTest::newRow("one stock, picked") << Kind::Stock << true;
        QTest::newRow("one stock, dropped") << Kind::Stock << false;
        QTest::newRow("one fund, picked") << Kind::SingleFund << true;
        QTest::newRow("one fund, dropped") << Kind::SingleFund << false;
    }

    // It went up to the recognition, and the trades of its reply were handed to the page.
    void textNamedLikeAPictureIsNeverSent()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, picked);
        OpenRecognition opened(m_rig.window.get(), kind);
        QTRY_VERIFY(dropArea());
        // The name ends in .png but the content is plain text, so a check by extension alone would
        // let it through.
        const QString fake = m_rig.file(QStringLiteral("fake.png"), "not a picture");

        chooseTradeScreenshot(picked, fake);

        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "pickerError"),
                     QStringLiteral("所选的不是图片文件，请重新选择"));
        QVERIFY(dropArea()->isVisible());
        // A picture dropped next is the one upload the server sees.
        const QByteArray picture = TestPictures::encoded("PNG");
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), picture)});
        // The refusal must not lock the dialog: it accepts the next file and closes with its
        // reply.
        QTRY_VERIFY(opened.closed());
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kRecognize);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonBody().toObject().value("image").toString(),
                 QString::fromLatin1(picture.toBase64()));
    }

    void aLargePictureIsReadWhileTheWindowTurnsAndSentSmaller_data()
    {
        // These two rows are used again by the test for a picture claiming billions of pixels, so
        // a change here reaches both.
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("dropped") << false;
    }

    // Mend: the picture was checked, read and made into its preview on the window's thread, an 8000 x 8000
    // screenshot holding it for over a second; and Qt holds no picture of that size decoded (256 MB), so it
    // was refused as no picture. Reading and shrinking it are done on workers: the dialog says that it reads,
    // the window turns meanwhile, and only then is the picture sent, made smaller.
    void aLargePictureIsReadWhileTheWindowTurnsAndSentSmaller()
    {
        QFETCH(bool, picked);
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        const QString path = m_rig.file(QStringLiteral("大图.png"), largeScreenshot());
        const ClientReplies replies;
        // Set up before the file is chosen, so that turns made from the start of the reading are
        // counted.
        const WindowTurns turns(readingTradeScreenshot);

        chooseTradeScreenshot(picked, path);

        QTRY_VERIFY2(readingTradeScreenshot(), "the dialog did not say that it reads the picture");
        const QString recognize = ImportDialogRig::api(kRecognize);
        // While the dialog still says that it reads, no upload may have begun.
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), recognize), 0);
        // A picture of 64 megapixels is decoded (scaled) twice before it goes, for its preview and for its
        // upload; on a loaded machine that takes a while.
        QTRY_VERIFY2_WITH_TIMEOUT(!readingTradeScreenshot(), "the picture was not read", 120000);
        // A count of 0 would mean the window stood still for the whole reading.
        QVERIFY(turns.count() > 0);
        QCOMPARE(ImportDialogRig::shown(openDialog(), "pickerError"), QString());
        QTRY_VERIFY2_WITH_TIMEOUT(opened.closed(), "the recognition did not end", 120000);
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), recognize), 1);
        const QList<RecordedRequest> sent = m_rig.requestsTo("POST", kRecognize);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().jsonBody().toObject();
        // The file was a PNG, but the smaller picture is encoded anew as JPEG, and the type sent
        // has to match the new bytes.
        QCOMPARE(body.value("imageType").toString(), QStringLiteral("jpeg"));
        QImage image;
        QVERIFY(image.loadFromData(QByteArray::fromBase64(body.value("image").toString().toLatin1())));
        // The bytes are decoded to get the real size. 8000 x 8000 is scaled by 0.196 to 1568 x
        // 1568, so the square keeps its shape.
        QCOMPARE(image.size(), QSize(1568, 1568));
    }

    void closingWhileThePictureIsReadSendsNothing_data()
    {
        // Each kind is paired with a different way of closing, which covers three kinds and three
        // ways in three rows. `closer` is a button text, an object name or the word Escape.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("closer");
        QTest::newRow("fund trades, 取消") << Kind::Funds << "取消";
        QTest::newRow("one stock, the close button") << Kind::Stock << "closeButton";
        QTest::newRow("one fund, Escape") << Kind::SingleFund << "Escape";
    }

    // The picture's reading is held on its worker until the dialog has closed, so that it ends with no dialog
    // to take the picture, however quickly the picture reads.
    void closingWhileThePictureIsReadSendsNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, closer);
        OpenRecognition opened(m_rig.window.get(), kind);
        QTRY_VERIFY(dropArea());
        const QString path = m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"));
        const ClientReplies replies;
        // The workers must be held before the drop. Otherwise a small picture could be read and
        // sent before the dialog is closed.
        HeldWorkers workers(WorkerPools::pictures(), TestWait::limitMs);
        QVERIFY2(workers.held(), "a worker stayed busy with an earlier step");
        FileDrop::drop(dropArea(), {path});
        QTRY_VERIFY2(readingTradeScreenshot(), "the dialog did not say that it reads the picture");

        // Escape goes to the dialog as a key, "closeButton" is found by object name, and anything
        // else is taken as the text of a button.
        if (closer == u"Escape")
            QTest::keyClick(openDialog(), Qt::Key_Escape);
        else if (closer == u"closeButton")
            ImportDialogRig::click(OpenDialogs::find<QPushButton>(closer));
        else
            ImportDialogRig::click(OpenDialogs::button(closer));

        QTRY_VERIFY(opened.closed());
        QCOMPARE(opened.outcome(), std::nullopt);
        // The reading ends on its worker with no dialog to take the picture.
        workers.release();
        // The released work has to run out first; counting requests earlier could miss one that a
        // late reading starts.
        QVERIFY(AllWorkDone::run(TestWait::limitMs));
        // Requests are counted on the client's side and on the server's, so one that was made but
        // never arrived would show up too.
        QCOMPARE(replies.madeTo(QStringLiteral("POST"), ImportDialogRig::api(kRecognize)), 0);
        QVERIFY(m_rig.requestsTo("POST", kRecognize).isEmpty());
    }

    void aPictureClaimingBillionsOfPixelsIsRefusedAsTooLarge_data()
    {
        // Borrows the picked and dropped rows of the large picture test.
        aLargePictureIsReadWhileTheWindowTurnsAndSentSmaller_data();
    }

    void aPictureClaimingBillionsOfPixelsIsRefusedAsTooLarge()
    {
        QFETCH(bool, picked);
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        // 60000 x 60000 is 3.6 billion pixels, about 56 times the 64 million of the large
        // screenshot that is accepted and shrunk.
        const QString path
            = m_rig.file(QStringLiteral("炸弹.png"), LargePictures::pngClaiming(QSize(60000, 60000)));

        chooseTradeScreenshot(picked, path);

        // The picture gets a message about its dimensions, not the one for files that are no
        // pictures, and it gets it whether picked or dropped.
        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "pickerError"),
                     QStringLiteral("图片尺寸过大，请压缩或裁剪后再上传"));
        QVERIFY(dropArea()->isVisible());
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 0);
        QVERIFY(!opened.closed());
    }

    void closingWhileTheServerReadsGivesNothing()
    {
        // The answer never comes while the dialog is open.
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                                FakeReply::envelope(stockReply("600036")).heldBack());
        OpenRecognition opened(m_rig.window.get(), Kind::Stock);
        QTRY_VERIFY(dropArea());
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"))});
        QSignalSpy closed(&m_rig.server(), &FakeJournalServer::connectionClosed);
        // The view is looked up again for the second half, since the first lookup may give null
        // and the condition is retried as a whole.
        QTRY_VERIFY(OpenDialogs::find<QWidget>(QStringLiteral("busyView")) &&
                    OpenDialogs::find<QWidget>(QStringLiteral("busyView"))->isVisible());
        QVERIFY(OpenDialogs::button(QStringLiteral("取消")));
        // The request must have arrived before the dialog is closed; its connection id is needed
        // below.
        QTRY_COMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);

        ImportDialogRig::click(OpenDialogs::find<QPushButton>(QStringLiteral("closeButton")));

        QTRY_VERIFY(opened.closed());
        QCOMPARE(opened.outcome(), std::nullopt);
        // The request ends with the dialog, before its answer was sent
        const quint64 connection = m_rig.requestsTo("POST", kRecognize).constFirst().connectionId;
        QTRY_VERIFY(std::ranges::any_of(
            closed, [connection](const QList<QVariant> &args) { return args.constFirst().toULongLong() == connection; }));
        QVERIFY(m_rig.server().answeredTo("POST", ImportDialogRig::api(kRecognize)).isEmpty());
        QVERIFY(!openDialog());
    }

    void cancelGivesNothing()
    {
        // The standing reply is a failure, so the dialog stays open on its error and the cancel is
        // made from there.
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                                FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("识别失败")));
        OpenRecognition opened(m_rig.window.get(), Kind::Funds);
        QTRY_VERIFY(dropArea());
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"))});
        // The retry button serves as the sign that the failure has been shown; cancelling earlier
        // would test a running upload instead.
        QTRY_VERIFY(OpenDialogs::button(QStringLiteral("重试")));

        ImportDialogRig::click(OpenDialogs::button(QStringLiteral("取消")));

        QTRY_VERIFY(opened.closed());
        QCOMPARE(opened.outcome(), std::nullopt);
    }

    void theStockDialogRefusesAnotherStocksScreenshot_data()
    {
        QTest::addColumn<QString>("pageCode");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("refusal");
        // %1 takes the code that was read. An empty refusal in a row means that the dialog accepts
        // the reply and closes.
        const QString other = QStringLiteral("非该股票（识别到代码 %1），请上传本股票交易记录截图");
        QTest::newRow("same code") << "600036" << stockReply("600036") << "";
        QTest::newRow("page code with a prefix") << "sh600036" << stockReply("600036") << "";
        // Spaces and the market suffix are ignored: " 600036.SH " and 600036 are the same stock.
        QTest::newRow("read code with a suffix") << "600036" << stockReply(" 600036.SH ") << "";
        // Marks may sit on either side: hk_00700 and 00700.HK both come down to 00700.
        QTest::newRow("hong kong with underscore") << "hk_00700" << stockReply("00700.HK") << "";
        QTest::newRow("us ticker in lower case") << "us_AAPL" << stockReply("aapl") << "";
        // A reply with an empty or missing code contradicts nothing, so it is accepted.
        QTest::newRow("empty code") << "600036" << stockReply("") << "";
        QTest::newRow("no code") << "600036" << stockReply(QJsonValue::Undefined) << "";
        QTest::newRow("another stock") << "600036" << stockReply("600519") << other.arg("600519");
        // With stockCode null the fund code is compared in its place: 000001 differs from 600036
        // and is named in the refusal.
        QJsonObject fundOnly = stockReply(QJsonValue::Null);
        fundOnly.insert("fundCode", "000001");
        QTest::newRow("a fund code when no stock code") << "600036" << fundOnly << other.arg("000001");
    }

    void theStockDialogRefusesAnotherStocksScreenshot()
    {
        QFETCH(QString, pageCode);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, refusal);
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize), FakeReply::envelope(reply));
        OpenRecognition opened(m_rig.window.get(), Kind::Stock, pageCode);
        QTRY_VERIFY(dropArea());
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"))});

        if (refusal.isEmpty()) {
            QTRY_VERIFY(opened.closed());
            // Codes are cleaned for the comparison alone. The outcome is the reply as it came, so
            // " 600036.SH " keeps its spaces and suffix.
            QCOMPARE(opened.outcome().value_or(QJsonObject()), reply);
            return;
        }
        QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "previewError"), refusal);
        QVERIFY(OpenDialogs::button(QStringLiteral("重试")));
        QVERIFY(!opened.closed());
    }

    void bareCodesLeaveTickersThatLookLikeMarkets()
    {
        // SHOP starts with SH and usb with US, yet no market is cut off: the first stays whole and
        // the second is just put in upper case.
        QCOMPARE(MarketCode::bare(QStringLiteral("SHOP")), QStringLiteral("SHOP"));
        QCOMPARE(MarketCode::bare(QStringLiteral("usb")), QStringLiteral("USB"));
        // Here letters are followed by a six-digit code, so the market goes and 000001 is left.
        QCOMPARE(MarketCode::bare(QStringLiteral("sz000001")), QStringLiteral("000001"));
        QCOMPARE(MarketCode::bare(QStringLiteral("BJ430047")), QStringLiteral("430047"));
        QCOMPARE(MarketCode::bare(QStringLiteral("005827.OF")), QStringLiteral("005827"));
    }

    void theFundDialogRefusesOnlyAFundTheServerKnows_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<FakeReply>("search");
        QTest::addColumn<QString>("refusal");
        // An empty text here means that the key is handed on but emptied; a null QString means
        // that the outcome has no fundCode at all.
        QTest::addColumn<QString>("fundCodeHandedOn");
        QTest::addColumn<int>("searches");
        const QJsonObject same{{"fundCode", "005827"}, {"records", QJsonArray{}}};
        const QJsonObject other{{"fundCode", "110011"}, {"records", QJsonArray{}}};
        const QJsonObject stockOnly{{"stockCode", "600036"}, {"records", QJsonArray{}}};
        const FakeReply noHits = FakeReply::envelope(QJsonArray{});
        // The page's 005827.OF and the read 005827 are the same once the suffix is dropped, so no
        // search is needed.
        QTest::newRow("the page's fund") << same << noHits << "" << "005827" << 0;
        // 110011 is not the page's fund, so it is searched for. The hit 110011.OF matches it
        // without its suffix, which makes it a known other fund and a refusal.
        QTest::newRow("a known other fund")
            << other << FakeReply::envelope(QJsonArray{searchHit("110011.OF")})
            << "非该基金（识别到代码 110011），请上传本基金交易记录截图" << "" << 1;
        // The search does return a fund, but 110012 is not 110011, so the read code counts as
        // unknown. The trades are accepted and the doubtful code is emptied.
        QTest::newRow("a code nobody knows") << other << FakeReply::envelope(QJsonArray{searchHit("110012")}) << ""
                                             << "" << 1;
        // A failed search is treated like one without a match: it must not block the user's
        // trades.
        QTest::newRow("the search fails") << other << FakeReply::raw(500) << "" << "" << 1;
        // A stock code is not compared on the fund page, so nothing is searched and no fundCode
        // appears in the outcome.
        QTest::newRow("only a stock code") << stockOnly << noHits << "" << QString() << 0;
    }

    void theFundDialogRefusesOnlyAFundTheServerKnows()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(FakeReply, search);
        QFETCH(QString, refusal);
        QFETCH(QString, fundCodeHandedOn);
        QFETCH(int, searches);
        m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize), FakeReply::envelope(reply));
        m_rig.server().setReply("GET", ImportDialogRig::api(kFundSearch), search);
        OpenRecognition opened(m_rig.window.get(), Kind::SingleFund, QStringLiteral("005827.OF"));
        QTRY_VERIFY(dropArea());
        FileDrop::drop(dropArea(), {m_rig.file(QStringLiteral("shot.png"), TestPictures::encoded("PNG"))});

        if (refusal.isEmpty()) {
            QTRY_VERIFY(opened.closed());
            const QJsonObject handed = opened.outcome().value_or(QJsonObject());
            QCOMPARE(handed.value("fundCode").toString(QStringLiteral("<none>")),
                     fundCodeHandedOn.isNull() ? QStringLiteral("<none>") : fundCodeHandedOn);
            // The records must survive even where the fund code is emptied.
            QCOMPARE(handed.value("records"), reply.value("records"));
        } else {
            QTRY_COMPARE(ImportDialogRig::shown(openDialog(), "previewError"), refusal);
            QVERIFY(!opened.closed());
        }
        const QList<RecordedRequest> asked = m_rig.requestsTo("GET", kFundSearch);
        QCOMPARE(asked.size(), searches);
        if (searches > 0) {
            // The search carries the account id given to forFund() and the code that was read from
            // the picture, not the page's own.
            QCOMPARE(asked.first().queryValue("accountId"), QStringLiteral("31"));
            QCOMPARE(asked.first().queryValue("stockStr"), QStringLiteral("110011"));
        }
    }

private:
    // Holds the fake server, the window and the files of the running test. It is one member for
    // the whole class, so init() and cleanup() have to start and stop it each time.
    ImportDialogRig m_rig;
};

VORNIC_TEST_MAIN(TestTradeImageRecognizeDialog)
#include "tst_trade_image_recognize_dialog.moc"
