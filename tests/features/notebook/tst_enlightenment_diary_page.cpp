#include "core/utils/worker_pools.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/floating_note.h"
#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/journal_time.h"
#include "support/journal_server_fixture.h"
#include "support/note_list_probe.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/stock_picker_dialog.h"
#include "features/notebook/presentation/widgets/note_editor_panel.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "features/notebook/presentation/widgets/note_reader_panel.h"
#include "shared/rich_text/diary_image_urls.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/rich_text/rich_text_editor.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/theme/app_theme.h"
#include "core/utils/peer_text.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "features/notebook/presentation/widgets/note_folder_chip_bar.h"
#include "features/notebook/presentation/widgets/note_folder_chip_delegate.h"
#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "features/notebook/presentation/widgets/note_folder_row_delegate.h"
#include "features/notebook/presentation/widgets/note_folder_sidebar.h"
#include "features/notebook/presentation/widgets/note_stock_tag_delegate.h"
#include "features/notebook/presentation/widgets/note_stock_tags.h"
#include "shared/widgets/search_list_popup.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QBuffer>
#include <QCalendarWidget>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>

#include <cstdlib>

namespace {

QString api(const QString &path)
{
    return JournalServerFixture::api(path);
}

const QString listPath = api("/enlightenment/diary/list");
const QString directoriesPath = api("/enlightenment/diary/directory/list");
const QString addPath = api("/enlightenment/diary/add");
const QString updatePrefix = api("/enlightenment/diary/update/");
const QString deletePrefix = api("/enlightenment/diary/delete/");
const QString deletePicturesPath = api("/enlightenment/diary/delete-images");
const QString uploadPath = api("/enlightenment/diary/upload-image");
const QString notePinPath = api("/enlightenment/diary/pin");
const QString folderDeletePrefix = api("/enlightenment/diary/directory/delete/");

QString delta(const QJsonArray &operations)
{
    return QString::fromUtf8(QJsonDocument(operations).toJson(QJsonDocument::Compact));
}

QJsonObject note(qint64 id, const QString &title, const QString &content, const QString &day,
                 QJsonArray stocks = {}, QJsonValue directoryId = QJsonValue::Null)
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    return QJsonObject{{"id", id},
                       {"directoryId", directoryId},
                       {"title", title},
                       {"content", content},
                       {"diaryDate", QDateTime(date, QTime(20, 15)).toMSecsSinceEpoch()},
                       {"dateStr", day},
                       {"stocks", stocks},
                       {"isPinned", 0}};
}

// A note of 20,000 lines, about 1 MB of content: long enough to be read in steps.
constexpr int longLineCount = 20000;

QString longLine()
{
    return QStringLiteral("逐段摘录公司的年报、季报和调研纪要，核对每一个数字。\n");
}

QString longDelta()
{
    QJsonArray operations;
    for (int i = 0; i < longLineCount; ++i)
        operations.append(QJsonObject{{"insert", longLine()}});
    return delta(operations);
}

QByteArray pngBytes()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The notebook of the journal server: notes and folders kept for the test, changed by the page's
// requests as the real server changes them.
class NotebookServer
{
public:
    explicit NotebookServer(FakeJournalServer &server) : m_server(server)
    {
        notes = QJsonArray{note(1, "止损纪律", delta({QJsonObject{{"insert", "跌破就走\n"}}}), "2026-11-28",
                                {"601012 隆基绿能"}, 1),
                           note(2, "", delta({QJsonObject{{"insert", "标题"}},
                                              QJsonObject{{"insert", "\n"}, {"attributes", QJsonObject{{"header", 1}}}},
                                              QJsonObject{{"insert", "正文\n"}}}),
                                "2026-12-06"),
                           note(3, "纯文字", "这是一段纯文字", "2026-12-01")};
        directories = QJsonArray{QJsonObject{{"id", 1}, {"name", "交易心得"}, {"icon", "📈"}},
                                 QJsonObject{{"id", 2}, {"name", "读书笔记"}, {"icon", "📚"}}};
        server.setHandler("GET", listPath, [this](const RecordedRequest &) {
            return held(FakeReply::envelope(notes), listsHeld);
        });
        server.setHandler("GET", directoriesPath, [this](const RecordedRequest &) {
            return held(FakeReply::envelope(directories), listsHeld);
        });
        server.setHandler("POST", addPath, [this](const RecordedRequest &request) {
            QJsonObject added = request.jsonBody().toObject();
            added.insert("id", nextId);
            // The journal server writes the day of a note's moment in Beijing time.
            const qint64 moment = added.value("diaryDate").toInteger();
            const QDate day = QDateTime::fromMSecsSinceEpoch(moment, Qt::OffsetFromUTC, 8 * 3600).date();
            added.insert("dateStr", day.toString(Qt::ISODate));
            notes.append(added);
            return held(FakeReply::envelope(nextId++), savesHeld);
        });
        server.setPrefixHandler("PUT", updatePrefix, [this](const RecordedRequest &request) {
            const qint64 id = request.path.mid(updatePrefix.size()).toLongLong();
            for (qsizetype i = 0; i < notes.size(); ++i) {
                QJsonObject stored = notes.at(i).toObject();
                if (stored.value("id").toInteger() != id)
                    continue;
                const QJsonObject changes = request.jsonBody().toObject();
                for (auto it = changes.begin(); it != changes.end(); ++it)
                    stored.insert(it.key(), it.value());
                notes.replace(i, stored);
            }
            return held(FakeReply::envelope(QJsonValue::Null), savesHeld);
        });
        server.setPrefixHandler("POST", deletePrefix, [this](const RecordedRequest &request) {
            const qint64 id = request.path.mid(deletePrefix.size()).toLongLong();
            for (qsizetype i = 0; i < notes.size(); ++i) {
                if (notes.at(i).toObject().value("id").toInteger() == id)
                    notes.removeAt(i--);
            }
            return FakeReply::envelope(QJsonValue::Null);
        });
        server.setReply("POST", deletePicturesPath, FakeReply::envelope(QJsonValue::Null));
        // Answers with every note as it is once pinned, held while pinsHeld.
        server.setHandler("POST", notePinPath, [this](const RecordedRequest &request) {
            const QJsonObject asked = request.jsonBody().toObject();
            for (qsizetype i = 0; i < notes.size(); ++i) {
                QJsonObject stored = notes.at(i).toObject();
                if (stored.value("id").toInteger() == asked.value("id").toInteger()) {
                    stored.insert("isPinned", asked.value("pinned").toBool() ? 1 : 0);
                    notes.replace(i, stored);
                }
            }
            return held(FakeReply::envelope(notes), pinsHeld);
        });
        // The folder goes, and its notes are unfiled, as the real server does.
        server.setPrefixHandler("POST", folderDeletePrefix, [this](const RecordedRequest &request) {
            const qint64 id = request.path.mid(folderDeletePrefix.size()).toLongLong();
            for (qsizetype i = 0; i < directories.size(); ++i) {
                if (directories.at(i).toObject().value("id").toInteger() == id)
                    directories.removeAt(i--);
            }
            for (qsizetype i = 0; i < notes.size(); ++i) {
                QJsonObject stored = notes.at(i).toObject();
                if (stored.value("directoryId").toInteger() == id) {
                    stored.insert("directoryId", QJsonValue::Null);
                    notes.replace(i, stored);
                }
            }
            return FakeReply::envelope(QJsonValue::Null);
        });
        server.setHandler("POST", uploadPath, [this](const RecordedRequest &) {
            return held(FakeReply::envelope(QStringLiteral("/uploads/p%1.png").arg(++uploads)), uploadsHeld);
        });
    }

    QJsonArray notes;
    QJsonArray directories;
    qint64 nextId = 9001;
    // While set, the answers wait for the test (FakeJournalServer::releaseHeld).
    bool listsHeld = false;
    bool savesHeld = false;
    bool uploadsHeld = false;
    bool pinsHeld = false;
    int uploads = 0;

private:
    static FakeReply held(FakeReply reply, bool holding) { return holding ? reply.heldBack() : reply; }

    FakeJournalServer &m_server;
};

template <typename T> T *visibleChild(QWidget *root, const QString &name)
{
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisibleTo(root))
            return child;
    }
    return nullptr;
}

} // namespace

class EnlightenmentDiaryPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<JournalServerFixture>();
        QVERIFY2(m_fixture->start(), qPrintable(m_fixture->errorString()));
        m_notebook = std::make_unique<NotebookServer>(*m_fixture->server);
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)));
    }

    void cleanup()
    {
        m_host.reset();
        // The server goes first: a request still on its way must not reach the notebook's handlers.
        m_fixture->stop();
        m_notebook.reset();
        m_fixture.reset();
        QGuiApplication::clipboard()->clear();
        Clock::reset();
    }

    // Both lists are asked for at once, and a spinner shows until both are in.
    void loadsNotesAndFoldersTogether()
    {
        m_notebook->listsHeld = true;
        open(1100, false);
        QVERIFY(page()->isLoading());
        QTRY_COMPARE(server().requestsTo("GET", listPath).size(), 1);
        QTRY_COMPARE(server().requestsTo("GET", directoriesPath).size(), 1);
        QTRY_COMPARE(server().heldCount(), 2);
        QVERIFY(page()->isLoading());
        server().releaseHeld();
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->diaries().size(), 3);
        QCOMPARE(page()->directories().size(), 2);
        QTRY_COMPARE(rowTitles(), (QStringList{"无标题", "纯文字", "止损纪律"}));
    }

    void aFailedLoadShowsTheErrorAndRetryKeepsTheNote()
    {
        open(1100);
        page()->viewDiary(1);
        server().setReply("GET", directoriesPath, FakeReply::envelope(QJsonValue::Null, 500, "服务繁忙"));
        page()->load();
        QTRY_VERIFY(page()->error().has_value());
        QCOMPARE(visibleChild<QLabel>(page(), "errorMessage")->text(),
                 QStringLiteral("加载失败：Exception: 加载目录失败: 服务繁忙"));
        QCOMPARE(page()->diaries().size(), 3);

        server().setHandler("GET", directoriesPath, [this](const RecordedRequest &) {
            return FakeReply::envelope(m_notebook->directories);
        });
        visibleChild<QPushButton>(page(), "retryButton")->click();
        QTRY_VERIFY(!page()->isLoading() && !page()->error());
        QCOMPARE(page()->selectedId(), std::optional<qint64>(1));
        QCOMPARE(readerTitle(), QStringLiteral("止损纪律"));
    }

    void aNoteGoneAfterAReloadLeavesThePanelEmpty()
    {
        open(1100);
        page()->viewDiary(3);
        m_notebook->notes.removeAt(2);
        await(page()->load());
        QVERIFY(visibleChild<QWidget>(page(), "noteEmptyState"));
        QVERIFY(!visibleChild<QWidget>(page(), "noteReaderPanel"));
    }

    void contentReadsFormattedOrAsItsOwnText()
    {
        open(1100);
        page()->viewDiary(2);
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("标题\n正文\n"));
        QCOMPARE(page()->controller()->document()->begin().blockFormat().headingLevel(), 1);
        page()->viewDiary(3);
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));
        QVERIFY(page()->controller()->isReadOnly());
    }

    void readerShowsTheHeadOfTheNote()
    {
        open(1100);
        page()->viewDiary(1);
        QCOMPARE(readerTitle(), QStringLiteral("止损纪律"));
        QCOMPARE(visibleChild<QLabel>(page(), "readerFacts")->text(), QStringLiteral("2026年11月28日    4 字"));
        QCOMPARE(visibleChild<NoteStockTags>(page(), "noteStockTags")->keys(), QStringList{"601012 隆基绿能"});
        page()->viewDiary(2);
        QCOMPARE(readerTitle(), QStringLiteral("无标题"));
        QVERIFY(!visibleChild<NoteStockTags>(page(), "noteStockTags"));
    }

    // Titles, folders and stock tags come from the server: drawn as they are, never as markup.
    void serverTextIsShownAsItIs()
    {
        m_notebook->notes.replace(0, note(1, "<b>MA20</b> 均线突破", delta({QJsonObject{{"insert", "跌破就走\n"}}}),
                                          "2026-11-28", {"<i>601012</i> 隆基绿能"}, 1));
        m_notebook->directories.replace(0, QJsonObject{{"id", 1}, {"name", "<u>交易心得</u>"}, {"icon", "📈"}});
        open(1100);
        page()->viewDiary(1);

        QCOMPARE(readerTitle(), QStringLiteral("<b>MA20</b> 均线突破"));
        QVERIFY(!ShownWidgets::labelsShowing(page(), "<b>MA20</b>").isEmpty());
        for (const QString text : {"<b>MA20</b>", "<u>交易心得</u>"})
            QCOMPARE(ShownWidgets::markupDrawn(page(), text), QStringList());
        // The folders are painted by their view, which draws a text as it is.
        QTRY_VERIFY(folderTexts(folderView(false)).contains(QStringLiteral("📈 <u>交易心得</u> (1)")));
        // The stock tags are drawn by their view, as plain text.
        QCOMPARE(visibleChild<NoteStockTags>(page(), "noteStockTags")->keys(), QStringList{"<i>601012</i> 隆基绿能"});
    }

    void aLongTitleLeavesTheBodyItsRoom_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("side by side") << 1100;
        QTest::newRow("narrow") << 600;
    }

    // Mend: a title of 3,045 characters, wrapped whole, filled the reading pane; the pane does not
    // scroll, so the body and its pictures could not be reached.
    void aLongTitleLeavesTheBodyItsRoom()
    {
        QFETCH(int, width);
        const QString title = QStringLiteral("长标题").repeated(1015);
        m_notebook->notes.replace(0, note(1, title, delta({QJsonObject{{"insert", "跌破就走\n"}}}), "2026-11-28"));
        open(width);
        QTRY_VERIFY(NoteListProbe::rowRect(page(), 1));
        QVERIFY(NoteListProbe::clickNote(page(), 1));
        QTRY_VERIFY(visibleChild<QWidget>(page(), "noteReaderPanel"));
        // The reader's layout is made on later turns of the event loop.
        QVERIFY(PostedWork::run());

        auto *body = visibleChild<RichTextEditor>(page(), "readerBody");
        QVERIFY(body);
        const int bodyBottom = body->mapTo(m_host.get(), QPoint(0, body->height())).y();
        QVERIFY2(body->height() >= 300 && bodyBottom <= m_host->height(),
                 qPrintable(QStringLiteral("body %1 high, ending at %2 of %3")
                                .arg(body->height()).arg(bodyBottom).arg(m_host->height())));
        QCOMPARE(m_host->height(), 700);
        // The whole title is there and can be scrolled through.
        auto *label = visibleChild<QLabel>(page(), "readerTitle");
        QCOMPARE(label->text(), title);
        auto *area = qobject_cast<QScrollArea *>(label->parentWidget()->parentWidget());
        QVERIFY(area);
        QVERIFY(area->height() <= 3 * label->fontMetrics().lineSpacing());
        QCOMPARE(area->verticalScrollBar()->maximum() + area->viewport()->height(),
                 label->heightForWidth(area->viewport()->width()));
    }

    // Mend: a 7 MB note held the window for about 2 s when clicked. A long note is read on a worker and
    // put in a slice at a time, its head shown at once: an event posted right after the click is handled
    // before the note is all in.
    void aLongNoteOpensWhileTheWindowAnswers()
    {
        m_notebook->notes.replace(0, note(1, "年报摘录", longDelta(), "2026-11-28"));
        open(1100);
        QTRY_VERIFY(NoteListProbe::rowRect(page(), 1));

        QVERIFY(NoteListProbe::clickNote(page(), 1));
        std::optional<int> charactersWhenAnswered;
        QMetaObject::invokeMethod(
            page(), [&] { charactersWhenAnswered = page()->controller()->document()->characterCount(); },
            Qt::QueuedConnection);

        QCOMPARE(readerTitle(), QStringLiteral("年报摘录"));
        QCOMPARE(visibleChild<QLabel>(page(), "readerFacts")->text(), QStringLiteral("2026年11月28日"));
        // The length comes with the whole note's reading, and the rest of its lines follow in steps.
        QTRY_COMPARE(visibleChild<QLabel>(page(), "readerFacts")->text(),
                     QStringLiteral("2026年11月28日    %1 字").arg(longLine().size() * longLineCount - 1));
        QTRY_VERIFY(!page()->controller()->isFilling());
        QVERIFY(charactersWhenAnswered.has_value());
        QVERIFY(*charactersWhenAnswered < page()->controller()->document()->characterCount());
        QCOMPARE(page()->controller()->plainText(), longLine().repeated(longLineCount));
        QVERIFY(page()->controller()->isReadOnly());
    }

    // The reading of a long note ends after another note took the reader: it goes nowhere.
    void aNoteOpenedWhileALongOneIsReadStaysAsItIs()
    {
        m_notebook->notes.replace(0, note(1, "年报摘录", longDelta(), "2026-11-28"));
        open(1100);
        QTRY_VERIFY(NoteListProbe::rowRect(page(), 1));
        QVERIFY(NoteListProbe::clickNote(page(), 1));
        QVERIFY(NoteListProbe::clickNote(page(), 3));

        WorkerPools::background().waitForDone();
        // What the reading threads handed back comes in queued calls.
        QVERIFY(PostedWork::run());

        QCOMPARE(page()->selectedId(), std::optional<qint64>(3));
        QCOMPARE(readerTitle(), QStringLiteral("纯文字"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));
        QCOMPARE(visibleChild<QLabel>(page(), "readerFacts")->text(),
                 QStringLiteral("2026年12月1日    7 字"));
    }

    void wideFrom720_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("720") << 720 << true;
        QTest::newRow("719") << 719 << false;
    }

    void wideFrom720()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        open(width);
        QCOMPARE(page()->isWide(), wide);
        page()->viewDiary(1);
        QCOMPARE(visibleChild<QWidget>(page(), "noteListPanel") != nullptr, wide);
        QCOMPARE(visibleChild<QWidget>(page(), "backToListButton") != nullptr, !wide);
    }

    void narrowLayoutTakesTurnsWithTheList()
    {
        open(600);
        QVERIFY(visibleChild<QWidget>(page(), "noteListPanel"));
        QVERIFY(!visibleChild<QWidget>(page(), "noteReaderPanel"));
        QTRY_VERIFY(NoteListProbe::rowRect(page(), 1));
        QVERIFY(NoteListProbe::clickNote(page(), 1));
        QTRY_VERIFY(visibleChild<QWidget>(page(), "noteReaderPanel"));
        QVERIFY(!visibleChild<QWidget>(page(), "noteListPanel"));
        visibleChild<QPushButton>(page(), "backToListButton")->click();
        QVERIFY(visibleChild<QWidget>(page(), "noteListPanel"));
        QCOMPARE(page()->selectedId(), std::nullopt);
        QVERIFY(!page()->controller());
    }

    void pickingAnotherNoteOrANewOneDropsTheEdit()
    {
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        editor()->titleField()->setText("改了一半");
        QTRY_VERIFY(NoteListProbe::rowRect(page(), 3));
        QVERIFY(NoteListProbe::clickNote(page(), 3));
        QTRY_COMPARE(page()->selectedId(), std::optional<qint64>(3));
        QVERIFY(!page()->isEditing());
        QVERIFY(!visibleDialog());
        page()->enterEdit();
        visibleChild<QPushButton>(page(), "newNoteButton")->click();
        QVERIFY(page()->isNew());
        QCOMPARE(visibleChild<QLabel>(page(), "editorBanner")->text(), QStringLiteral("📝 新建笔记"));
        QCOMPARE(editor()->titleField()->text(), QString());
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("\n"));
    }

    void cancelReturnsToTheNoteOrToNothing()
    {
        open(1100);
        page()->viewDiary(2);
        page()->enterEdit();
        QCOMPARE(visibleChild<QLabel>(page(), "editorBanner")->text(), QStringLiteral("📝 编辑模式"));
        page()->controller()->replaceText(0, 0, "改动");
        visibleChild<QPushButton>(page(), "cancelButton")->click();
        QVERIFY(!page()->isEditing());
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("标题\n正文\n"));
        QVERIFY(page()->controller()->isReadOnly());
        page()->newDiary();
        visibleChild<QPushButton>(page(), "cancelButton")->click();
        QVERIFY(!page()->controller());
        QVERIFY(visibleChild<QWidget>(page(), "noteEmptyState"));
    }

    void aNewNoteIsSavedWithItsFieldsAndShownAfterTheReload()
    {
        open(1100);
        page()->newDiary();
        editor()->titleField()->setText("  周末复盘  ");
        typeBody("三个字以上的正文");
        chooseFolder(2);
        visibleChild<QPushButton>(page(), "saveButton")->click();

        QTRY_VERIFY(!page()->isEditing());
        const auto added = server().requestsTo("POST", addPath);
        QCOMPARE(added.size(), 1);
        const qint64 now = Clock::now().toMSecsSinceEpoch();
        const QString content = QStringLiteral("[{\\\"insert\\\":\\\"三个字以上的正文\\\\n\\\"}]");
        QCOMPARE(QString::fromUtf8(added.first().body),
                 QStringLiteral("{\"directoryId\":2,\"title\":\"周末复盘\",\"content\":\"%1\",\"diaryDate\":%2,"
                                "\"stocks\":[]}")
                     .arg(content)
                     .arg(now));
        QCOMPARE(server().requestsTo("GET", listPath).size(), 2);
        QCOMPARE(page()->selectedId(), std::optional<qint64>(9001));
        QCOMPARE(readerTitle(), QStringLiteral("周末复盘"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("三个字以上的正文\n"));
    }

    void aChangedNoteIsUpdatedWithoutItsPin()
    {
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        typeBody("补充：");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_VERIFY(!page()->isEditing());
        const auto updates = server().requestsTo("PUT", updatePrefix + "1");
        QCOMPARE(updates.size(), 1);
        const QJsonObject body = updates.first().jsonBody().toObject();
        QCOMPARE(body.keys(), (QStringList{"content", "diaryDate", "directoryId", "stocks", "title"}));
        QCOMPARE(body.value("directoryId"), QJsonValue(1));
        QCOMPARE(body.value("stocks"), QJsonValue(QJsonArray{"601012 隆基绿能"}));
        QCOMPARE(body.value("diaryDate").toInteger(), QDateTime(QDate(2026, 11, 28), QTime(20, 15)).toMSecsSinceEpoch());
        QCOMPARE(readerTitle(), QStringLiteral("止损纪律"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("补充：跌破就走\n"));
    }

    // Given a pin whose answer (every note as it was then) is still on its way, when the user changes
    // another note and saves it, then the pin's answer, read before the save, does not bring that note
    // back as it was: the list and the reader keep the saved title, the pin shows, and saving the note
    // again sends what the user saved.
    void aPinAnsweredAfterASaveKeepsTheSavedNote()
    {
        m_notebook->pinsHeld = true;
        open(1100);
        QVERIFY(NoteListProbe::clickPin(page(), 3));
        QTRY_COMPARE(server().heldCount(), 1);
        page()->viewDiary(1);
        page()->enterEdit();
        editor()->titleField()->setText(QStringLiteral("止损纪律（修订）"));
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_VERIFY(!page()->isEditing() && !page()->isLoading());
        QCOMPARE(readerTitle(), QStringLiteral("止损纪律（修订）"));

        const DeferredReplyReleases releases;
        server().releaseHeld();
        QTRY_VERIFY(releases.paths().contains(QUrl(notePinPath).path()));

        QCOMPARE(readerTitle(), QStringLiteral("止损纪律（修订）"));
        QVERIFY(rowTitles().contains(QStringLiteral("止损纪律（修订）")));
        QCOMPARE(rowTitles().first(), QStringLiteral("纯文字"));
        page()->enterEdit();
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "1").size(), 2);
        QCOMPARE(server().requestsTo("PUT", updatePrefix + "1").last().jsonBody().toObject().value("title"),
                 QJsonValue(QStringLiteral("止损纪律（修订）")));
    }

    void bodyRule_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("saved");
        QTest::newRow("2 characters") << "ab" << false;
        QTest::newRow("blanks and line breaks") << "  \n\n \t" << false;
        QTest::newRow("exactly 3") << "abc" << true;
        QTest::newRow("a picture and 2 letters") << "ab\uFFFC" << true;
        // Characters as a person counts them, not units: a flag is one, four units long.
        QTest::newRow("a flag") << "🇨🇳" << false;
        QTest::newRow("an emoji and a flag") << "😀🇨🇳" << false;
        QTest::newRow("three characters of five units") << "😀🇨🇳ก" << true;
    }

    void bodyRule()
    {
        QFETCH(QString, body);
        QFETCH(bool, saved);
        open(1100);
        page()->newDiary();
        if (body.contains(QChar::ObjectReplacementCharacter)) {
            typeBody(body.left(2));
            page()->controller()->replaceWithImage(2, 0, "https://127.0.0.1:1/p.png");
        } else {
            typeBody(body);
        }
        visibleChild<QPushButton>(page(), "saveButton")->click();
        if (saved) {
            QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
            return;
        }
        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("正文内容不少于3个字")));
        QCOMPARE(server().requestsTo("POST", addPath).size(), 0);
        QVERIFY(page()->isEditing());
    }

    void titleRule_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::newRow("first sentence of 20") << "一二三四五六七八九十一二三四五六七八九十。后面" << "一二三四五六七八九十一二三四五六七八九十";
        QTest::newRow("21 characters") << "一二三四五六七八九十一二三四五六七八九十一" << "一二三四五六七八九十一二三四五六七八九十…";
        QTest::newRow("starts with a full stop") << "。开头就结束" << "";
        QTest::newRow("ASCII full stop does not end it") << "Buy. Sell! Hold? 不变" << "Buy. Sell! Hold? 不变";
        QTest::newRow("line break ends it") << "第一行\n第二行" << "第一行";
        QTest::newRow("exclamation and question marks") << "涨停！追不追？" << "涨停";
        QTest::newRow("a picture counts as a character") << "图\uFFFC后" << "图\uFFFC后";
        // An emoji is one character: the 20th here, kept whole before the "…".
        QTest::newRow("no half emoji") << "一二三四五六七八九十一二三四五六七八九😀尾巴" << "一二三四五六七八九十一二三四五六七八九😀…";
        // Mixes that split characters before: a flag after an emoji, Thai or Devanagari beside one.
        QTest::newRow("flags after emoji") << QStringLiteral("😀🇨🇳").repeated(11) << QStringLiteral("😀🇨🇳").repeated(10) + "…";
        QTest::newRow("Thai beside emoji") << QStringLiteral("ก😀").repeated(11) << QStringLiteral("ก😀").repeated(10) + "…";
        QTest::newRow("Devanagari beside emoji") << QStringLiteral("😀क").repeated(11) << QStringLiteral("😀क").repeated(10) + "…";
    }

    void titleRule()
    {
        QFETCH(QString, body);
        QFETCH(QString, title);
        open(1100);
        page()->newDiary();
        editor()->titleField()->setText("   ");
        const qsizetype picture = body.indexOf(QChar::ObjectReplacementCharacter);
        typeBody(QString(body).remove(QChar::ObjectReplacementCharacter));
        if (picture >= 0)
            page()->controller()->replaceWithImage(int(picture), 0, "https://127.0.0.1:1/p.png");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
        QCOMPARE(server().requestsTo("POST", addPath).first().jsonBody().toObject().value("title").toString(), title);
    }

    void aFailedSaveKeepsWhatWasTyped()
    {
        server().setReply("POST", addPath, FakeReply::envelope(QJsonValue::Null, 500, "标题重复"));
        open(1100);
        page()->newDiary();
        editor()->titleField()->setText("我的标题");
        typeBody("正文内容");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_VERIFY(
            ShownWidgets::noteShown(QStringLiteral("保存失败: Exception: 新增悟道日记失败: 标题重复")));
        QVERIFY(page()->isEditing());
        QCOMPARE(editor()->titleField()->text(), QStringLiteral("我的标题"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("正文内容\n"));
        QVERIFY(visibleChild<QPushButton>(page(), "saveButton")->isEnabled());
        QCOMPARE(server().requestsTo("GET", listPath).size(), 1);
    }

    // Mend: "保存" is held back while its save runs, so a double click adds one note.
    void aDoubleClickOnSaveAddsOneNote()
    {
        m_notebook->savesHeld = true;
        open(1100);
        page()->newDiary();
        typeBody("只存一次");
        QPushButton *save = visibleChild<QPushButton>(page(), "saveButton");
        const ClientReplies replies;
        save->click();
        QVERIFY(!save->isEnabled());
        save->click();
        page()->saveEdit();
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", addPath), 1);
        QTRY_COMPARE(server().heldCount(), 1);
        m_notebook->savesHeld = false;
        server().releaseHeld();
        QTRY_VERIFY(!page()->isEditing());
        QCOMPARE(server().requestsTo("POST", addPath).size(), 1);
        QCOMPARE(page()->diaries().size(), 4);
    }

    // Mend: a note opened while a save runs stays open when the save ends.
    void aNoteOpenedDuringASaveStaysOpen()
    {
        m_notebook->savesHeld = true;
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        typeBody("后来的");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        page()->viewDiary(3);
        QTRY_COMPARE(server().heldCount(), 1);
        m_notebook->savesHeld = false;
        server().releaseHeld();
        QTRY_COMPARE(server().requestsTo("GET", listPath).size(), 2);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->selectedId(), std::optional<qint64>(3));
        QCOMPARE(readerTitle(), QStringLiteral("纯文字"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));
    }

    void deletingAsksThenRemovesTheNoteAndItsPictures()
    {
        m_notebook->notes.append(note(7, "有图", delta({QJsonObject{{"insert", QJsonObject{{"image", "https://x/1.png"}}}},
                                                        QJsonObject{{"insert", "文字"}},
                                                        QJsonObject{{"insert", QJsonObject{{"image", "https://x/2.png"}}}},
                                                        QJsonObject{{"insert", "\n"}}}),
                                      "2026-12-10"));
        open(1100);
        page()->viewDiary(7);
        visibleChild<QPushButton>(page(), "deleteNoteButton")->click();
        QTRY_COMPARE(confirmText(), QStringLiteral("确定删除这篇笔记吗？"));
        const QPointer<QWidget> question = visibleDialog();
        answer("取消");
        // The question goes once the page has its answer.
        QTRY_VERIFY(!question);
        QCOMPARE(server().requestsTo("POST", deletePrefix + "7").size(), 0);

        visibleChild<QPushButton>(page(), "deleteNoteButton")->click();
        QTRY_COMPARE(confirmText(), QStringLiteral("确定删除这篇笔记吗？"));
        // A click beside the question does not close it.
        QTest::mouseClick(visibleDialog(), Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(visibleDialog());
        answer("确定");
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        const QList<RecordedRequest> requests = server().requests();
        const auto position = [&requests](const QString &path) {
            for (qsizetype i = 0; i < requests.size(); ++i) {
                if (requests.at(i).path == path)
                    return i;
            }
            return qsizetype(-1);
        };
        QVERIFY(position(deletePrefix + "7") < position(deletePicturesPath));
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).first().jsonBody().toObject().value("urls"),
                 QJsonValue(QJsonArray{"https://x/1.png", "https://x/2.png"}));
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->selectedId(), std::nullopt);
        QVERIFY(!page()->controller());
        QCOMPARE(page()->diaries().size(), 3);
        QVERIFY(visibleChild<QWidget>(page(), "noteEmptyState"));
    }

    void aFailedDeleteKeepsTheNote()
    {
        server().setPrefixHandler("POST", deletePrefix, [](const RecordedRequest &) {
            return FakeReply::envelope(QJsonValue::Null, 500, "不能删除");
        });
        open(1100);
        page()->viewDiary(1);
        page()->deleteDiary();
        QTRY_VERIFY(visibleDialog());
        answer("确定");
        QTRY_VERIFY(
            ShownWidgets::noteShown(QStringLiteral("删除失败: Exception: 删除悟道日记失败: 不能删除")));
        QCOMPARE(page()->selectedId(), std::optional<qint64>(1));
        QCOMPARE(readerTitle(), QStringLiteral("止损纪律"));
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).size(), 0);
    }

    void liveLengthFollowsTheBody()
    {
        open(1100);
        page()->newDiary();
        QCOMPARE(visibleChild<QLabel>(page(), "lengthText")->text(), QStringLiteral("0 字"));
        typeBody("  五个字啊 \n");
        QCOMPARE(visibleChild<QLabel>(page(), "lengthText")->text(), QStringLiteral("4 字"));
        // An emoji, a flag, a letter with its accent and a family are one each: 30 characters of 95 units
        // after the 6 before them (the space and the line break count).
        typeBody(QStringLiteral("😀🇨🇳e\u0301👨\u200D👩\u200D👧ก😀").repeated(5));
        QCOMPARE(visibleChild<QLabel>(page(), "lengthText")->text(), QStringLiteral("36 字"));
    }

    // Note 8, written at `written`, opened for editing with its date picker open; null when the picker did
    // not open.
    QCalendarWidget *openTheDatePickerOfAnOldNote(const QDateTime &written)
    {
        QJsonObject old = note(8, "旧笔记", delta({QJsonObject{{"insert", "很久以前\n"}}}),
                               written.date().toString(Qt::ISODate));
        old.insert("diaryDate", written.toMSecsSinceEpoch());
        m_notebook->notes.append(old);
        open(1100);
        page()->viewDiary(8);
        page()->enterEdit();
        visibleChild<QPushButton>(page(), "dateBox")->click();
        QCalendarWidget *calendar = nullptr;
        if (!QTest::qWaitFor([&] { return (calendar = findInDialogs<QCalendarWidget>("noteDatePicker")) != nullptr; }))
            return nullptr;
        return calendar;
    }

    // The date note 8's save sends, once 保存 is clicked.
    qint64 savedDiaryDate()
    {
        visibleChild<QPushButton>(page(), "saveButton")->click();
        if (!QTest::qWaitFor([&] { return server().requestsTo("PUT", updatePrefix + "8").size() == 1; }))
            return -1;
        return server().requestsTo("PUT", updatePrefix + "8").first().jsonBody().toObject().value("diaryDate").toInteger();
    }

    // A note written before the picker's range opens on its own day, which stays within reach; a picked day
    // is its midnight.
    void datePickerOpensOnTheNotesDayAndGivesMidnight()
    {
        QCalendarWidget *calendar = openTheDatePickerOfAnOldNote(JournalTime::of(QDate(2016, 5, 4), QTime(20, 15)));
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2016, 5, 4));
        QCOMPARE(calendar->minimumDate(), QDate(2016, 5, 4));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        calendar->setSelectedDate(QDate(2025, 3, 5));
        answer("确定");
        QTRY_COMPARE(visibleChild<QLabel>(page(), "dateText")->text(), QStringLiteral("2025-03-05"));
        QCOMPARE(savedDiaryDate(), QDateTime(QDate(2025, 3, 5), QTime(0, 0)).toMSecsSinceEpoch());
    }

    // A note of 1999-12-16 12:16 opens the picker on its day, and "确定" keeps the note's date, its time of day
    // included: the save sends it as it was.
    void aNotesDateConfirmedUnchangedIsKept()
    {
        const QDateTime written = JournalTime::of(QDate(1999, 12, 16), QTime(12, 16));
        QCalendarWidget *calendar = openTheDatePickerOfAnOldNote(written);
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(1999, 12, 16));
        answer("确定");
        QTRY_VERIFY(!findInDialogs<QCalendarWidget>("noteDatePicker"));
        QVERIFY(PostedWork::run());
        QCOMPARE(visibleChild<QLabel>(page(), "dateText")->text(), QStringLiteral("1999-12-16"));
        QCOMPARE(savedDiaryDate(), written.toMSecsSinceEpoch());
    }

    void theEditorReadsTheNotesDayAsTheReaderDoes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const auto &[name, zone] : ZoneScope::farZones())
            QTest::newRow(name) << zone;
    }

    // Given a note written at 00:30 in Beijing (the day before in UTC) and a computer in another zone, then
    // the editor opens on the day the reader shows, an untouched save keeps the note's moment, a new note
    // starts on Beijing's today, and a picked day is stored as Beijing's midnight of that day.
    void theEditorReadsTheNotesDayAsTheReaderDoes()
    {
        QFETCH(QByteArray, zone);
        const ZoneScope computer(zone);
        // As the computer's clock reads it: in its own zone.
        Clock::setFixed(ZoneScope::beijing(QDate(2026, 12, 14), QTime(0, 30)).toLocalTime());
        const qint64 written = ZoneScope::beijing(QDate(2026, 12, 13), QTime(0, 30)).toMSecsSinceEpoch();
        QJsonObject late = note(8, "深夜复盘", delta({QJsonObject{{"insert", "收盘后想清楚了\n"}}}), "2026-12-13");
        late.insert("diaryDate", written);
        m_notebook->notes.append(late);
        open(1100);
        page()->viewDiary(8);
        QVERIFY(visibleChild<QLabel>(page(), "readerFacts")->text().startsWith(QStringLiteral("2026年12月13日")));

        page()->enterEdit();
        QCOMPARE(visibleChild<QLabel>(page(), "dateText")->text(), QStringLiteral("2026-12-13"));
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "8").size(), 1);
        const QJsonObject untouched = server().requestsTo("PUT", updatePrefix + "8").first().jsonBody().toObject();
        QCOMPARE(untouched.value("diaryDate").toInteger(), written);
        QTRY_VERIFY(!page()->isEditing() && !page()->isLoading());
        QVERIFY(visibleChild<QLabel>(page(), "readerFacts")->text().startsWith(QStringLiteral("2026年12月13日")));

        page()->newDiary();
        QCOMPARE(visibleChild<QLabel>(page(), "dateText")->text(), QStringLiteral("2026-12-14"));
        typeBody(QStringLiteral("新的一天的笔记"));
        visibleChild<QPushButton>(page(), "dateBox")->click();
        QCalendarWidget *calendar = nullptr;
        QTRY_VERIFY((calendar = findInDialogs<QCalendarWidget>("noteDatePicker")));
        QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 14));
        calendar->setSelectedDate(QDate(2025, 3, 5));
        answer("确定");
        QTRY_COMPARE(visibleChild<QLabel>(page(), "dateText")->text(), QStringLiteral("2025-03-05"));
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
        QCOMPARE(server().requestsTo("POST", addPath).first().jsonBody().toObject().value("diaryDate").toInteger(),
                 ZoneScope::beijing(QDate(2025, 3, 5)).toMSecsSinceEpoch());
        Clock::reset();
    }

    void folderBoxListsTheFoldersAfterUnfiled()
    {
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        QComboBox *folders = visibleChild<QComboBox>(page(), "folderBox");
        QStringList entries;
        for (int i = 0; i < folders->count(); ++i)
            entries.append(folders->itemText(i));
        QCOMPARE(entries, (QStringList{"未分类", "📈 交易心得", "📚 读书笔记"}));
        QCOMPARE(folders->currentText(), QStringLiteral("📈 交易心得"));
        page()->newDiary();
        QCOMPARE(visibleChild<QComboBox>(page(), "folderBox")->currentText(), QStringLiteral("未分类"));
    }

    // The folder chosen, in the sidebar or among the chips, is the one filled in the accent colour; the
    // others are not, and the rows stay those of the same folders.
    void theChosenFolderIsFilled_data()
    {
        sidebarAndChips();
    }

    void theChosenFolderIsFilled()
    {
        QFETCH(int, width);
        open(width);
        const bool chips = width < EnlightenmentDiaryPage::wideFrom;
        QListView *view = folderView(chips);
        QVERIFY(view);
        QTRY_COMPARE(view->model()->rowCount(), 3);
        QTRY_VERIFY(view->isVisible());
        const QStringList texts = folderTexts(view);
        // The ground a row or a chip is painted on, beside its text; the sidebar's tint lies over its dark ground.
        QColor tint = AppTheme::accent();
        tint.setAlpha(56);
        const QColor chosenGround = chips ? AppTheme::accent() : over(tint, AppTheme::sidebarBackground());
        const QColor otherGround = chips ? AppTheme::switchTrack() : AppTheme::sidebarBackground();
        const auto ground = [&](int row) {
            const QRect shape = folderShape(view, view->model()->index(row, 0), chips);
            const QPoint at
                = chips ? QPoint(shape.center().x(), shape.top() + 2) : QPoint(shape.left() + 4, shape.center().y());
            return m_host->grab().toImage().pixelColor(view->viewport()->mapTo(m_host.get(), at));
        };
        for (const int chosen : {2, 1, 0}) {
            clickFolder(view, view->model()->index(chosen, 0), chips);
            QTRY_VERIFY(view->model()->index(chosen, 0).data(NoteFolderList::SelectedRole).toBool());
            QCOMPARE(folderTexts(view), texts);
            for (int row = 0; row < texts.size(); ++row) {
                QCOMPARE(view->model()->index(row, 0).data(NoteFolderList::SelectedRole).toBool(), row == chosen);
                // Read from the window once the list has settled where a busy machine lays it out late.
                const QColor expected = row == chosen ? chosenGround : otherGround;
                QColor painted;
                QTRY_VERIFY2(near(painted = ground(row), expected),
                             qPrintable(QStringLiteral("row %1: %2, not %3")
                                            .arg(row)
                                            .arg(painted.name(), expected.name())));
            }
        }
    }

    // The folders are reached with the keys too: Tab brings the list the focus, on the folder chosen; the
    // arrows move along it, Enter chooses and Delete asks whether to delete the folder.
    void theKeysChooseAndDeleteAFolder_data()
    {
        sidebarAndChips();
    }

    void theKeysChooseAndDeleteAFolder()
    {
        QFETCH(int, width);
        open(width);
        const bool chips = width < EnlightenmentDiaryPage::wideFrom;
        QListView *view = folderView(chips);
        QTRY_COMPARE(view->model()->rowCount(), 3);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex().row(), 0);
        const Qt::Key next = chips ? Qt::Key_Right : Qt::Key_Down;
        QTest::keyClick(view, next);
        QTest::keyClick(view, next);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_COMPARE(page()->selectedDirId(), std::optional<qint64>(2));
        QTest::keyClick(view, Qt::Key_Delete);
        QTRY_COMPARE(confirmText(), QStringLiteral("删除目录后，其下笔记将回到「全部」。确定删除？"));
        answer("确定");
        QTRY_COMPARE(server().requestsTo("POST", folderDeletePrefix + "2").size(), 1);
    }

    // Hundreds of folders, as an active user keeps them: the last one is reached by scrolling the sidebar, or
    // the chips sideways, to the end as a user does, and there opened as the filter and deleted.
    void theLastOfHundredsOfFoldersIsReachedOpenedAndDeleted_data()
    {
        sidebarAndChips();
    }

    void theLastOfHundredsOfFoldersIsReachedOpenedAndDeleted()
    {
        QFETCH(int, width);
        m_notebook->directories = manyFolders(250);
        m_notebook->notes.append(note(4, "远处的目录", "放在最后一个目录", "2026-12-02", {}, 250));
        open(width);
        const bool chips = width < EnlightenmentDiaryPage::wideFrom;

        QListView *view = folderView(chips);
        const QModelIndex last = scrollToFolderRow(chips, 250);
        QVERIFY(last.isValid());
        clickFolder(view, last, chips);
        QTRY_COMPARE(page()->selectedDirId(), std::optional<qint64>(250));
        QTRY_COMPARE(rowTitles(), QStringList{"远处的目录"});
        QTRY_VERIFY(folderIndex(view, 250).data(NoteFolderList::SelectedRole).toBool());
        QVERIFY(server().requestsTo("POST", folderDeletePrefix + "250").isEmpty());

        const QModelIndex chosen = folderIndex(view, 250);
        if (chips) {
            // Held down until the question shows.
            const QPoint at = folderShape(view, chosen, chips).center();
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
            QTRY_VERIFY(!confirmText().isEmpty());
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              NoteFolderRowDelegate::crossRect(view->visualRect(chosen)).center());
            QTRY_VERIFY(!confirmText().isEmpty());
        }
        // The question chose nothing else.
        QCOMPARE(page()->selectedDirId(), std::optional<qint64>(250));
        QCOMPARE(confirmText(), QStringLiteral("删除目录后，其下笔记将回到「全部」。确定删除？"));
        answer("确定");
        QTRY_COMPARE(server().requestsTo("POST", folderDeletePrefix + "250").size(), 1);
        QTRY_COMPARE(page()->directories().size(), 249);
        QTRY_VERIFY(!page()->isLoading());
        QCOMPARE(page()->selectedDirId(), std::nullopt);
    }

    // A folder named by a long paste: its chip cuts the name and keeps its count, within the strip.
    void aLongFolderNameKeepsItsChipWithinTheStrip()
    {
        m_notebook->directories
            = QJsonArray{QJsonObject{{"id", 1}, {"name", QStringLiteral("长期持有的价值股").repeated(25)}, {"icon", "📁"}}};
        open(600);
        QListView *strip = folderView(true);
        QVERIFY(strip);
        QModelIndex chip;
        QTRY_VERIFY(strip->isVisible() && (chip = folderIndex(strip, 1)).isValid());
        const QString text = chip.data().toString();
        QVERIFY2(text.startsWith(QStringLiteral("📁 长期持有")) && text.endsWith(QStringLiteral("… (1)")),
                 qPrintable(text));
        const QRect shape = folderShape(strip, chip, true);
        QVERIFY2(shape.width() < strip->viewport()->width(),
                 qPrintable(QStringLiteral("%1 in %2").arg(shape.width()).arg(strip->viewport()->width())));
    }

    // A note saved in the last of hundreds of folders, chosen at the end of the sidebar or of the chips, the list
    // then scrolled back to its middle: after the reload the list keeps its place, and the folder's row its
    // count, which follows.
    void aSaveKeepsTheFoldersPlaceAndCountsInTheRow_data()
    {
        sidebarAndChips();
    }

    void aSaveKeepsTheFoldersPlaceAndCountsInTheRow()
    {
        QFETCH(int, width);
        m_notebook->directories = manyFolders(250);
        open(width);
        const bool chips = width < EnlightenmentDiaryPage::wideFrom;
        QListView *view = folderView(chips);
        QScrollBar *bar = chips ? view->horizontalScrollBar() : view->verticalScrollBar();
        const QModelIndex last = scrollToFolderRow(chips, 250);
        QVERIFY(last.isValid());
        clickFolder(view, last, chips);
        QTRY_COMPARE(page()->selectedDirId(), std::optional<qint64>(250));
        QCOMPARE(folderIndex(view, 250).data(NoteFolderList::CountRole).toInt(), 0);
        // Away from both ends, where a window laid out again cannot move it.
        bar->setValue(bar->maximum() / 2);
        const int place = bar->value();
        QVERIFY(place > 0);
        const QPoint corner(8, 8);
        const QString atThePlace = view->indexAt(corner).data().toString();
        QVERIFY(!atThePlace.isEmpty());

        page()->newDiary();
        typeBody("放在最后一个目录");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
        QTRY_COMPARE(page()->dirCount(250), 1);
        QTRY_VERIFY(!page()->isLoading());
        QTRY_COMPARE(folderIndex(view, 250).data(NoteFolderList::CountRole).toInt(), 1);
        QVERIFY(folderIndex(view, 250).data().toString().endsWith(QStringLiteral("(1)")));
        // In a narrow window the note takes the page: the user goes back to the list and its chips.
        if (chips)
            QTest::mouseClick(visibleChild<QPushButton>(page(), "backToListButton"), Qt::LeftButton);
        QTRY_VERIFY(view->isVisible());
        // The chips are laid out a batch at a time: the strip goes back to its place as they come.
        QTRY_COMPARE(bar->value(), place);
        // The chip there may come a batch after the strip's length.
        QTRY_COMPARE(view->indexAt(corner).data().toString(), atThePlace);
    }

    // The editor's folder box holds every folder: its list opens with a search, and reaches the last folder
    // by scrolling to its end or a folder by its name; the note is saved in the folder chosen.
    void theEditorsFolderBoxReachesEveryFolder()
    {
        m_notebook->directories = manyFolders(250);
        open(1100);
        page()->newDiary();
        QComboBox *box = visibleChild<QComboBox>(page(), "folderBox");
        QVERIFY(box);

        SearchListPopup *popup = openFolderList(box);
        QVERIFY(popup);
        QTest::keyClicks(popup->search(), "249");
        QTRY_COMPARE(popup->list()->model()->rowCount(), 1);
        QTest::keyClick(popup->search(), Qt::Key_Return);
        QTRY_COMPARE(box->currentData().toLongLong(), 249);
        QCOMPARE(box->currentText(), PeerText::bounded(QStringLiteral("📁 ") + folderName(249)));

        popup = openFolderList(box);
        QVERIFY(popup);
        QListView *list = popup->list();
        QCOMPARE(list->currentIndex().data().toString(), box->currentText());
        const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
        QScrollBar *bar = list->verticalScrollBar();
        const auto lastShown = [&] {
            bar->setValue(bar->maximum());
            return list->viewport()->rect().contains(list->visualRect(last));
        };
        QTRY_VERIFY(lastShown());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(last).center());
        QTRY_COMPARE(box->currentData().toLongLong(), 250);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        typeBody("放在最后一个目录");
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("POST", addPath).size(), 1);
        QCOMPARE(server().requestsTo("POST", addPath).first().jsonBody().toObject().value("directoryId").toInteger(),
                 250);
    }

    // A folder name as long as a careless paste makes it: the editor's folder box stays inside the page,
    // beside the date, its name cut, rather than widening the editor past the window.
    void aLongFolderNameKeepsTheEditorInsideThePage()
    {
        const QString longName = QStringLiteral("长期持有的价值股").repeated(25);
        m_notebook->directories = QJsonArray{QJsonObject{{"id", 1}, {"name", longName}, {"icon", "📁"}}};
        m_notebook->notes.append(note(4, "长名目录里的笔记", "内容", "2026-12-02", {}, 1));
        open(1100);
        page()->viewDiary(4);
        page()->enterEdit();
        QComboBox *box = visibleChild<QComboBox>(page(), "folderBox");
        QCOMPARE(box->currentData().toLongLong(), 1);
        QTRY_VERIFY(box->width() > 0);
        const int boxRight = box->mapTo(m_host.get(), QPoint(box->width(), 0)).x();
        QVERIFY2(boxRight <= m_host->width(), qPrintable(QStringLiteral("the folder box ends at %1, the window at %2")
                                                            .arg(boxRight).arg(m_host->width())));
        QCOMPARE(m_host->width(), 1100);
        QVERIFY(m_host->minimumSizeHint().width() <= 1100);
    }

    void stockChipsAreRemovedAndThePickerOpens()
    {
        m_notebook->notes.replace(0, note(1, "止损纪律", delta({QJsonObject{{"insert", "跌破就走\n"}}}), "2026-11-28",
                                          {"601012 隆基绿能", "600519 贵州茅台"}, 1));
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        QTRY_COMPARE(chipKeys(), (QStringList{"601012 隆基绿能", "600519 贵州茅台"}));
        clickChipCross(visibleChild<NoteStockTags>(page(), "noteStockChips"), 0);
        QTRY_COMPARE(chipKeys(), QStringList{"600519 贵州茅台"});
        editor()->addStocks({"600519 贵州茅台", "300750 宁德时代"});
        QTRY_COMPARE(chipKeys(), (QStringList{"600519 贵州茅台", "300750 宁德时代"}));
        visibleChild<QPushButton>(page(), "addStockButton")->click();
        QTRY_VERIFY(qobject_cast<StockPickerDialog *>(visibleDialog()));
        qobject_cast<QDialog *>(visibleDialog())->reject();
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "1").size(), 1);
        QCOMPARE(server().requestsTo("PUT", updatePrefix + "1").first().jsonBody().toObject().value("stocks"),
                 QJsonValue(QJsonArray{"600519 贵州茅台", "300750 宁德时代"}));
    }

    // A note of hundreds of stocks: the reader's tags scroll within a few lines to the last stock, and in the
    // editor the last chip is reached the same way and removed by its cross; the save sends every other stock.
    void everyStockOfANoteIsReachedAndTheLastRemoved()
    {
        QStringList stocks;
        for (int index = 0; index < 300; ++index)
            stocks.append(QStringLiteral("%1 股票%2").arg(600000 + index).arg(index));
        m_notebook->notes.replace(0, note(1, "止损纪律", delta({QJsonObject{{"insert", "跌破就走\n"}}}),
                                          "2026-11-28", QJsonArray::fromStringList(stocks), 1));
        open(1100);
        page()->viewDiary(1);
        NoteStockTags *tags = visibleChild<NoteStockTags>(page(), "noteStockTags");
        QVERIFY(tags);
        QCOMPARE(tags->keys(), stocks);
        QVERIFY(scrollToStock(tags, 299));
        // The tags keep to their lines: the body keeps its room below them.
        auto *body = visibleChild<RichTextEditor>(page(), "readerBody");
        QVERIFY2(tags->height() <= NoteStockTags::maxLines * 40, qPrintable(QString::number(tags->height())));
        QVERIFY(body->height() > tags->height());

        page()->enterEdit();
        NoteStockTags *chips = visibleChild<NoteStockTags>(page(), "noteStockChips");
        QVERIFY(chips);
        QVERIFY(scrollToStock(chips, 299));
        clickChipCross(chips, 299);
        QTRY_COMPARE(chipKeys(), stocks.mid(0, 299));
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().requestsTo("PUT", updatePrefix + "1").size(), 1);
        QCOMPARE(server().requestsTo("PUT", updatePrefix + "1").first().jsonBody().toObject().value("stocks"),
                 QJsonValue(QJsonArray::fromStringList(stocks.mid(0, 299))));
    }

    void toolbarFormatsTheEditorsBody()
    {
        open(1100);
        page()->newDiary();
        typeBody("加粗");
        page()->controller()->updateSelection({0, 2});
        auto *toolbar = editor()->toolbar();
        QVERIFY(toolbar);
        editor()->editor()->setFocus();
        QTRY_VERIFY(editor()->editor()->hasFocus());
        for (auto *button : toolbar->findChildren<QToolButton *>()) {
            if (button->toolTip() == QStringLiteral("粗体"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        // The keyboard stays with the editor.
        QVERIFY(editor()->editor()->hasFocus());
        QCOMPARE(delta(page()->controller()->delta()),
                 delta({QJsonObject{{"insert", "加粗"}, {"attributes", QJsonObject{{"bold", true}}}},
                        QJsonObject{{"insert", "\n"}}}));
    }

    void pasteGoesWhereTheFocusIs()
    {
        open(1100);
        QGuiApplication::clipboard()->setText("剪贴板文字");
        page()->viewDiary(3);
        page()->enterEdit();

        // The title pastes for itself.
        editor()->titleField()->setFocus();
        QTRY_VERIFY(editor()->titleField()->hasFocus());
        QTest::keyClick(editor()->titleField(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(editor()->titleField()->text(), QStringLiteral("纯文字剪贴板文字"));
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));

        // The note's editor takes the text at its cursor.
        editor()->editor()->setFocus();
        QTRY_VERIFY(editor()->editor()->hasFocus());
        page()->controller()->updateSelection({2, 4});
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是剪贴板文字纯文字\n"));
        QCOMPARE(page()->controller()->selection(), RichTextSelection::collapsed(7));

        // A picture on the clipboard goes before any text.
        auto *data = new QMimeData;
        data->setData("image/png", pngBytes());
        data->setText("也有文字");
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(page()->controller()->plainText(), QStringLiteral("这是剪贴板文字\uFFFC纯文字\n"));
        QCOMPARE(server().requestsTo("POST", uploadPath).size(), 1);

        // The reader changes nothing.
        visibleChild<QPushButton>(page(), "cancelButton")->click();
        QGuiApplication::clipboard()->setText("不该出现");
        RichTextEditor *body = page()->readerPanel()->body();
        body->setFocus();
        QTRY_VERIFY(body->hasFocus());
        QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));
    }

    // Mend: a picture whose upload ends after another note was opened goes nowhere.
    void aLateUploadGoesIntoNoOtherNote()
    {
        m_notebook->uploadsHeld = true;
        open(1100);
        page()->viewDiary(1);
        page()->enterEdit();
        auto *data = new QMimeData;
        data->setData("image/png", pngBytes());
        QGuiApplication::clipboard()->setMimeData(data);
        editor()->editor()->setFocus();
        QTRY_VERIFY(editor()->editor()->hasFocus());
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(server().heldCount(), 1);
        page()->viewDiary(3);
        page()->enterEdit();
        server().releaseHeld();
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        QCOMPARE(page()->controller()->plainText(), QStringLiteral("这是一段纯文字\n"));
    }

    // Mend: the notebook closes while a picture uploads: nothing crashes and nothing is shown.
    void aLateUploadAfterTheNotebookClosed()
    {
        m_notebook->uploadsHeld = true;
        open(1100);
        page()->newDiary();
        auto *data = new QMimeData;
        data->setData("image/png", pngBytes());
        QGuiApplication::clipboard()->setMimeData(data);
        editor()->editor()->setFocus();
        QTRY_VERIFY(editor()->editor()->hasFocus());
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(server().heldCount(), 1);
        delete page();
        server().releaseHeld();
        // The upload's answer found no note to go into: its picture is deleted instead of inserted.
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        for (FloatingNote *notice : m_host->findChildren<FloatingNote *>())
            QVERIFY(notice->isHidden() || notice->text() != QStringLiteral("图片已插入"));
    }

    void aNoteGivenUpDeletesThePicturesOnlyItUploaded_data()
    {
        QTest::addColumn<int>("edited"); // 0: a new note
        QTest::addColumn<QString>("way");
        QTest::newRow("new note, 取消") << 0 << "取消";
        QTest::newRow("new note, another note opened") << 0 << "another note";
        QTest::newRow("new note, 新建笔记 again") << 0 << "新建笔记";
        QTest::newRow("new note, 返回列表") << 0 << "返回列表";
        QTest::newRow("new note, the notebook closed") << 0 << "closed";
        QTest::newRow("saved note, 取消") << 7 << "取消";
        QTest::newRow("saved note, another note opened") << 7 << "another note";
        QTest::newRow("saved note, the notebook closed") << 7 << "closed";
    }

    // Mend: "取消" on a new note that held uploaded pictures discarded the note and left its pictures on
    // the server. The pictures this editing uploaded go, the one it took out of the document too; the
    // saved note's picture stays, whichever way the note is given up.
    void aNoteGivenUpDeletesThePicturesOnlyItUploaded()
    {
        QFETCH(int, edited);
        QFETCH(QString, way);
        addNoteWithAPicture();
        open(way == u"返回列表" ? 600 : 1100);
        if (edited != 0) {
            page()->viewDiary(edited);
            page()->enterEdit();
        } else {
            page()->newDiary();
        }
        pastePicture();
        pastePicture();
        pastePicture();
        takeOutThePictureBeforeTheCursor();
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).size(), 0);

        if (way == u"取消")
            visibleChild<QPushButton>(page(), "cancelButton")->click();
        else if (way == u"another note")
            QVERIFY(NoteListProbe::clickNote(page(), 3));
        else if (way == u"新建笔记")
            visibleChild<QPushButton>(page(), "newNoteButton")->click();
        else if (way == u"返回列表")
            visibleChild<QPushButton>(page(), "backToListButton")->click();
        else
            delete page();

        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        QCOMPARE(deletedPictures(0), (QStringList{"p1.png", "p2.png", "p3.png"}));
        QVERIFY(PostedWork::run());
        QCOMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
    }

    // An editing that uploaded nothing deletes nothing, however it ends; nor does one whose pictures
    // were saved, except a picture taken out of the note before the save.
    void aSavedNoteKeepsItsPictures()
    {
        addNoteWithAPicture();
        open(1100);
        const ClientReplies replies;
        page()->viewDiary(7);
        page()->enterEdit();
        typeBody("不加图片");
        visibleChild<QPushButton>(page(), "cancelButton")->click();
        page()->newDiary();
        visibleChild<QPushButton>(page(), "cancelButton")->click();
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", deletePicturesPath), 0);

        page()->viewDiary(7);
        page()->enterEdit();
        pastePicture();
        pastePicture();
        takeOutThePictureBeforeTheCursor();
        visibleChild<QPushButton>(page(), "saveButton")->click();

        QTRY_VERIFY(!page()->isEditing() && !page()->isLoading());
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        QCOMPARE(deletedPictures(0), QStringList{"p2.png"});
        QCOMPARE(DiaryImageUrls::extractImageUrlsFromDelta(selectedContent()).size(), 2);
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", deletePicturesPath), 1);
    }

    void aNoteGivenUpDuringItsSaveKeepsWhatTheServerMayHaveKept_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("saved") << FakeReply::envelope(9001) << QStringList();
        QTest::newRow("refused") << FakeReply::envelope(QJsonValue::Null, 500, "标题重复") << QStringList{"p1.png"};
        // The server may have kept the note before the connection went.
        QTest::newRow("no answer") << FakeReply::dropped() << QStringList();
    }

    // The save goes on when the note is given up while it runs: the pictures it sent stay until the
    // server has refused it, and go then.
    void aNoteGivenUpDuringItsSaveKeepsWhatTheServerMayHaveKept()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QStringList, deleted);
        // Held until the note is given up; a request Qt sends again after a dropped connection is answered
        // the same way at once.
        server().enqueueReply("POST", addPath, FakeReply(answer).heldBack());
        server().setReply("POST", addPath, answer);
        open(1100);
        const ClientReplies replies;
        page()->newDiary();
        typeBody("有图的笔记");
        pastePicture();
        visibleChild<QPushButton>(page(), "saveButton")->click();
        QTRY_COMPARE(server().heldCount(), 1);

        visibleChild<QPushButton>(page(), "cancelButton")->click();
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("POST", deletePicturesPath), 0);
        server().releaseHeld();

        QTRY_VERIFY2(replies.madeTo("POST", addPath) == 1 && replies.underWayTo("POST", addPath) == 0,
                     "the save did not end");
        QVERIFY(PostedWork::run());
        if (deleted.isEmpty()) {
            QCOMPARE(replies.madeTo("POST", deletePicturesPath), 0);
            return;
        }
        QTRY_COMPARE(server().requestsTo("POST", deletePicturesPath).size(), 1);
        QCOMPARE(deletedPictures(0), deleted);
    }

private:
    FakeJournalServer &server() { return *m_fixture->server; }

    // Note 7, "有图", holds the picture "https://x/1.png".
    void addNoteWithAPicture()
    {
        m_notebook->notes.append(note(7, "有图", delta({QJsonObject{{"insert", QJsonObject{{"image", "https://x/1.png"}}}},
                                                        QJsonObject{{"insert", "文字\n"}}}),
                                      "2026-12-10"));
    }

    // Pastes a picture into the editor at its cursor, as Control+V does, and waits until it is in.
    void pastePicture()
    {
        auto *data = new QMimeData;
        data->setData("image/png", pngBytes());
        QGuiApplication::clipboard()->setMimeData(data);
        editor()->editor()->setFocus();
        QTRY_VERIFY(editor()->editor()->hasFocus());
        const qsizetype pictures = page()->controller()->plainText().count(QChar(0xFFFC));
        QTest::keyClick(editor()->editor(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(page()->controller()->plainText().count(QChar(0xFFFC)), pictures + 1);
    }

    // Deletes the picture just pasted, which lies before the cursor, as Backspace does.
    void takeOutThePictureBeforeTheCursor()
    {
        RichTextController *controller = page()->controller();
        const int at = controller->selection().start() - 1;
        QCOMPARE(controller->plainText().at(at), QChar(0xFFFC));
        controller->replaceText(at, 1, QString());
        controller->updateSelection(RichTextSelection::collapsed(at));
    }

    // The names of the pictures the `index`th deletion asked for.
    QStringList deletedPictures(qsizetype index)
    {
        QStringList names;
        const QJsonArray urls
            = server().requestsTo("POST", deletePicturesPath).at(index).jsonBody().toObject().value("urls").toArray();
        for (const QJsonValue &url : urls)
            names.append(url.toString().section(u'/', -1));
        return names;
    }

    QString selectedContent() const
    {
        const std::optional<EnlightenmentDiary> shown = page()->selectedDiary();
        return shown ? shown->content : QString();
    }
    EnlightenmentDiaryPage *page() const { return m_host->findChild<EnlightenmentDiaryPage *>(); }
    NoteEditorPanel *editor() const { return page()->editorPanel(); }

    void open(int width, bool waitForLoad = true)
    {
        m_host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new EnlightenmentDiaryPage(7));
        // The recent view lists every note, whatever its month.
        page()->listPanel()->switchTab(NoteListPanel::recentTab);
        m_host->resize(width, 700);
        m_host->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        if (waitForLoad)
            QTRY_VERIFY(!page()->isLoading() && page()->diaries().size() >= 3);
    }

    void typeBody(const QString &text)
    {
        RichTextController *controller = page()->controller();
        const RichTextSelection selection = controller->selection();
        const int at = selection.isValid() ? selection.start() : 0;
        const int added = controller->replaceText(at, 0, text);
        controller->updateSelection(RichTextSelection::collapsed(at + added));
    }

    void chooseFolder(int index)
    {
        QComboBox *folders = visibleChild<QComboBox>(page(), "folderBox");
        folders->setCurrentIndex(index);
        emit folders->activated(index);
    }

    QStringList rowTitles() const
    {
        return NoteListProbe::titles(page());
    }

    QString readerTitle() const { return visibleChild<QLabel>(page(), "readerTitle")->text(); }

    // The chips shown: a chip added to the shown editor shows on a later turn of the event loop (read it
    // through QTRY_*).
    QStringList chipKeys() const
    {
        const NoteStockTags *chips = visibleChild<NoteStockTags>(page(), "noteStockChips");
        return chips ? chips->keys() : QStringList();
    }

    // What the stocks show of their view: their own rect, less the bar beside it.
    static QRect stocksShown(const NoteStockTags *stocks)
    {
        const QScrollBar *bar = stocks->verticalScrollBar();
        return {0, 0, stocks->width() - (bar->isVisible() ? bar->width() : 0), stocks->height()};
    }

    // Scrolls the stocks to their end as a user drags the bar there, until the stock at `row` is in view.
    static bool scrollToStock(NoteStockTags *stocks, int row)
    {
        const QModelIndex index = stocks->model()->index(row, 0);
        QScrollBar *bar = stocks->verticalScrollBar();
        const auto shown = [&] {
            bar->setValue(bar->maximum());
            // The item less the gap that follows it.
            const QRect rect = stocks->visualRect(index);
            const int gap = NoteStockTagDelegate::gap;
            return rect.isValid() && stocksShown(stocks).contains(rect.adjusted(0, 0, -gap, -gap));
        };
        return QTest::qWaitFor(shown, TestWait::limitMs);
    }

    // A click on the cross of the chip at `row`, in view.
    static void clickChipCross(NoteStockTags *chips, int row)
    {
        QVERIFY(chips);
        const QModelIndex index = chips->model()->index(row, 0);
        QStyleOptionViewItem option;
        option.rect = chips->visualRect(index);
        option.widget = chips;
        const auto *delegate = qobject_cast<NoteStockTagDelegate *>(chips->itemDelegate());
        const QRect cross = delegate->crossRect(option, index.data().toString());
        QVERIFY(stocksShown(chips).contains(cross));
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {}, cross.center());
    }

    // The folders' two places: the sidebar of a wide window and the chips of a narrow one.
    static void sidebarAndChips()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("sidebar") << 1100;
        QTest::newRow("chips") << 600;
    }

    static QString folderName(int id) { return QStringLiteral("目录%1 长期持有的价值股与成长股").arg(id); }

    static QJsonArray manyFolders(int count)
    {
        QJsonArray folders;
        for (int id = 1; id <= count; ++id)
            folders.append(QJsonObject{{"id", id}, {"name", folderName(id)}, {"icon", "📁"}});
        return folders;
    }

    // The view of the sidebar's rows, or of the chips.
    QListView *folderView(bool chips) const
    {
        if (chips) {
            auto *bar = page()->findChild<NoteFolderChipBar *>();
            return bar ? bar->view() : nullptr;
        }
        auto *sidebar = page()->findChild<NoteFolderSidebar *>();
        return sidebar ? sidebar->view() : nullptr;
    }

    // The row of folder `id` in `view`; invalid if there is none.
    static QModelIndex folderIndex(QListView *view, qint64 id)
    {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(NoteFolderList::IdRole) == QVariant(id))
                return index;
        }
        return {};
    }

    static QStringList folderTexts(QListView *view)
    {
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            texts.append(view->model()->index(row, 0).data().toString());
        return texts;
    }

    // Where the row, or the chip, at `index` is painted in its view.
    static QRect folderShape(QListView *view, const QModelIndex &index, bool chips)
    {
        const QRect item = view->visualRect(index);
        return chips ? NoteFolderChipDelegate::chipRect(item, index.data().toString())
                     : NoteFolderRowDelegate::rowRect(item);
    }

    // A click near the start of a row, or on a chip, in view.
    static void clickFolder(QListView *view, const QModelIndex &index, bool chips)
    {
        const QRect shape = folderShape(view, index, chips);
        QVERIFY(view->viewport()->rect().intersects(shape));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(shape.x() + 4, shape.center().y()));
    }

    // `colour` laid over `ground`.
    static QColor over(const QColor &colour, const QColor &ground)
    {
        const qreal alpha = colour.alphaF();
        return QColor::fromRgbF(colour.redF() * alpha + ground.redF() * (1 - alpha),
                                colour.greenF() * alpha + ground.greenF() * (1 - alpha),
                                colour.blueF() * alpha + ground.blueF() * (1 - alpha));
    }

    // Two colours alike but for the rounding of a blend.
    static bool near(const QColor &a, const QColor &b)
    {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
               && std::abs(a.blue() - b.blue()) <= 2;
    }

    // The sidebar's rows, or the chips, scrolled to their end as a user drags the bar there, until the row of
    // folder `id` lies whole in view (along the list: the strip's bar may cover the chips' lower edge); invalid
    // if it never does.
    QModelIndex scrollToFolderRow(bool chips, int id) const
    {
        QListView *view = folderView(chips);
        if (!view)
            return {};
        QScrollBar *bar = chips ? view->horizontalScrollBar() : view->verticalScrollBar();
        QModelIndex index;
        const auto shown = [&] {
            bar->setValue(bar->maximum());
            index = folderIndex(view, id);
            if (!view->isVisible() || !index.isValid())
                return false;
            const QRect shape = folderShape(view, index, chips);
            const QRect area = view->viewport()->rect();
            return chips ? shape.left() >= area.left() && shape.right() <= area.right()
                         : shape.top() >= area.top() && shape.bottom() <= area.bottom();
        };
        return QTest::qWaitFor(shown, TestWait::limitMs) ? index : QModelIndex();
    }

    // Opens the folder box's list as a click does: with a search, past a few folders.
    static SearchListPopup *openFolderList(QComboBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        SearchListPopup *popup = nullptr;
        const auto opened = [&popup] {
            popup = qobject_cast<SearchListPopup *>(QApplication::activePopupWidget());
            return popup && popup->isVisible();
        };
        return QTest::qWaitFor(opened, TestWait::limitMs) ? popup : nullptr;
    }

    QWidget *visibleDialog() const
    {
        for (OverlayDialog *dialog : m_host->findChildren<OverlayDialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    template <typename T> T *findInDialogs(const QString &name) const
    {
        QWidget *dialog = visibleDialog();
        return dialog ? dialog->findChild<T *>(name) : nullptr;
    }

    QString confirmText() const
    {
        QLabel *label = findInDialogs<QLabel>("notebookConfirm");
        return label ? label->text() : QString();
    }

    void answer(const QString &label)
    {
        QWidget *dialog = visibleDialog();
        QVERIFY(dialog);
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable("no button " + label));
    }

    std::unique_ptr<JournalServerFixture> m_fixture;
    std::unique_ptr<NotebookServer> m_notebook;
    std::unique_ptr<QWidget> m_host;
};

VORNIC_TEST_MAIN(EnlightenmentDiaryPageTest)
#include "tst_enlightenment_diary_page.moc"
