/*
 * Drives the delivery note import dialog as a user would, with drops, clicks and keys, against a
 * fake server, and checks the texts shown, the requests that arrived and the result the dialog
 * closes with. init() starts the rig and gives both endpoints a good answer; a test that needs
 * another one sets it before the click that sends the request. open() shows the dialog, keeps it
 * in m_dialog for the lookup helpers and lets m_changed receive the result. Answers come through
 * the event loop, so whatever depends on one is awaited with the QTRY macros.
 */
#include "app_simple/widgets/delivery_note_import_dialog.h"
#include "app_simple/widgets/import_result_card.h"
#include "import_dialog_rig.h"
#include "support/client_replies.h"
#include "support/double_click.h"
#include "support/non_regular_files.h"
#include "support/posted_work.h"
#include "support/scroll_to_end.h"
#include "support/test_main.h"
#include "shared/widgets/floating_note.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

// Both paths are kept without the API prefix. Replies are registered under
// ImportDialogRig::api(path), while requestsTo() takes the bare path.
const QString kImport = QStringLiteral("/delivery-order/import/new");
const QString kClear = QStringLiteral("/delivery-order/clear");

// The id 21 must come back as the form field "accountId" of an import and as the query value
// "accountId" of a clearing, and the name appears in the header and in the clearing question.
DeliveryNoteImportDialog::Inputs deliveryInputs(bool credit = false)
{
    return {21, QStringLiteral("东财普通"), credit};
}

// A good answer with 20 rows in total. Skipped and failed counts are 0 and the warnings empty, so
// the card is expected to show neither these two counts nor a list.
QJsonObject summary(int success = 12)
{
    return QJsonObject{{"detectedBroker", "东方财富"}, {"totalCount", 20}, {"successCount", success},
                       {"skippedCount", 0},           {"failCount", 0},   {"warnings", QJsonArray{}}};
}

// The part of a multipart body named `name`, as text.
QString formField(const QByteArray &body, const QByteArray &name)
{
    // The value is looked for right after the name and one blank line, so this finds only parts
    // with no further header or attribute after the name. The file part, which has a filename
    // there, is not found this way.
    const QByteArray marker = "name=\"" + name + "\"\r\n\r\n";
    const qsizetype start = body.indexOf(marker);
    // A missing part gives a null string, which fails a comparison with the expected text instead
    // of matching by chance.
    if (start < 0)
        return QString();
    // The value runs from behind the marker to the next line break: for name="accountId", a blank
    // line, then 21 and a line break, it gives "21".
    const qsizetype from = start + marker.size();
    return QString::fromUtf8(body.mid(from, body.indexOf("\r\n", from) - from));
}

} // namespace

// One object serves the whole run, and Qt Test calls init() and cleanup() around each data row.
// State in the members would therefore leak from row to row if those two did not reset it.
class TestDeliveryNoteImportDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headerAndNotesFollowTheKindOfAccount_data();
    void headerAndNotesFollowTheKindOfAccount();
    void importingWithoutAFileAsksForOne();
    void anImportSendsTheFileAndShowsItsSummary_data();
    void anImportSendsTheFileAndShowsItsSummary();
    void theSummaryCard_data();
    void theSummaryCard();
    void everyWarningIsReadAndCopiedWhole();
    void droppedFilesFollowTheirType();
    void aPickedFileIsChosen();
    void failedImportsKeepTheFile_data();
    void failedImportsKeepTheFile();
    void aStalledUploadEndsWithAMessage();
    void anAnswerThatTricklesEndsAtTheDeadline();
    void nothingIsTakenWhileUploading();
    void cancellingAnUploadStopsItAndSaysTheServerMayHaveTheFile_data();
    void cancellingAnUploadStopsItAndSaysTheServerMayHaveTheFile();
    void aDoubleClickOnStartDoesNotCancelTheImport_data();
    void aDoubleClickOnStartDoesNotCancelTheImport();
    void clearingOldRecords_data();
    void clearingOldRecords();
    void cancellingGivesNoChange();
    void aFileTheImportCannotSendIsRefused_data();
    void aFileTheImportCannotSendIsRefused();

private:
    // Without an `api` the dialog gets a default ApiService; the timeout tests pass one with
    // shortened limits.
    DeliveryNoteImportDialog *open(DeliveryNoteImportDialog::Inputs given, ApiService api = ApiService());
    // Looked up afresh on each call through m_dialog, so open() must have come first, as for the
    // other lookup helpers.
    FileDropArea *dropArea() const { return m_dialog->findChild<FileDropArea *>("noteDropArea"); }
    // shown() gives a null string when the named text is not on view, which the tests use to check
    // that something is absent.
    QString dropText() const { return ImportDialogRig::shown(m_dialog, "dropText"); }
    QString error() const { return ImportDialogRig::shown(m_dialog, "importError"); }
    QStringList statRows() const;
    QListView *warningList() const;
    QStringList warningLines() const;
    void importWith(const QJsonValue &data);
    OverlayDialog *messageDialog() const;
    void answerMessage(const QString &button);

    ImportDialogRig m_rig;
    // Becomes null by itself if the dialog is destroyed while a test runs, so cleanup() cannot
    // delete it twice.
    QPointer<DeliveryNoteImportDialog> m_dialog;
    // Three states: empty while the dialog has given no result, false when it closed with nothing
    // to reload, true when the records may have changed.
    std::optional<bool> m_changed;
};

void TestDeliveryNoteImportDialog::init()
{
    // A failure here ends init(), and Qt Test then skips the test function of that row.
    QVERIFY(m_rig.start());
    // These are standing replies, good for any number of requests. setReply() in a test replaces
    // one of them, while enqueueReply() puts a single answer in front of it.
    m_rig.server().setReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()));
    m_rig.server().setReply("DELETE", ImportDialogRig::api(kClear), FakeReply::envelope(QJsonObject{{"total", 37}}));
    // A result left over from the row before would satisfy the next wait on m_changed at once.
    m_changed.reset();
}

void TestDeliveryNoteImportDialog::cleanup()
{
    // The dialog goes before the rig it was opened on is stopped. Deleting is harmless when the
    // pointer is null, as after a test that never opened a dialog or one whose dialog is already
    // gone.
    delete m_dialog;
    m_rig.stop();
}

DeliveryNoteImportDialog *TestDeliveryNoteImportDialog::open(DeliveryNoteImportDialog::Inputs given, ApiService api)
{
    // run() hands back a future and not the dialog. The continuation stores the result whenever
    // the dialog closes, which is after open() has returned, so tests wait for m_changed.
    DeliveryNoteImportDialog::run(std::move(api), given, m_rig.window.get()).then([this](bool changed) {
        m_changed = changed;
    });
    // The dialog is found among the window's children. Hidden ones are passed over, and when none
    // is visible m_dialog stays null instead of pointing to an earlier dialog.
    m_dialog = nullptr;
    for (auto *dialog : m_rig.window->findChildren<DeliveryNoteImportDialog *>()) {
        if (dialog->isVisible())
            m_dialog = dialog;
    }
    return m_dialog;
}

QStringList TestDeliveryNoteImportDialog::statRows() const
{
    QStringList texts;
    QList<QWidget *> found = m_dialog->findChildren<QWidget *>(QStringLiteral("statRow"));
    // Sorted from top to bottom, so that a comparison also checks the order on screen and not the
    // order of creation. y() counts from the parent, so this holds for rows that share one parent.
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    for (QWidget *row : found) {
        // Each row becomes one string such as "总行数=30", so that a whole card can be compared with
        // a plain list.
        texts.append(row->findChild<QLabel *>(QStringLiteral("statCaption"))->text() + u'='
                     + row->findChild<QLabel *>(QStringLiteral("statValue"))->text());
    }
    return texts;
}

QListView *TestDeliveryNoteImportDialog::warningList() const
{
    // A list that is missing and one that is hidden both give null, since for the user they are
    // the same.
    auto *list = m_dialog->findChild<QListView *>(QStringLiteral("warningList"));
    return list && list->isVisible() ? list : nullptr;
}

// The lines of the warnings' list, as it shows them.
QStringList TestDeliveryNoteImportDialog::warningLines() const
{
    QStringList lines;
    // With no list on view the result is empty, which is what a summary without warnings is
    // expected to give.
    if (QListView *list = warningList()) {
        // Reading the model and not the screen also covers rows that are scrolled out of view.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            lines.append(list->model()->index(row, 0).data().toString());
    }
    return lines;
}

// A file dropped and imported, answered with `data`.
void TestDeliveryNoteImportDialog::importWith(const QJsonValue &data)
{
    // The reply has to be in place before the click below sends the request. The helper does not
    // wait for the answer, so its callers do.
    m_rig.server().setReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(data));
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("a.xlsx", "x")});
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
}

// The confirmation or notice shown over the import dialog.
OverlayDialog *TestDeliveryNoteImportDialog::messageDialog() const
{
    // findChildren() does not include the dialog it is called on, so the import dialog is never
    // taken for its own message.
    for (auto *dialog : m_dialog->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void TestDeliveryNoteImportDialog::answerMessage(const QString &button)
{
    // The message may open a moment after the click that causes it. If it does not come, the macro
    // returns from this helper only and the calling test goes on, already marked as failed.
    QTRY_VERIFY(messageDialog());
    ImportDialogRig::click(ImportDialogRig::button(messageDialog(), button));
}

// The same account is opened as both kinds, so only the badge and the note for plain accounts may
// differ between the rows.
void TestDeliveryNoteImportDialog::headerAndNotesFollowTheKindOfAccount_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("badge");
    QTest::newRow("ordinary") << false << "普通账户";
    QTest::newRow("margin") << true << "信用账户";
}

void TestDeliveryNoteImportDialog::headerAndNotesFollowTheKindOfAccount()
{
    QFETCH(bool, credit);
    QFETCH(QString, badge);
    open(deliveryInputs(credit));

    QCOMPARE(ImportDialogRig::shown(m_dialog, "accountName"), QStringLiteral("账户：东财普通"));
    QCOMPARE(ImportDialogRig::shown(m_dialog, "accountBadge"), badge);
    QCOMPARE(ImportDialogRig::shown(m_dialog, "importWarning"), QStringLiteral("⚠ 交割单导入过于复杂，容易产生错误，请慎用"));
    // The note belongs to ordinary accounts: it must be absent exactly when `credit` is true.
    QCOMPARE(ImportDialogRig::shown(m_dialog, "plainAccountNote").isNull(), credit);
    QCOMPARE(dropText(), QStringLiteral("点击选择文件或拖拽文件到此处"));
    // With no file chosen there is nothing to replace, so the button must not be there yet. It
    // appears after the first good drop.
    QVERIFY(!ImportDialogRig::button(m_dialog, QStringLiteral("重新选择")));
}

void TestDeliveryNoteImportDialog::importingWithoutAFileAsksForOne()
{
    open(deliveryInputs());
    // Set up before the click, so that a request caused by the click falls within what it records.
    const ClientReplies replies;
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));

    // Compared without waiting: the check for a missing file answers within the click itself.
    QCOMPARE(error(), QStringLiteral("请先选择文件"));
    // Work queued by the click gets its turn first. Without this, the empty list below could
    // merely mean that a request had not started yet.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.requests(), QStringList());
}

void TestDeliveryNoteImportDialog::anImportSendsTheFileAndShowsItsSummary_data()
{
    QTest::addColumn<bool>("tickBox");
    QTest::addColumn<int>("labelClicks");
    // Text and not bool, because the form field carries the words "true" and "false".
    QTest::addColumn<QString>("useAi");
    QTest::newRow("without AI") << false << 0 << "false";
    QTest::newRow("box ticked") << true << 0 << "true";
    // A click on the label toggles the box as a click on the box does: one click gives "true", two
    // bring it back to "false".
    QTest::newRow("label clicked") << false << 1 << "true";
    QTest::newRow("label clicked twice") << false << 2 << "false";
}

void TestDeliveryNoteImportDialog::anImportSendsTheFileAndShowsItsSummary()
{
    QFETCH(bool, tickBox);
    QFETCH(int, labelClicks);
    QFETCH(QString, useAi);
    open(deliveryInputs());
    // The name has a space, Chinese characters and an upper-case extension, so it tests both the
    // check of the type and the way the name is written into the request.
    const QString note = m_rig.file(QStringLiteral("交割单 2024.CSV"), "成交日期,证券代码\n20240102,600519\n");
    ImportDialogRig::drop(dropArea(), {note});
    QCOMPARE(dropText(), QStringLiteral("交割单 2024.CSV"));
    // The box and its label are separate widgets, so each is clicked by its own name. No row uses
    // both.
    if (tickBox)
        QTest::mouseClick(m_dialog->findChild<QCheckBox *>("aiOption"), Qt::LeftButton);
    for (int i = 0; i < labelClicks; ++i)
        ImportDialogRig::click(m_dialog->findChild<QWidget *>("aiOptionLabel"));

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));

    // The title shows only once the answer is in, so after this wait the request is sure to be
    // recorded and first() has something to return.
    QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("导入完成"));
    const RecordedRequest sent = m_rig.requestsTo("POST", kImport).first();
    QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data"));
    QCOMPARE(formField(sent.body, "accountId"), QStringLiteral("21"));
    QCOMPARE(formField(sent.body, "useAI"), useAi);
    // The file name has to travel as plain UTF-8 between the quotes, not in an encoded form.
    QVERIFY(sent.body.contains("name=\"file\"; filename=\"" + QStringLiteral("交割单 2024.CSV").toUtf8() + "\""));
    QVERIFY(sent.body.contains("20240102,600519"));
    // The result takes the place of the input part, so the drop area's page must be hidden by now.
    QVERIFY(!m_dialog->findChild<QWidget *>("deliveryInput")->isVisible());

    // The dialog stays open on its result until "完成" is clicked, and then reports a change.
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("完成")));
    QTRY_COMPARE(m_changed, std::optional<bool>(true));
}

void TestDeliveryNoteImportDialog::theSummaryCard_data()
{
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("warnings");

    QJsonArray twelve;
    QStringList listed;
    // The server sends the bare text and the card puts "  - " before it: for i = 3, "第3行无法识别" is
    // sent and "  - 第3行无法识别" is expected.
    for (int i = 1; i <= 12; ++i) {
        twelve.append(QStringLiteral("第%1行无法识别").arg(i));
        listed.append(QStringLiteral("  - 第%1行无法识别").arg(i));
    }

    // Every count is above zero, so all five rows must show, and they add up: 25 imported, 3
    // skipped and 2 failed make 30.
    QTest::newRow("all counts") << QJsonValue(QJsonObject{{"detectedBroker", "同花顺"},
                                                           {"totalCount", 30},
                                                           {"successCount", 25},
                                                           {"skippedCount", 3},
                                                           {"failCount", 2},
                                                           {"warnings", twelve}})
                                << QStringList{"识别格式=同花顺", "总行数=30", "成功导入=25 笔", "跳过(非交易)=3 笔",
                                               "失败=2 笔"}
                                << listed;
    // The broker and two of the counts are left out of the answer altogether: a missing broker
    // reads "未知", and a missing count hides its row as 0 does.
    QTest::newRow("zero counts hidden, broker unknown")
        << QJsonValue(QJsonObject{{"totalCount", 4}, {"successCount", 4}, {"warnings", QJsonArray{"日期格式异常"}}})
        << QStringList{"识别格式=未知", "总行数=4", "成功导入=4 笔"} << QStringList{"  - 日期格式异常"};
    // Here the data is a string that itself holds the JSON of a summary, and the card must come
    // out as for a plain object. The 7 differs from the usual 12, so the default reply cannot pass
    // for it.
    QTest::newRow("summary as JSON text")
        << QJsonValue(QString::fromUtf8(QJsonDocument(summary(7)).toJson()))
        << QStringList{"识别格式=东方财富", "总行数=20", "成功导入=7 笔"} << QStringList();
}

void TestDeliveryNoteImportDialog::theSummaryCard()
{
    QFETCH(QJsonValue, data);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, warnings);
    importWith(data);

    // The rows are compared anew on each try, so the wait starts with no rows at all and ends when
    // the card is complete.
    QTRY_COMPARE(statRows(), rows);
    // The card's parts show on the next turn of the event loop.
    QTRY_COMPARE(warningLines(), warnings);
}

// Hundreds of warnings, each the word on a row of the user's file that was not imported: the list
// scrolls to the last one, "复制" puts them all on the clipboard, and the copy keys the rows chosen,
// whole.
void TestDeliveryNoteImportDialog::everyWarningIsReadAndCopiedWhole()
{
    QJsonArray warnings;
    QStringList written;
    // Each text carries its own number, so a row that is lost, doubled or out of order shows up in
    // the comparisons below.
    for (int i = 1; i <= 500; ++i) {
        const QString warning = QStringLiteral("第%1行：无法识别的交易类型「担保品划入」，已跳过").arg(i);
        warnings.append(warning);
        written.append(warning);
    }
    importWith(QJsonObject{{"totalCount", 520}, {"successCount", 20}, {"warnings", warnings}});
    QListView *list = nullptr;
    // The assignment inside the condition is repeated on each try, so `list` holds the visible
    // list once the wait succeeds.
    QTRY_VERIFY((list = warningList()));
    QCOMPARE(list->model()->rowCount(), 500);

    // Rows count from 0, so the 500th warning is row 499.
    const QModelIndex last = list->model()->index(499, 0);
    // The last row must lie wholly inside the viewport; a row cut off at the edge does not count
    // as reached. Its rectangle is asked for again at each check because scrolling moves it.
    QVERIFY2(ScrollToEnd::until(list, [list, last] { return list->viewport()->rect().contains(list->visualRect(last)); }),
             "the last warning was not brought into view");
    QCOMPARE(last.data().toString(), QStringLiteral("  - ") + written.last());

    // Emptied first, so that text copied earlier cannot make the next comparison pass.
    QGuiApplication::clipboard()->clear();
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("复制")));
    // The copy holds the warnings as the server sent them, without the "  - " of the display, one
    // to a line and with no line break at the end.
    QCOMPARE(QGuiApplication::clipboard()->text(), written.join(u'\n'));

    // A click and a shift-click choose rows 498 and 499. The positions come from visualRect(), so
    // this relies on the list still being scrolled to its end.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(498, 0)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, list->visualRect(last).center());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // mid(498) leaves the last two texts, those of "第499行" and "第500行", which must come out whole
    // and without the prefix.
    QCOMPARE(QGuiApplication::clipboard()->text(), written.mid(498).join(u'\n'));
}

void TestDeliveryNoteImportDialog::droppedFilesFollowTheirType()
{
    open(deliveryInputs());
    const QString first = m_rig.file("first.xls", "1");

    // Only the first of several files counts
    ImportDialogRig::drop(dropArea(), {first, m_rig.file("second.xlsx", "2")});
    QCOMPARE(dropText(), QStringLiteral("first.xls"));
    // The button exists from the first accepted file on, whereas a fresh dialog does not have it.
    QVERIFY(ImportDialogRig::button(m_dialog, QStringLiteral("重新选择")));

    // Another type is refused and the file chosen before stays
    ImportDialogRig::drop(dropArea(), {m_rig.file("对账单.pdf", "%PDF")});
    QCOMPARE(error(), QStringLiteral("不支持的文件格式 .pdf，请使用 .xls / .xlsx / .csv"));
    QCOMPARE(dropText(), QStringLiteral("first.xls"));

    // A drop without a local file does nothing; a good file clears the message
    ImportDialogRig::drop(dropArea(), {});
    // An empty drop must not count as a new attempt: the earlier message stays as it was.
    QCOMPARE(error(), QStringLiteral("不支持的文件格式 .pdf，请使用 .xls / .xlsx / .csv"));
    // The upper-case extension is accepted, and the new file takes the place of first.xls.
    ImportDialogRig::drop(dropArea(), {m_rig.file("again.XLSX", "3")});
    QCOMPARE(error(), QString());
    QCOMPARE(dropText(), QStringLiteral("again.XLSX"));
    // Choosing files is local work; nothing goes out before "开始导入".
    QVERIFY(m_rig.server().requests().isEmpty());
}

void TestDeliveryNoteImportDialog::aPickedFileIsChosen()
{
    open(deliveryInputs());
    const QString note = m_rig.file("picked.csv", "a,b\n");
    // A click on the drop area opens the file dialog, so the same widget serves for dropping and
    // for picking.
    ImportDialogRig::click(dropArea());
    ImportDialogRig::pickInFileDialog(note);
    QTRY_COMPARE(dropText(), QStringLiteral("picked.csv"));

    // "重新选择" opens the picker again; cancelling it keeps the file
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("重新选择")));
    QFileDialog *picker = nullptr;
    // The file dialog may open after the click has returned, so its pointer is fetched on each
    // try.
    QTRY_VERIFY((picker = ImportDialogRig::openFileDialog()) != nullptr);
    picker->reject();
    // Waiting until the picker is gone gives the dialog time to handle the cancelling; checked
    // earlier, the name would be unchanged in any case.
    QTRY_VERIFY(!ImportDialogRig::openFileDialog());
    QCOMPARE(dropText(), QStringLiteral("picked.csv"));
}

void TestDeliveryNoteImportDialog::failedImportsKeepTheFile_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    // The server's own words are shown as they are, with no "导入失败" put before them.
    QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("未识别的交割单格式"))
                             << "未识别的交割单格式";
    // The HTTP status is 200 but the code in the body reports a failure, so the body decides.
    // Without a message the general text is used.
    QTest::newRow("refused without a message") << FakeReply::raw(200, R"({"code":500})", "application/json")
                                               << "导入失败";
    // An HTTP error without a usable body is told by its status number.
    QTest::newRow("status") << FakeReply::raw(413) << "导入失败: 413";
    // These answers do not say that the import failed, only that its result cannot be read. The
    // file may already be imported, so the text sends the user to the records before a second try.
    const QString unreadable = QStringLiteral("导入失败: 无法读取服务器的导入结果。导入可能已经完成，请先查看调仓记录，"
                                              "再决定是否重新导入");
    QTest::newRow("no summary") << FakeReply::envelope(QJsonValue()) << unreadable;
    QTest::newRow("summary not an object") << FakeReply::envelope(QJsonArray{1}) << unreadable;
    // One member of the wrong type makes the whole summary unreadable; it is not shown as 0.
    QTest::newRow("count not a number")
        << FakeReply::envelope(QJsonObject{{"successCount", "many"}}) << unreadable;
    QTest::newRow("not JSON") << FakeReply::raw(200, "<html>gateway</html>", "text/html") << unreadable;
}

void TestDeliveryNoteImportDialog::failedImportsKeepTheFile()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    // The queued reply answers the first request only. The second click then gets the good
    // standing reply from init(), which is what lets the retry succeed.
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kImport), reply);
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("note.csv", "x")});

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));

    QTRY_COMPARE(error(), message);
    // A failure must not bring up the result card, or the user could not try again with the same
    // file.
    QVERIFY(ImportDialogRig::shown(m_dialog, "resultTitle").isNull());
    QCOMPARE(dropText(), QStringLiteral("note.csv"));

    // The same file can be sent again
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("导入完成"));
    // One request for each click: the dialog does not repeat a failed upload on its own.
    QCOMPARE(m_rig.requestsTo("POST", kImport).size(), 2);
}

// The server never answers: only the stall limit ends the upload.
void TestDeliveryNoteImportDialog::aStalledUploadEndsWithAMessage()
{
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()).heldBack());
    ApiService::Timeouts timeouts;
    // Shortened so that the limit strikes within the time QTRY waits. The other limits keep their
    // defaults.
    timeouts.uploadStall = 400ms;
    // A service with its own timeouts needs the address as well, taken here from the current
    // configuration.
    open(deliveryInputs(), ApiService(AppConfig::current().baseUrl(), timeouts));
    ImportDialogRig::drop(dropArea(), {m_rig.file("slow.xls", QByteArray(2048, 'x'))});

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));

    // Only a part of the message is compared, since its wording about minutes depends on the
    // limits set above.
    QTRY_VERIFY(error().contains(QStringLiteral("没有进展")));
    QCOMPARE(dropText(), QStringLiteral("slow.xls"));
    // Both buttons are back in their idle state, so the user can try again or leave.
    QVERIFY(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    QVERIFY(ImportDialogRig::button(m_dialog, QStringLiteral("取消"))->isEnabled());
}

// The server takes the file and then answers a byte now and then, which no stall limit ever catches:
// the import ends at its deadline, telling the user to look at the records before importing again. The
// answer would take over a minute, longer than the check waits.
void TestDeliveryNoteImportDialog::anAnswerThatTricklesEndsAtTheDeadline()
{
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()).trickled(500));
    ApiService::Timeouts timeouts;
    // Only the limit for the answer is shortened. The stall limit keeps its default, so it cannot
    // be what ends this import.
    timeouts.importReply = 800ms;
    open(deliveryInputs(), ApiService(AppConfig::current().baseUrl(), timeouts));
    ImportDialogRig::drop(dropArea(), {m_rig.file("note.csv", "x")});

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));

    // The message gives its limits in whole minutes, so the 800 ms of this test read as 0, while
    // the untouched stall limit reads as 5.
    QTRY_COMPARE(error(), QStringLiteral("上传 5 分钟没有进展，或服务器 0 分钟内没有给出导入结果，已停止等待。"
                                         "服务器可能已收到文件并仍在处理，请稍后查看调仓记录，再决定是否重新导入"));
    QVERIFY(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
}

// While a file uploads, the dialog keeps it: no other file, no clearing, no closing.
void TestDeliveryNoteImportDialog::nothingIsTakenWhileUploading()
{
    // The answer waits for the checks made while the file uploads.
    m_rig.server().setReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()).heldBack());
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("one.xls", "1")});
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    // From here on the upload is under way, and the held answer keeps it so for the checks that
    // follow.
    QTRY_VERIFY(m_dialog->findChild<QWidget *>("uploadSpinner")->isVisible());

    // The second file has a good type, so it can be turned away only because an upload is running.
    ImportDialogRig::drop(dropArea(), {m_rig.file("two.xls", "2")});
    QCOMPARE(dropText(), QStringLiteral("one.xls"));
    QVERIFY(!ImportDialogRig::button(m_dialog, QStringLiteral("清理旧记录"))->isEnabled());
    QVERIFY(!ImportDialogRig::button(m_dialog, QStringLiteral("重新选择")));
    // The request must have reached the server before the release, as there is no held answer to
    // let go until then.
    QTRY_COMPARE(m_rig.server().heldCount(), 1);
    m_rig.server().releaseHeld();

    QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("导入完成"));
    // The refused drop must not have started or queued a second upload.
    QCOMPARE(m_rig.requestsTo("POST", kImport).size(), 1);
}

// "取消" and Escape work while the file uploads and its answer is awaited: the upload ends at once
// (the server sees its connection go long before its slow answer is through), the dialog closes as
// changed, so that the records are reloaded, and a note says the server may have the file already.
void TestDeliveryNoteImportDialog::cancellingAnUploadStopsItAndSaysTheServerMayHaveTheFile_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

void TestDeliveryNoteImportDialog::cancellingAnUploadStopsItAndSaysTheServerMayHaveTheFile()
{
    QFETCH(bool, escape);
    // The slow answer keeps the import open, so the cancelling meets a server that has the request
    // and is still replying.
    m_rig.server().setReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()).trickled(500));
    // Made before the dialog opens, so that no closing of a connection is missed.
    QSignalSpy closed(&m_rig.server(), &FakeJournalServer::connectionClosed);
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("one.xls", "1")});
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    // Cancelling starts only after the server has recorded the request, the very case the note
    // warns about.
    QTRY_COMPARE(m_rig.requestsTo("POST", kImport).size(), 1);
    QVERIFY(m_dialog->findChild<QWidget *>("uploadSpinner")->isVisible());

    if (escape)
        QTest::keyClick(m_dialog, Qt::Key_Escape);
    else
        ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("取消")));

    // Although no summary arrived the result is true, unlike a cancelling before any upload, which
    // gives false.
    QTRY_COMPARE(m_changed, std::optional<bool>(true));
    QStringList notes;
    // The note is searched for in the window and not in the dialog, because it has to outlast the
    // dialog. Comparing the full list also makes sure there is just one.
    for (FloatingNote *note : m_rig.window->findChildren<FloatingNote *>())
        notes << note->text();
    QCOMPARE(notes, QStringList{QStringLiteral("已取消导入。服务器可能已收到文件并仍在导入，请稍后查看调仓记录，"
                                               "再决定是否重新导入")});
    // Other connections may close too, so the signals are searched for the id of the one that
    // carried the upload.
    const quint64 upload = m_rig.requestsTo("POST", kImport).constFirst().connectionId;
    QTRY_VERIFY(std::ranges::any_of(closed, [upload](const QList<QVariant> &args) {
        return args.constFirst().toULongLong() == upload;
    }));
    // Cutting the connection must not lead to the file being sent again.
    QCOMPARE(m_rig.requestsTo("POST", kImport).size(), 1);
}

// "取消" takes the place of "开始导入" as the upload starts, where the second click of a double click
// lands: the import goes on and shows its summary, and a click on "取消" after that still cancels.
void TestDeliveryNoteImportDialog::aDoubleClickOnStartDoesNotCancelTheImport_data()
{
    QTest::addColumn<bool>("cancelLater");
    QTest::newRow("left to finish") << false;
    QTest::newRow("取消 clicked later") << true;
}

void TestDeliveryNoteImportDialog::aDoubleClickOnStartDoesNotCancelTheImport()
{
    QFETCH(bool, cancelLater);
    // Only the row that cancels later needs a slow answer; the other one takes the immediate reply
    // from init() and finishes.
    if (cancelLater)
        m_rig.server().setReply("POST", ImportDialogRig::api(kImport), FakeReply::envelope(summary()).trickled(500));
    QSignalSpy closed(&m_rig.server(), &FakeJournalServer::connectionClosed);
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("one.xls", "1")});

    // The first click happens as the object is made, and finish() sends the second to the same
    // spot. The check in between proves that "取消" is really there by then; otherwise the test
    // would pass without testing anything.
    DoubleClick clicks(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    QCOMPARE(clicks.underSpot(), ImportDialogRig::button(m_dialog, QStringLiteral("取消")));
    clicks.finish();

    if (!cancelLater) {
        QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("导入完成"));
        // Still empty: the second click has not closed the dialog, which shows its result and
        // waits for "完成".
        QCOMPARE(m_changed, std::nullopt);
        QCOMPARE(m_rig.requestsTo("POST", kImport).size(), 1);
        return;
    }
    QTRY_COMPARE(m_rig.requestsTo("POST", kImport).size(), 1);
    QVERIFY(m_dialog->findChild<QWidget *>("uploadSpinner")->isVisible());
    // The upload is running and the dialog has given no result, so the second click was ignored
    // and not merely delayed.
    QCOMPARE(m_changed, std::nullopt);
    // A separate click must work as usual, so the protection may cover the double click but not
    // the button as such.
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("取消")));
    QTRY_COMPARE(m_changed, std::optional<bool>(true));
    const quint64 upload = m_rig.requestsTo("POST", kImport).constFirst().connectionId;
    QTRY_VERIFY(std::ranges::any_of(closed, [upload](const QList<QVariant> &args) {
        return args.constFirst().toULongLong() == upload;
    }));
}

void TestDeliveryNoteImportDialog::clearingOldRecords_data()
{
    QTest::addColumn<bool>("importFirst");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("outcome");

    // The number in the text is the "total" of the answer, 37 here; the next row leaves it out and
    // expects 0.
    QTest::newRow("confirmed") << false << "确认清理" << FakeReply::envelope(QJsonObject{{"total", 37}})
                               << "已清理 37 条旧记录，账户余额已重置为 0。\n\n请重新导入交割单。";
    QTest::newRow("confirmed without a count") << false << "确认清理" << FakeReply::envelope(QJsonObject{})
                                               << "已清理 0 条旧记录，账户余额已重置为 0。\n\n请重新导入交割单。";
    // No request is made in this row, so its reply and outcome are placeholders for the columns.
    QTest::newRow("cancelled") << false << "取消" << FakeReply::envelope(QJsonObject{}) << "";
    QTest::newRow("refused") << false << "确认清理" << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("账户不存在"))
                             << "清理失败: 账户不存在";
    QTest::newRow("failed") << false << "确认清理" << FakeReply::raw(500) << "清理失败: 500";
    // After an import the input page is hidden, so the same failure has to appear on the result
    // page.
    QTest::newRow("failed after an import") << true << "确认清理" << FakeReply::raw(500) << "清理失败: 500";
}

void TestDeliveryNoteImportDialog::clearingOldRecords()
{
    QFETCH(bool, importFirst);
    QFETCH(QString, answer);
    QFETCH(FakeReply, reply);
    QFETCH(QString, outcome);
    m_rig.server().setReply("DELETE", ImportDialogRig::api(kClear), reply);
    open(deliveryInputs());
    if (importFirst) {
        ImportDialogRig::drop(dropArea(), {m_rig.file("n.csv", "x")});
        ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
        // The result page has to be up before the clearing starts, since it decides where a
        // failure is shown.
        QTRY_VERIFY(!ImportDialogRig::shown(m_dialog, "resultTitle").isNull());
    }

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("清理旧记录")));
    QTRY_VERIFY(messageDialog());
    const QString confirmation = ImportDialogRig::shown(messageDialog(), "dialogMessage");
    // Only the beginning and the end are compared: the account's name, the first kind of data and
    // the warning that this cannot be undone.
    QVERIFY(confirmation.startsWith(QStringLiteral("将删除账户「东财普通」下的以下数据：\n\n• 交易记录")));
    QVERIFY(confirmation.endsWith(QStringLiteral("此操作不可撤销，清理后需要重新导入交割单。\n\n确定要继续吗？")));
    // Kept as a QPointer so that the test can tell when this very question is destroyed, even if
    // another message opens after it.
    const QPointer<OverlayDialog> question = messageDialog();
    answerMessage(answer);

    if (answer == QStringLiteral("取消")) {
        // The question goes once the dialog has taken its answer.
        QTRY_VERIFY(!question);
        // Checked after the question is gone, when an answer wrongly taken as a yes would already
        // have been acted on.
        QVERIFY(m_rig.requestsTo("DELETE", kClear).isEmpty());
        QVERIFY(m_dialog->isVisible());
        return;
    }
    QTRY_COMPARE(m_rig.requestsTo("DELETE", kClear).size(), 1);
    // The account travels in the query of the DELETE request.
    QCOMPARE(m_rig.requestsTo("DELETE", kClear).first().queryValue("accountId"), QStringLiteral("21"));
    // A failed clearing leaves the dialog open with its button enabled for another try. The text
    // is in "resultError" after an import and in "importError" before one.
    if (outcome.startsWith(QStringLiteral("清理失败"))) {
        const QString shownError = importFirst ? ImportDialogRig::shown(m_dialog, "resultError") : QString();
        QTRY_COMPARE(importFirst ? ImportDialogRig::shown(m_dialog, "resultError") : error(), outcome);
        Q_UNUSED(shownError);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(ImportDialogRig::button(m_dialog, QStringLiteral("清理旧记录"))->isEnabled());
        return;
    }
    // The question and the notice use the same label name, so the wait ends when the text has
    // become that of the notice.
    QTRY_COMPARE(ImportDialogRig::shown(messageDialog(), "dialogMessage"), outcome);
    answerMessage(QStringLiteral("知道了"));
    // A clearing changes the records even without an import after it, so the dialog closes with
    // true.
    QTRY_COMPARE(m_changed, std::optional<bool>(true));
}

void TestDeliveryNoteImportDialog::cancellingGivesNoChange()
{
    open(deliveryInputs());
    ImportDialogRig::drop(dropArea(), {m_rig.file("n.csv", "x")});
    // A file is chosen but not sent, so cancelling reports no change and no request may have gone
    // out.
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("取消")));
    QTRY_COMPARE(m_changed, std::optional<bool>(false));
    QVERIFY(m_rig.server().requests().isEmpty());
}

void TestDeliveryNoteImportDialog::aFileTheImportCannotSendIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Names with a good extension are used on purpose: the type check passes them, and only a look
    // at what the path really is can refuse them.
    const QString notAFile = QStringLiteral("所选的不是交割单文件，请重新选择");
    QTest::newRow("pipe") << "pipe" << "x.csv" << notAFile;
    QTest::newRow("link to a device") << "device" << "zero.csv" << notAFile;
    QTest::newRow("folder") << "folder" << "notes.xls" << notAFile;
    // The file is one byte over the limit, a difference that vanishes in rounding, so the message
    // shows 20.0 MB twice.
    QTest::newRow("over the limit") << "large" << "big.xlsx"
                                    << QStringLiteral("文件过大（20.0 MB，上限 20.0 MB），请确认选择的是交割单");
}

// A pipe named like a note would block the window when opened, and a device would be uploaded for
// ever with "取消" greyed out: neither is taken, nor a file larger than any delivery note, and the
// dialog can always be left.
void TestDeliveryNoteImportDialog::aFileTheImportCannotSendIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QString path;
    if (kind == QStringLiteral("large")) {
        path = m_rig.file(name, "x");
        // resize() brings the file to the exact size without a buffer of that size in the test.
        QVERIFY(QFile(path).resize(ApiService::maxDeliveryNoteBytes + 1));
    } else {
        path = NonRegularFiles::make(kind, m_rig.folder(), name);
    }
    // An empty path means that the special file could not be made; the test stops here instead of
    // dropping nothing.
    QVERIFY(!path.isEmpty());
    open(deliveryInputs());

    ImportDialogRig::drop(dropArea(), {path});

    QCOMPARE(error(), message);
    // The drop area still invites a choice, so the refused file was not taken even in part.
    QCOMPARE(dropText(), QStringLiteral("点击选择文件或拖拽文件到此处"));
    // A second proof that nothing was kept: the start button asks for a file, and its message
    // replaces the one before.
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("开始导入")));
    QCOMPARE(error(), QStringLiteral("请先选择文件"));
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("取消")));
    QTRY_COMPARE(m_changed, std::optional<bool>(false));
    QVERIFY(m_rig.server().requests().isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here as well.
VORNIC_TEST_MAIN(TestDeliveryNoteImportDialog)
#include "tst_delivery_note_import_dialog.moc"
