/*
 * Exercises the notebook's date, ordering and preview functions directly, and drives the diary
 * page and the stock picker as widgets talking to a fake server inside the test process. Before
 * each test the server starts, the clock is frozen and a small set of notes and folders is laid
 * out. Page tests may change that set, then open the page, act on it and wait for the reply to
 * show. Picker tests register the accounts, holdings and search replies first and only then open
 * the picker, because they look at what it does from its first request on. Widgets are destroyed
 * before the server stops.
 */
#include "core/network/network_managers.h"
#include "core/utils/clock.h"
#include "core/utils/whole_characters.h"
#include "features/notebook/domain/note_calendar.h"
#include "features/notebook/domain/note_orders.h"
#include "features/notebook/domain/note_preview.h"
#include "features/notebook/domain/note_title_rule.h"
#include "features/notebook/presentation/enlightenment_diary_page.h"
#include "features/notebook/presentation/stock_picker_dialog.h"
#include "features/notebook/presentation/widgets/note_folder_list.h"
#include "features/notebook/presentation/widgets/note_folder_sidebar.h"
#include "features/notebook/presentation/widgets/note_list_panel.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/overlay_dialog.h"
#include "support/client_replies.h"
#include "support/deferred_reply_releases.h"
#include "support/journal_server_fixture.h"
#include "support/note_list_probe.h"
#include "support/painted_texts.h"
#include "support/posted_work.h"
#include "support/replies_in_flight.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>

namespace {

QString findingApi(const QString &path)
{
    return JournalServerFixture::api(path);
}

// These strings are built during static initialisation, so the fixture's path helper must work
// with no application object and no started server.
const QString kFindingListPath = findingApi("/enlightenment/diary/list");
const QString kFindingDirectoriesPath = findingApi("/enlightenment/diary/directory/list");
const QString pinPath = findingApi("/enlightenment/diary/pin");
const QString addDirectoryPath = findingApi("/enlightenment/diary/directory/add");
// Ends in a slash because the folder's id follows it in the path; the delete handler reads the id
// as whatever comes after this prefix.
const QString deleteDirectoryPrefix = findingApi("/enlightenment/diary/directory/delete/");
const QString accountsPath = findingApi("/account/list");
const QString positionsPath = findingApi("/dashboard/positions");
const QString searchPath = findingApi("/stock/base/search");

// Only the day is set. A test that needs a pin or stocks sets them on the note afterwards, so
// calendar results depend on the day alone.
EnlightenmentDiary noteOn(const QString &day)
{
    EnlightenmentDiary note;
    note.dateStr = day;
    return note;
}

QList<EnlightenmentDiary> notesOn(const QStringList &days)
{
    QList<EnlightenmentDiary> notes;
    for (const QString &day : days)
        notes.append(noteOn(day));
    return notes;
}

// Builds a note as the server sends it. The title is repeated as the content, diaryDate is 0 for
// every note so that dateStr alone tells the day, a null directoryId puts the note in no folder,
// and the pin travels as 1 or 0, not as a boolean.
QJsonObject noteJson(qint64 id, const QString &title, const QString &day, QJsonValue directoryId = QJsonValue::Null,
                     QJsonArray stocks = {}, bool pinned = false)
{
    return QJsonObject{{"id", id},          {"directoryId", directoryId}, {"title", title},
                       {"content", title},  {"diaryDate", 0},             {"dateStr", day},
                       {"stocks", stocks},  {"isPinned", pinned ? 1 : 0}};
}

// Both name fields carry the same text, so an expected key such as "600036 招商银行" holds whichever
// of the two is read.
QJsonObject hit(qint64 id, const QString &code, const QString &name)
{
    return QJsonObject{{"id", id},           {"stockCode", code},     {"stockName", name},
                       {"stockNameCn", name}, {"stockSymbol", "sh"}, {"marketType", 1}};
}

// Visibility is judged relative to root, so a widget on a page or tab that is not shown is left
// out even when it has the same object name, while root itself need not be on screen.
template <typename T> QList<T *> visible(QWidget *root, const QString &name)
{
    QList<T *> shown;
    for (T *child : root->findChildren<T *>(name)) {
        if (child->isVisibleTo(root))
            shown.append(child);
    }
    return shown;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data
// supplies the rows for the test of the same name, and init and cleanup run around every row.
// Helpers stay outside the slots section, or they would be taken for tests.
class NoteFindingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridFillsWholeWeeksFromSunday_data();
    void gridFillsWholeWeeksFromSunday();
    void streakEndsAtTheLatestNote_data();
    void streakEndsAtTheLatestNote();
    void monthsMoveAcrossYearEndsAndClearThePick();
    void recentAndStockOrders();
    void previewReadsTheHeadOfTheContent_data();
    void previewReadsTheHeadOfTheContent();
    void previewAndTitleEndBetweenWholeCharacters_data();
    void previewAndTitleEndBetweenWholeCharacters();

    void theFolderFilterCountsOnlyItsNotes();
    void pinningReordersAfterTheReply();
    void aClickOnACardOpensItsNoteAndOnThePinPinsIt();
    void aChoiceKeepsTheListsPlaceAndTheGroupsChosen();
    void aLongStockTagEndsWithinItsCard();
    void foldersAreMadeTrimmedAndBlankNamesSendNothing();
    void deletingTheFilteredFolderResetsTheFilter();

    void pickerMergesHoldingsAndKeepsTicksAcrossSearches();
    void pickerAppliesOnlyTheReplyForTheCurrentText();
    void pickerShowsNamesAsTheyAre();
    void pickerTurnsASpinnerUntilTheHoldingsAreIn_data();
    void pickerTurnsASpinnerUntilTheHoldingsAreIn();
    void pickerSaysWhenTheHoldingsFailAndRetries_data();
    void pickerSaysWhenTheHoldingsFailAndRetries();
    void aRetryAfterSomeAccountsWereReadListsEachCodeOnce();
    void pickerReadsManyAccountsAFewAtATimeAsTheListFills();
    void closingThePickerStopsTheAccountsReads();

private:
    EnlightenmentDiaryPage *openPage();
    QWidget *visibleDialog() const;
    void answer(const QString &label);
    StockPickerDialog *openPicker(const QStringList &excluded);
    QStringList pickerRows(StockPickerDialog *picker) const;
    void tick(StockPickerDialog *picker, const QString &code);
    // Dereferences the fixture's pointer with no check, so it is for use between init and the end
    // of cleanup.
    FakeJournalServer &server() { return *m_fixture.server; }

    // Declared before m_host, so that even without cleanup the widgets would be destroyed first.
    JournalServerFixture m_fixture;
    // Owns the page or picker under test as its child. Opening another one replaces the host and
    // deletes the earlier widget with it.
    std::unique_ptr<QWidget> m_host;
    // The list handler reads this array when a request arrives. A change made before openPage
    // decides what the page loads, and a change made inside a handler shows in later replies.
    QJsonArray m_notes;
    QJsonArray m_directories;
};

// A failed start returns from here, and Qt Test then skips the test body, so no test runs without
// a server.
void NoteFindingTest::init()
{
    QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
    // Freezes today inside March 2026, the month that holds three of the four notes below, so the
    // month figures do not depend on the day the tests run.
    Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
    // The expected counts come from this layout: folder 1 holds notes 1 and 2, folder 2 holds note
    // 3, and note 4 has no folder. Stock 600519 is on notes 1, 2 and 4, and 000001 on note 1
    // alone. Note 4 is the oldest, so it comes last until it is pinned.
    m_notes = {noteJson(1, "复盘一", "2026-03-10", 1, {"600519 贵州茅台", "000001 平安银行"}),
               noteJson(2, "复盘二", "2026-03-09", 1, {"600519 贵州茅台"}), noteJson(3, "读书", "2026-03-09", 2),
               noteJson(4, "杂记", "2026-02-08", QJsonValue::Null, {"600519 贵州茅台"})};
    m_directories = {QJsonObject{{"id", 1}, {"name", "复盘"}, {"icon", "📁"}},
                     QJsonObject{{"id", 2}, {"name", "读书"}, {"icon", "📚"}}};
    // A handler is used here and not a ready reply because a reply built now would keep the notes
    // as they are at this point.
    server().setHandler("GET", kFindingListPath, [this](const RecordedRequest &) { return FakeReply::envelope(m_notes); });
    server().setHandler("GET", kFindingDirectoriesPath,
                        [this](const RecordedRequest &) { return FakeReply::envelope(m_directories); });
}

// Qt Test calls this after a failed test too. The host goes first, so a widget with a request
// under way is gone before its server is, and the clock is released so that the frozen day does
// not reach later code.
void NoteFindingTest::cleanup()
{
    m_host.reset();
    m_fixture.stop();
    Clock::reset();
}

// Shows the page in a real window, since clicks and row positions need a laid-out widget, and
// returns once the notes are in. The page belongs to m_host through the layout and must not be
// deleted by the caller.
EnlightenmentDiaryPage *NoteFindingTest::openPage()
{
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    auto *page = new EnlightenmentDiaryPage(7);
    layout->addWidget(page);
    m_host->resize(1100, 760);
    m_host->show();
    // QVERIFY leaves its function with a bare return, which a function returning a pointer cannot
    // contain. Inside a lambda it ends only the lambda: a failure is recorded, yet the page is
    // still returned and the test goes on.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_host.get())); }();
    // Waits for at least one note, so a test that empties m_notes would run into the timeout here.
    [&] { QTRY_VERIFY(!page->isLoading() && !page->diaries().isEmpty()); }();
    return page;
}

// Gives null when no dialog is open, which lets callers wait for both the opening and the closing
// with the same call. Needs openPage or openPicker to have set m_host.
QWidget *NoteFindingTest::visibleDialog() const
{
    for (OverlayDialog *dialog : m_host->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Presses the button with exactly this text in the open dialog. A failure here returns to the test
// and does not stop it, so the caller's next lines still run.
void NoteFindingTest::answer(const QString &label)
{
    QWidget *dialog = visibleDialog();
    QVERIFY(dialog);
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == label) {
            // Leaves the loop at once, since the click may close the dialog whose buttons are
            // being walked.
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + label));
}

void NoteFindingTest::gridFillsWholeWeeksFromSunday_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("leading");
    QTest::addColumn<int>("trailing");
    // 28 days from a Sunday are exactly four weeks, so no cell is added on either side.
    QTest::newRow("February 2026 begins on a Sunday") << QDate(2026, 2, 1) << 0 << 0;
    // The widest case: 6 days of February before the Saturday, 31 of March and 5 of April make 42
    // cells, six full weeks.
    QTest::newRow("March 2025 begins on a Saturday") << QDate(2025, 3, 1) << 6 << 5;
    QTest::newRow("March 2026 begins on a Sunday") << QDate(2026, 3, 1) << 0 << 4;
}

void NoteFindingTest::gridFillsWholeWeeksFromSunday()
{
    QFETCH(QDate, month);
    QFETCH(int, leading);
    QFETCH(int, trailing);
    QCOMPARE(NoteCalendar::leadingCells(month), leading);
    QCOMPARE(NoteCalendar::trailingCells(month), trailing);
    const QList<QDate> cells = NoteCalendar::cells(month);
    QCOMPARE(cells.size() % 7, 0);
    // QDate numbers the days from 1 for Monday to 7 for Sunday, so 7 means the grid's first column
    // is Sunday.
    QCOMPARE(cells.first().dayOfWeek(), 7);
    // With as many cells before the month as leadingCells says, the first of the month sits at
    // that index: 6 for March 2025.
    QCOMPARE(cells.at(leading), month);
    QCOMPARE(cells.size(), leading + month.daysInMonth() + trailing);
}

void NoteFindingTest::streakEndsAtTheLatestNote_data()
{
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<int>("streak");
    // The days come unsorted and the 9th comes twice. It counts once, so 10, 9 and 8 give 3 and
    // not 4.
    QTest::newRow("10, 9, 9, 8") << QStringList{"2025-03-09", "2025-03-10", "2025-03-08", "2025-03-09"} << 3;
    // The missing 9th ends the run, which leaves just the latest day.
    QTest::newRow("10 and 8") << QStringList{"2025-03-10", "2025-03-08"} << 1;
    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("one") << QStringList{"2025-03-10"} << 1;
    QTest::newRow("across a month end") << QStringList{"2025-03-01", "2025-02-28", "2025-02-27"} << 3;
    // A day that cannot be read is not passed over: if it were, the 10th and the 9th would give 2.
    // Ordered as text, "2025-03-0a" lies between those two.
    QTest::newRow("an unreadable day stops it") << QStringList{"2025-03-10", "2025-03-09", "2025-03-0a"} << 1;
}

void NoteFindingTest::streakEndsAtTheLatestNote()
{
    QFETCH(QStringList, days);
    QFETCH(int, streak);
    QCOMPARE(NoteCalendar::streak(notesOn(days)), streak);
}

void NoteFindingTest::monthsMoveAcrossYearEndsAndClearThePick()
{
    // Months are represented by their first day, both as argument and as result.
    QCOMPARE(NoteCalendar::movedMonth(QDate(2025, 12, 1), 1), QDate(2026, 1, 1));
    QCOMPARE(NoteCalendar::movedMonth(QDate(2026, 1, 1), -1), QDate(2025, 12, 1));
    // The panel is used alone, with no page and no request; setNotes hands it what a page would
    // have loaded.
    NoteListPanel panel;
    panel.setNotes(notesOn({"2026-03-10"}), std::nullopt);
    QCOMPARE(panel.calendarMonth(), QDate(2026, 3, 1));
    panel.tapDay("2026-03-10");
    QCOMPARE(panel.selectedDate(), std::optional<QString>("2026-03-10"));
    // A second tap on the picked day takes the pick back.
    panel.tapDay("2026-03-10");
    QCOMPARE(panel.selectedDate(), std::nullopt);
    // Picked again so that the month change below has something to clear.
    panel.tapDay("2026-03-10");
    panel.changeMonth(-1);
    QCOMPARE(panel.calendarMonth(), QDate(2026, 2, 1));
    QCOMPARE(panel.selectedDate(), std::nullopt);
}

void NoteFindingTest::recentAndStockOrders()
{
    QList<EnlightenmentDiary> notes = notesOn({"2026-03-01", "2026-03-05", "2026-02-01", "2026-03-03"});
    // The February note is the oldest of the four, so its place at the head of the recent order
    // can come only from the pin. The other three follow newest first.
    notes[2].isPinned = true;
    // A tag is the code, a space and the name. "000001 " has nothing after the space and must
    // still form a group, with an empty name.
    notes[0].stocks = {"600519 贵州茅台", "000001 "};
    notes[1].stocks = {"000001 ", "000001 "};
    QStringList days;
    for (const EnlightenmentDiary &note : NoteOrders::recent(notes))
        days.append(note.dateStr);
    QCOMPARE(days, (QStringList{"2026-02-01", "2026-03-05", "2026-03-03", "2026-03-01"}));
    const QList<NoteOrders::StockGroup> groups = NoteOrders::stockGroups(notes);
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).code, QStringLiteral("000001"));
    // Counts tags, not distinct notes: one from the first note and two from the second, which
    // carries the tag twice. With 3 entries the group stands before 600519, which has 1.
    QCOMPARE(groups.at(0).notes.size(), 3);
    QCOMPARE(groups.at(0).name, QString());
    QCOMPARE(groups.at(1).name, QStringLiteral("贵州茅台"));
}

void NoteFindingTest::previewReadsTheHeadOfTheContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("preview");
    // A picture in the content has no text; this single character, U+FFFC, is expected in its
    // place.
    const QString image = QString(QChar::ObjectReplacementCharacter);
    // A line break becomes one space and the break at the end leaves nothing, so the two lines
    // read as one.
    QTest::newRow("lines of a Delta")
        << R"([{"insert":"标题"},{"insert":"\n","attributes":{"header":1}},{"insert":"正文\n"}])" << "标题 正文";
    QTest::newRow("a picture is one character")
        << R"([{"insert":"看图"},{"insert":{"image":"https://x/a.jpg"}},{"insert":"\n"}])" << "看图" + image;
    QTest::newRow("escapes, a carriage return dropped")
        << R"([{"attributes":{"bold":true},"insert":"\"引号\"\u4e2d\r\n  空白\t后\n"}])"
        << "\"引号\"中 空白 后";
    QTest::newRow("plain words") << "  这是一段纯文字\n第二行 " << "这是一段纯文字 第二行";
    // Valid JSON that holds no Delta operations is shown as the plain text it is.
    QTest::newRow("not a Delta") << "[1,2]" << "[1,2]";
    QTest::newRow("no text") << "" << "";
    // The content stops inside a string, with neither quote nor bracket closed. What was read up
    // to there is kept, so a preview can be made from a cut head.
    QTest::newRow("a cut head keeps what it read") << R"([{"insert":"开头\n"},{"insert":"未完)" << "开头 未完";
    const QString longLine = QString(1000, QChar(u'字'));
    // All characters here are one unit long, so a cut by units and one by whole characters agree.
    // The rows of the next test tell them apart.
    QTest::newRow("a long text gives a few lines' worth")
        << QStringLiteral(R"([{"insert":"%1\n"}])").arg(longLine) << longLine.left(NotePreview::maxChars);
    // The padding of maxRead spaces pushes "尾部" past the part that is read. Were everything read,
    // the spaces would fold into one and the preview would end in " 尾部".
    QString huge = R"([{"insert":"报告开头\n"},{"insert":")" + QString(NotePreview::maxRead, QChar(u' '))
                   + R"(尾部\n"}])";
    QTest::newRow("only the head is read") << huge << "报告开头";
}

void NoteFindingTest::previewReadsTheHeadOfTheContent()
{
    QFETCH(QString, content);
    QFETCH(QString, preview);
    QCOMPARE(NotePreview::text(content), preview);
}

// A long text of characters of more than one unit: the preview and the title taken from the body are its start,
// cut between whole characters (the title ends in "…" after the first 20).
void NoteFindingTest::previewAndTitleEndBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("character");
    // For the title, 20 units would be two repeats of 7 and 6 more, which splits the third emoji
    // between its two halves. Twenty whole characters are three repeats of 6 and "ab", 23 units in
    // all.
    QTest::newRow("seven units with an emoji") << QStringLiteral("abcde😀");
    QTest::newRow("chinese and an emoji") << QStringLiteral("复😀");
    // One flag is two code points of two units each, so a cut can fall inside it without splitting
    // a surrogate pair.
    QTest::newRow("flags") << QStringLiteral("🇨🇳");
    QTest::newRow("accents") << QStringLiteral("e\u0301");
    QTest::newRow("a flag after an emoji") << QStringLiteral("😀🇨🇳");
    QTest::newRow("Thai beside an emoji") << QStringLiteral("สวัสดี😀ก");
    QTest::newRow("Devanagari beside an emoji") << QStringLiteral("😀कि");
    // Four people, each with a skin tone, make 16 units, and the three joiners between them bring
    // it to 19 for a single character.
    QTest::newRow("families with skin tones") << QStringLiteral("👨🏻\u200D👩🏼\u200D👧🏽\u200D👦🏾");
}

void NoteFindingTest::previewAndTitleEndBetweenWholeCharacters()
{
    QFETCH(QString, character);
    const QString body = character.repeated(1000);
    // Tells whether start ends on a character boundary of body. Being a prefix is not enough: half
    // a flag at the end would still count as a character, and the end of that many characters in
    // body would then lie beyond start's size.
    const auto wholeStart = [&body](const QString &start) {
        return body.startsWith(start) && WholeCharacters::endOf(body, WholeCharacters::count(start)) == start.size();
    };
    // The same body goes in once as a Delta and once as plain text, as the two are read
    // differently but must be cut alike.
    for (const QString &content : {QStringLiteral(R"([{"insert":"%1\n"}])").arg(body), body}) {
        const QString preview = NotePreview::text(content);
        QVERIFY2(wholeStart(preview), qPrintable(preview.right(8)));
        // An empty preview would satisfy the boundary check, so a lower bound is needed as well.
        // It is measured in units, while the upper bound below counts whole characters.
        QVERIFY2(preview.size() > NotePreview::maxChars / 2, qPrintable(preview));
        QVERIFY(WholeCharacters::count(preview) <= NotePreview::maxChars);
    }
    const QString title = NoteTitleRule::titleFromBody(body);
    // maxLength counts characters, so endOf turns it into the unit position that first() expects.
    // The ellipsis comes on top of that length.
    QCOMPARE(title, body.first(WholeCharacters::endOf(body, NoteTitleRule::maxLength)) + QStringLiteral("…"));
}

// Dots, figures, lists and groups count the folder's notes; the folders' own counts stay whole.
void NoteFindingTest::theFolderFilterCountsOnlyItsNotes()
{
    EnlightenmentDiaryPage *page = openPage();
    NoteListPanel *panel = page->listPanel();
    QCOMPARE(panel->tab(), NoteListPanel::calendarTab);
    // March holds the 10th and two notes on the 9th, so 3 of the 4 notes. The streak is 2, since
    // the 8th has no note.
    QCOMPARE(panel->findChild<QLabel *>("monthCount")->text(), QStringLiteral("3"));
    QCOMPARE(panel->findChild<QLabel *>("streakCount")->text(), QStringLiteral("2"));
    QCOMPARE(panel->findChild<QLabel *>("totalCount")->text(), QStringLiteral("4"));
    page->selectDir(1);
    // Choosing a folder also leaves the calendar for the recent notes, which is why the test
    // switches back before reading the figures again.
    QCOMPARE(panel->tab(), NoteListPanel::recentTab);
    QTRY_COMPARE(NoteListProbe::rows(panel).size(), 2);
    panel->switchTab(NoteListPanel::calendarTab);
    QCOMPARE(panel->findChild<QLabel *>("monthCount")->text(), QStringLiteral("2"));
    QCOMPARE(panel->findChild<QLabel *>("totalCount")->text(), QStringLiteral("2"));
    QTRY_COMPARE(NoteListProbe::rows(panel).size(), 2);
    panel->switchTab(NoteListPanel::stockTab);
    // Both codes are on note 1, which is in the chosen folder, so two headers remain.
    QTRY_COMPARE(NoteListProbe::rows(panel, {NoteListProbe::Kind::StockHeader}).size(), 2);
    // nullopt asks for the count over all notes. It stays 4 although the panel now shows 2.
    QCOMPARE(page->dirCount(std::nullopt), 4);
    QCOMPARE(page->dirCount(2), 1);
    // The counts the sidebar's rows show.
    auto counts = [page] {
        QStringList shown;
        const QListView *rows = page->findChild<NoteFolderSidebar *>()->view();
        // While the view is hidden the loop ends at once and the list stays empty, so the waiting
        // comparison below tries again until the sidebar's rows are shown.
        for (int row = 0; rows->isVisible() && row < rows->model()->rowCount(); ++row)
            shown.append(rows->model()->index(row, 0).data(NoteFolderList::CountRole).toString());
        return shown;
    };
    // All notes, then folder 1, then folder 2. Note 4 appears in the first figure alone, so the
    // folders add up to 3 and not 4.
    QTRY_COMPARE(counts(), (QStringList{"4", "2", "1"}));
}

void NoteFindingTest::pinningReordersAfterTheReply()
{
    // Index 3 is note 4. The pin is stored as soon as the request arrives while the answer is
    // held, which separates what the server knows from what the page may show.
    server().setHandler("POST", pinPath, [this](const RecordedRequest &request) {
        QJsonObject pinned = m_notes.at(3).toObject();
        pinned.insert("isPinned", request.jsonBody().toObject().value("pinned").toBool() ? 1 : 0);
        m_notes.replace(3, pinned);
        return FakeReply::envelope(m_notes).heldBack();
    });
    EnlightenmentDiaryPage *page = openPage();
    page->listPanel()->switchTab(NoteListPanel::recentTab);
    auto titles = [&] { return NoteListProbe::titles(page->listPanel()); };
    QCOMPARE(titles().value(0), QStringLiteral("复盘一"));
    page->togglePin(4);
    // Checked once right after the call and again after the request has reached the server: the
    // order must not change on either occasion, because the page waits for the answer before it
    // moves a note.
    QCOMPARE(titles().value(0), QStringLiteral("复盘一"));
    QTRY_COMPARE(server().heldCount(), 1);
    QCOMPARE(titles().value(0), QStringLiteral("复盘一"));
    server().releaseHeld();
    QTRY_COMPARE(titles().value(0), QStringLiteral("杂记"));
    const QJsonObject sent = server().requestsTo("POST", pinPath).first().jsonBody().toObject();
    QCOMPARE(sent, (QJsonObject{{"id", 4}, {"pinned", true}}));
    // One request is the one made when the page opened, so pinning does not read the folders
    // again.
    QCOMPARE(server().requestsTo("GET", kFindingDirectoriesPath).size(), 1);
}

// The list is driven where the user clicks: the middle of a card opens its note, the pin on it pins it.
void NoteFindingTest::aClickOnACardOpensItsNoteAndOnThePinPinsIt()
{
    // The notes come back unchanged, since this test looks at which request a click sends and not
    // at the resulting order.
    server().setHandler("POST", pinPath, [this](const RecordedRequest &) { return FakeReply::envelope(m_notes); });
    EnlightenmentDiaryPage *page = openPage();
    page->listPanel()->switchTab(NoteListPanel::recentTab);
    // The row's place is known only after the list has been laid out, hence the wait before the
    // first click.
    QTRY_VERIFY(NoteListProbe::rowRect(page, 3));
    QVERIFY(NoteListProbe::clickPin(page, 3));
    QTRY_COMPARE(server().requestsTo("POST", pinPath).size(), 1);
    QCOMPARE(server().requestsTo("POST", pinPath).first().jsonBody().toObject(),
             (QJsonObject{{"id", 3}, {"pinned", true}}));
    // The pin lies inside the card, so a click on it must not count as a click on the card too.
    QCOMPARE(page->selectedId(), std::nullopt);
    QVERIFY(NoteListProbe::clickNote(page, 3));
    QCOMPARE(page->selectedId(), std::optional<qint64>(3));
    QCOMPARE(visible<QLabel>(page, "readerTitle").value(0)->text(), QStringLiteral("读书"));
    QList<NoteListRow> rows = NoteListProbe::rows(page);
    QCOMPARE(rows.size(), 4);
    // Compares the flag of every row, so a second selected row fails the test as much as a missing
    // one.
    for (const NoteListRow &row : rows)
        QCOMPARE(row.selected, row.noteId == 3);
}

// A note's stock tag wider than its card ends in "…" within it, between whole characters: it ran past the
// card and was clipped in the middle of a character.
void NoteFindingTest::aLongStockTagEndsWithinItsCard()
{
    // Each repeat is 10 units, which gives a name of 400, far wider than a card. The emoji and the
    // flag place multi-unit characters wherever the cut may fall.
    const QString key = QStringLiteral("600000 ") + QStringLiteral("浦发银行😀🇨🇳").repeated(40);
    m_notes = {noteJson(1, QStringLiteral("长名字"), "2026-11-28", QJsonValue::Null, {key})};
    EnlightenmentDiaryPage *page = openPage();
    page->listPanel()->switchTab(NoteListPanel::recentTab);
    NoteListView *list = nullptr;
    // The list is looked up anew on each try, and the assignment is kept for the code below; the
    // extra parentheses mark it as intended.
    QTRY_VERIFY((list = NoteListProbe::shownList(page)) && NoteListProbe::rowRect(page, 1));
    // A line is drawn in pieces, one per font: the ellipsis may be a piece of its own.
    const QString painted = PaintedTexts::of(list->viewport()).join(QString());
    const qsizetype start = painted.indexOf(QStringLiteral("600000"));
    // The search begins at the code so that an ellipsis painted earlier, in another text, is not
    // taken for this tag's. If the code was not painted at all, both positions are -1, and the
    // check below fails before sliced could get a bad range.
    const qsizetype ellipsis = start < 0 ? -1 : painted.indexOf(QChar(0x2026), start);
    QVERIFY2(ellipsis > start, qPrintable(painted));
    const QString shown = painted.sliced(start, ellipsis - start);
    // The painted part must be a true start of the tag and shorter than it, otherwise nothing was
    // cut and the test would prove nothing.
    QVERIFY2(key.startsWith(shown) && shown.size() < key.size(), qPrintable(shown));
    QCOMPARE(WholeCharacters::endOf(key, WholeCharacters::count(shown)), shown.size());
}

// Choosing a note changes the selection in place: the list stays where it was scrolled, and the stock
// groups the user opened or closed stay so.
void NoteFindingTest::aChoiceKeepsTheListsPlaceAndTheGroupsChosen()
{
    // Thirty-six older notes, enough to make the list scroll. They share one stock, which makes
    // its group the largest in the stock tab.
    for (int id = 5; id <= 40; ++id)
        m_notes.append(noteJson(id, QStringLiteral("旧笔记%1").arg(id), "2025-12-01", QJsonValue::Null,
                                {"300750 宁德时代"}));
    EnlightenmentDiaryPage *page = openPage();
    page->listPanel()->switchTab(NoteListPanel::recentTab);
    NoteListView *list = NoteListProbe::shownList(page);
    QVERIFY(list);
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    // Asking for the last row's place is also what brings it into view: nothing else scrolls the
    // list before its position is read as above zero.
    QVERIFY(NoteListProbe::rowRect(page, 40));
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    QVERIFY(NoteListProbe::clickNote(page, 40));
    QCOMPARE(page->selectedId(), std::optional<qint64>(40));
    // What the choice left for the event loop (the list's new layout) has run.
    QCoreApplication::processEvents();
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);

    page->listPanel()->switchTab(NoteListPanel::stockTab);
    const QString moutai = QStringLiteral("600519 贵州茅台");
    // Groups stand by the number of notes: 36, then 3, then 1.
    QCOMPARE(NoteListProbe::titles(page, {NoteListProbe::Kind::StockHeader}),
             (QStringList{"宁德时代", "贵州茅台", "平安银行"}));
    QVERIFY(NoteListProbe::clickGroup(page, moutai));
    // 杂记 carries no stock but 600519, so its absence shows that this group is closed.
    QVERIFY(!NoteListProbe::titles(page).contains("杂记"));
    // Note 1 can still be clicked while that group is closed because it is listed under 平安银行 too.
    QVERIFY(NoteListProbe::clickNote(page, 1));
    QCOMPARE(page->selectedId(), std::optional<qint64>(1));
    QVERIFY(!NoteListProbe::titles(page).contains("杂记"));
    QVERIFY(NoteListProbe::clickGroup(page, moutai));
    QVERIFY(NoteListProbe::titles(page).contains("杂记"));
}

void NoteFindingTest::foldersAreMadeTrimmedAndBlankNamesSendNothing()
{
    // The answer is just the new id, and the folder is stored without an icon, which leads to the
    // default icon expected at the end.
    server().setHandler("POST", addDirectoryPath, [this](const RecordedRequest &request) {
        m_directories.append(QJsonObject{{"id", 3}, {"name", request.jsonBody().toObject().value("name")}});
        return FakeReply::envelope(3);
    });
    EnlightenmentDiaryPage *page = openPage();
    page->addDirectory();
    QTRY_VERIFY(visibleDialog());
    visibleDialog()->findChild<QLineEdit *>()->setText("   ");
    // Confirming a name of spaces closes the dialog like any other answer, yet nothing is sent;
    // the request count is checked once the cancelled attempt has been made too.
    answer("确定");
    QTRY_VERIFY(!visibleDialog());
    page->addDirectory();
    QTRY_VERIFY(visibleDialog());
    visibleDialog()->findChild<QLineEdit *>()->setText("短线");
    answer("取消");
    QTRY_VERIFY(!visibleDialog());
    QVERIFY(server().requestsTo("POST", addDirectoryPath).isEmpty());
    page->addDirectory();
    QTRY_VERIFY(visibleDialog());
    // The spaces are removed before sending, as the request body checked below shows, so the
    // server receives just "短线".
    visibleDialog()->findChild<QLineEdit *>()->setText("  短线  ");
    answer("确定");
    QTRY_COMPARE(page->directories().size(), 3);
    QCOMPARE(server().requestsTo("POST", addDirectoryPath).size(), 1);
    QCOMPARE(server().requestsTo("POST", addDirectoryPath).first().jsonBody().toObject(),
             (QJsonObject{{"name", "短线"}}));
    QCOMPARE(page->directories().last().icon, QStringLiteral("📁"));
}

void NoteFindingTest::deletingTheFilteredFolderResetsTheFilter()
{
    server().setPrefixHandler("POST", deleteDirectoryPrefix, [this](const RecordedRequest &request) {
        const qint64 id = request.path.mid(deleteDirectoryPrefix.size()).toLongLong();
        for (qsizetype i = 0; i < m_directories.size(); ++i) {
            // Stepping back after a removal keeps the loop from skipping the element that moved
            // into the freed place.
            if (m_directories.at(i).toObject().value("id").toInteger() == id)
                m_directories.removeAt(i--);
        }
        return FakeReply::envelope(QJsonValue::Null);
    });
    EnlightenmentDiaryPage *page = openPage();
    page->selectDir(1);
    page->deleteDirectory(2);
    QTRY_VERIFY(visibleDialog());
    answer("取消");
    QTRY_VERIFY(!visibleDialog());
    // Nothing may be sent before the question is confirmed, so a cancelled deletion leaves no
    // request.
    QVERIFY(server().requestsTo("POST", deleteDirectoryPrefix + "2").isEmpty());
    page->deleteDirectory(2);
    QTRY_VERIFY(visibleDialog());
    answer("确定");
    QTRY_COMPARE(page->directories().size(), 1);
    // Deleting another folder leaves the filter on folder 1. Only the deletion of the filtered
    // folder itself clears it.
    QCOMPARE(page->selectedDirId(), std::optional<qint64>(1));
    page->deleteDirectory(1);
    QTRY_VERIFY(visibleDialog());
    answer("确定");
    QTRY_COMPARE(page->directories().size(), 0);
    QCOMPARE(page->selectedDirId(), std::nullopt);

    // An answer set for this exact path takes the place of the prefix handler. The failure is told
    // by the envelope's code and message, and that message must reach the notice shown to the
    // user.
    server().setReply("POST", deleteDirectoryPrefix + "5", FakeReply::envelope(QJsonValue::Null, 500, "不存在"));
    page->deleteDirectory(5);
    QTRY_VERIFY(visibleDialog());
    answer("确定");
    QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("删除目录失败: Exception: 删除目录失败: 不存在")));
}

// Returns at once, without waiting for the window or for any reply, so that a test can still see
// the loading state. Replies must therefore be registered before this call. The picker is a child
// of m_host, and 7 is the account sent along with its searches.
StockPickerDialog *NoteFindingTest::openPicker(const QStringList &excluded)
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 700);
    m_host->show();
    auto *picker = new StockPickerDialog(ApiService(), 7, excluded, m_host.get());
    picker->show();
    return picker;
}

// The rows of the picker's shown list: a list shown in the picker shows on a later turn of the event loop
// (read it through QTRY_*).
QStringList NoteFindingTest::pickerRows(StockPickerDialog *picker) const
{
    // Each row becomes its name line, with "✓" added when it is ticked and "×" when it cannot be
    // changed. A stock the note already has thus reads "宁德时代（已添加）✓×".
    QStringList rows;
    for (const NoteListRow &row : NoteListProbe::rows(picker, {NoteListProbe::Kind::StockPick}))
        rows.append(row.caption + (row.selected ? "✓" : "") + (row.disabled ? "×" : ""));
    return rows;
}

// A click in the middle of the stock's row, as on its tick.
void NoteFindingTest::tick(StockPickerDialog *picker, const QString &code)
{
    // Rows are found by their code and clicked by their key. As in answer, a failure returns to
    // the test without stopping it.
    for (const NoteListRow &row : NoteListProbe::rows(picker, {NoteListProbe::Kind::StockPick})) {
        if (row.title == code) {
            QVERIFY(NoteListProbe::clickRow(picker, std::nullopt, row.key));
            return;
        }
    }
    QFAIL(qPrintable("no row " + code));
}

// Holdings of all accounts (one holds nothing), the first code wins; ticks survive searches and come
// back in tick order.
void NoteFindingTest::pickerMergesHoldingsAndKeepsTicksAcrossSearches()
{
    server().setReply("GET", accountsPath, FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", "x"}},
                                                                          QJsonObject{{"id", 2}}, QJsonObject{{"id", 3}}}));
    server().setHandler("POST", positionsPath, [](const RecordedRequest &request) {
        // Account 1 sends its code with spaces around it, which are trimmed, and a holding with an
        // empty name, which is not listed. Account 2 repeats 600519 under another name and loses
        // to account 1, so two rows remain.
        const QString account = request.queryValue("accountId");
        if (account == "1")
            return FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", " 600519 "}, {"stockName", "贵州茅台"}},
                                                  QJsonObject{{"stockCode", "000001"}, {"stockName", ""}}});
        if (account == "3")
            return FakeReply::envelope(QJsonArray{});
        return FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "600519"}, {"stockName", "茅台"}},
                                              QJsonObject{{"stockCode", "300750"}, {"stockName", "宁德时代"}}});
    });
    server().setHandler("GET", searchPath, [](const RecordedRequest &request) {
        if (request.queryValue("stockStr") == "银行")
            return FakeReply::envelope(QJsonArray{hit(1, "000001", "平安银行"), hit(2, "600036", "招商银行")});
        return FakeReply::envelope(QJsonArray{});
    });
    StockPickerDialog *picker = openPicker({"300750 宁德时代"});
    QTRY_VERIFY(!picker->isLoadingHoldings());
    QTRY_COMPARE(pickerRows(picker), (QStringList{"贵州茅台", "宁德时代（已添加）✓×"}));
    // An already added stock looks ticked but is not part of the selection: clicking it changes
    // nothing, and the add button stays disabled.
    QVERIFY(NoteListProbe::clickRow(picker, std::nullopt, "300750 宁德时代"));
    QCOMPARE(picker->selectedKeys(), QStringList());
    auto *add = picker->findChild<QPushButton *>("addStocksButton");
    QVERIFY(!add->isEnabled());
    tick(picker, "600519");
    // Right after a single character is typed, the holdings are still listed.
    picker->searchField()->setText("银");
    QCOMPARE(picker->listedKeys(), (QStringList{"600519 贵州茅台", "300750 宁德时代"}));
    picker->searchField()->setText("银行");
    QTRY_COMPARE(picker->listedKeys(), (QStringList{"000001 平安银行", "600036 招商银行"}));
    QCOMPARE(server().requestsTo("GET", searchPath).first().queryValue("accountId"), QStringLiteral("7"));
    tick(picker, "600036");
    // The count covers ticks in both lists, although 600519 is not among the search results now
    // shown.
    QCOMPARE(add->text(), QStringLiteral("添加(2)"));
    picker->searchField()->setText("无此股");
    QTRY_VERIFY(!picker->isSearching());
    QCOMPARE(picker->listedKeys(), QStringList());
    QCOMPARE(NoteListProbe::titles(picker, {NoteListProbe::Kind::Hint}), QStringList{"无匹配结果"});
    QVariant answered;
    // The result is taken while finished is being emitted, when the picker surely still exists.
    connect(picker, &QDialog::finished, this, [&] { answered = picker->popResult(); });
    add->click();
    // 600519 was ticked before 600036, and neither was in the last list shown.
    QTRY_COMPARE(answered.toStringList(), (QStringList{"600519 贵州茅台", "600036 招商银行"}));
}

namespace {

// The name lines of the picker's shown stocks, as its list paints them.
QStringList pickCaptions(QWidget *picker)
{
    // Leaves out the marks that pickerRows adds, so a name can be compared as the exact text it
    // came as.
    QStringList captions;
    for (const NoteListRow &row : NoteListProbe::rows(picker, {NoteListProbe::Kind::StockPick}))
        captions.append(row.caption);
    return captions;
}

} // namespace

// Names of held and found stocks come from the server: drawn as they are, never as markup.
void NoteFindingTest::pickerShowsNamesAsTheyAre()
{
    server().setReply("GET", accountsPath, FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}}));
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "600519"}, {"stockName", "<b>茅台</b>"}}}));
    server().setReply("GET", searchPath, FakeReply::envelope(QJsonArray{hit(1, "000001", "<i>平安银行</i>")}));
    StockPickerDialog *picker = openPicker({});
    QTRY_VERIFY(!picker->isLoadingHoldings());
    // The list's rows are painted with their text as it is; no label beside them takes it for markup.
    QVERIFY(pickCaptions(picker).contains(QStringLiteral("<b>茅台</b>")));
    // An empty list means that no widget in the picker drew this text as markup.
    QCOMPARE(ShownWidgets::markupDrawn(picker, "<b>茅台</b>"), QStringList());

    picker->searchField()->setText("平安");

    QTRY_COMPARE(picker->listedKeys(), QStringList{"000001 <i>平安银行</i>"});
    QVERIFY(pickCaptions(picker).contains(QStringLiteral("<i>平安银行</i>")));
    QCOMPARE(ShownWidgets::markupDrawn(picker, "<i>平安银行</i>"), QStringList());
}

void NoteFindingTest::pickerAppliesOnlyTheReplyForTheCurrentText()
{
    // With no accounts there are no holdings to read, so the search replies alone decide what is
    // listed.
    server().setReply("GET", accountsPath, FakeReply::envelope(QJsonArray{}));
    server().setHandler("GET", searchPath, [](const RecordedRequest &request) {
        if (request.queryValue("stockStr") == "茅台")
            return FakeReply::envelope(QJsonArray{hit(1, "600519", "贵州茅台")}).heldBack();
        return FakeReply::envelope(QJsonArray{hit(2, "000858", "五粮液")});
    });
    StockPickerDialog *picker = openPicker({});
    QTRY_VERIFY(!picker->isLoadingHoldings());
    // Set up before the first search so that it sees both replies being let go.
    const DeferredReplyReleases releases;
    picker->searchField()->setText("茅台");
    picker->searchField()->setText("五粮");
    QTRY_COMPARE(picker->listedKeys(), QStringList{"000858 五粮液"});
    // The answer to the older text comes last, and is taken without being shown.
    QTRY_COMPARE(server().heldCount(), 1);
    server().releaseHeld();
    // Waits until the client has finished with both replies. Without this the comparison below
    // could pass before the late answer had even arrived.
    QTRY_COMPARE(releases.paths().count(searchPath), 2);
    QCOMPARE(picker->listedKeys(), QStringList{"000858 五粮液"});
    QVERIFY(!picker->isSearching());
}

void NoteFindingTest::pickerTurnsASpinnerUntilTheHoldingsAreIn_data()
{
    QTest::addColumn<FakeReply>("accounts");
    QTest::addColumn<LoadStateView::State>("shown");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QStringList>("rows");
    // The one account's holdings come from the positions reply that the test sets for all rows;
    // the other rows never get to list any.
    QTest::newRow("held") << FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}}) << LoadStateView::State::Content
                          << QStringList() << QStringList{"贵州茅台"};
    QTest::newRow("no account") << FakeReply::envelope(QJsonArray{}) << LoadStateView::State::Content
                                << QStringList{"暂无持仓"} << QStringList();
    // Accounts the server would not give are no accounts without holdings: never "暂无持仓".
    QTest::newRow("accounts failed") << FakeReply::raw(500) << LoadStateView::State::Error << QStringList()
                                     << QStringList();
    // A reply that cannot be read is no answer: it is never told as "暂无持仓".
    QTest::newRow("accounts unreadable") << FakeReply::raw(200, "<html>busy</html>", "text/html")
                                         << LoadStateView::State::Error << QStringList() << QStringList();
}

void NoteFindingTest::pickerTurnsASpinnerUntilTheHoldingsAreIn()
{
    QFETCH(FakeReply, accounts);
    QFETCH(LoadStateView::State, shown);
    QFETCH(QStringList, hints);
    QFETCH(QStringList, rows);
    server().setReply("GET", accountsPath, accounts);
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "600519"}, {"stockName", "贵州茅台"}}}));
    StockPickerDialog *picker = openPicker({});
    auto *list = picker->findChild<LoadStateView *>("pickerList");
    QVERIFY(list);
    // openPicker does not wait, so no reply can have been handled yet and the spinner must already
    // be showing.
    QCOMPARE(list->state(), LoadStateView::State::Loading);

    QTRY_VERIFY(!picker->isLoadingHoldings());
    QCOMPARE(list->state(), shown);
    QTRY_COMPARE(pickerRows(picker), rows);
    // Hints are rows of the list, so they are compared only where the list is shown and not the
    // error.
    if (shown == LoadStateView::State::Content)
        QCOMPARE(NoteListProbe::titles(picker, {NoteListProbe::Kind::Hint}), hints);
}

void NoteFindingTest::pickerSaysWhenTheHoldingsFailAndRetries_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("shown");
    // Two further ways to fail besides a plain status: a page of HTML under status 200, which is
    // no JSON, and a readable envelope whose own code is 500. The expected texts differ: the first
    // has a general message, the second repeats the server's words, and a bare status shows its
    // number.
    const FakeReply unreadable = FakeReply::raw(200, "<html>busy</html>", "text/html");
    const FakeReply busy = FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
    QTest::newRow("positions unreadable") << "POST" << positionsPath << unreadable
                                          << QStringLiteral("加载失败: 服务器返回异常");
    QTest::newRow("positions refused with a status") << "POST" << positionsPath << FakeReply::raw(500)
                                                     << QStringLiteral("加载失败: Exception: 获取持仓失败: 500");
    QTest::newRow("positions refused with a code") << "POST" << positionsPath << busy
                                                   << QStringLiteral("加载失败: Exception: 获取持仓失败: 服务繁忙");
    QTest::newRow("accounts refused with a status") << "GET" << accountsPath << FakeReply::raw(500)
                                                    << QStringLiteral("加载失败: Exception: 获取账户列表失败: 500");
    QTest::newRow("accounts refused with a code") << "GET" << accountsPath << busy
                                                  << QStringLiteral("加载失败: Exception: 获取账户列表失败: 服务繁忙");
}

// Held stocks that could not be read, or that the server would not give: the list says why, and "重试"
// reads them again.
void NoteFindingTest::pickerSaysWhenTheHoldingsFailAndRetries()
{
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    QFETCH(QString, shown);
    server().setReply("GET", accountsPath, FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}}));
    server().setReply("POST", positionsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "600519"}, {"stockName", "贵州茅台"}}}));
    // A queued reply is used up by one request, ahead of the lasting one for the same path. The
    // first read therefore fails and the retry meets the good replies set above.
    server().enqueueReply(method, path, reply);
    StockPickerDialog *picker = openPicker({});
    auto *list = picker->findChild<LoadStateView *>("pickerList");
    QTRY_COMPARE(list->state(), LoadStateView::State::Error);
    QCOMPARE(list->errorMessage(), shown);

    auto *retry = list->findChild<QPushButton *>("retryButton");
    QVERIFY(retry && retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(list->state(), LoadStateView::State::Content);
    QTRY_COMPARE(pickerRows(picker), QStringList{"贵州茅台"});
}

// The first account's holdings are listed when the second's fail; "重试" reads both again and lists every
// code once, those listed before first.
void NoteFindingTest::aRetryAfterSomeAccountsWereReadListsEachCodeOnce()
{
    server().setReply("GET", accountsPath,
                      FakeReply::envelope(QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}));
    // Tells the first request for account 2 from the one the retry makes.
    int secondAsked = 0;
    server().setHandler("POST", positionsPath, [&secondAsked](const RecordedRequest &request) {
        if (request.queryValue("accountId") == "1")
            return FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "600519"}, {"stockName", "贵州茅台"}},
                                                  QJsonObject{{"stockCode", "000001"}, {"stockName", "平安银行"}}});
        // The failure is held back so that the rows of account 1 can be seen before the error
        // replaces them.
        if (++secondAsked == 1)
            return FakeReply::raw(500).heldBack();
        return FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "300750"}, {"stockName", "宁德时代"}},
                                              QJsonObject{{"stockCode", "600519"}, {"stockName", "茅台2"}}});
    });
    StockPickerDialog *picker = openPicker({});
    QTRY_COMPARE(pickerRows(picker), (QStringList{"贵州茅台", "平安银行"}));
    QTRY_COMPARE(server().heldCount(), 1);
    server().releaseHeld();
    auto *list = picker->findChild<LoadStateView *>("pickerList");
    QTRY_COMPARE(list->state(), LoadStateView::State::Error);

    QTest::mouseClick(list->findChild<QPushButton *>("retryButton"), Qt::LeftButton);
    QTRY_VERIFY(!picker->isLoadingHoldings());
    QCOMPARE(list->state(), LoadStateView::State::Content);
    // The retry keeps the earlier order and puts 300750 behind it. 600519 comes again from account
    // 2 as "茅台2" but keeps its first name and place.
    QCOMPARE(picker->listedKeys(), (QStringList{"600519 贵州茅台", "000001 平安银行", "300750 宁德时代"}));
    QTRY_COMPARE(pickerRows(picker), (QStringList{"贵州茅台", "平安银行", "宁德时代"}));
}

// Hundreds of accounts, each holding a stock of its own and one they share: the accounts are read a few
// at a time, the list shows the holdings of the accounts read so far before the last is asked for, and
// ends with every code once, under the name of the first account that holds it.
void NoteFindingTest::pickerReadsManyAccountsAFewAtATimeAsTheListFills()
{
    constexpr int accounts = 300;
    QJsonArray listed;
    for (int id = 1; id <= accounts; ++id)
        listed.append(QJsonObject{{"id", id}});
    server().setReply("GET", accountsPath, FakeReply::envelope(listed));
    // Declared ahead of the handler that captures it by reference. The handler uses it only for
    // the last account, by which time openPicker has returned and set it.
    StockPickerDialog *picker = nullptr;
    // What the picker showed when the last account was asked for.
    QStringList rowsBeforeLast;
    bool loadingBeforeLast = false;
    QString captionBeforeLast;
    server().setHandler("POST", positionsPath, [&](const RecordedRequest &request) {
        const int id = request.queryValue("accountId").toInt();
        // Looks at the picker from within the server's handler, at the moment the last account is
        // asked for. This needs the handler to run in the thread of the widgets.
        if (id == accounts) {
            rowsBeforeLast = pickerRows(picker);
            loadingBeforeLast = picker->isLoadingHoldings();
            captionBeforeLast = picker->findChild<QLabel *>("listCaption")->text();
            return FakeReply::envelope(QJsonArray{QJsonObject{{"stockCode", "300750"}, {"stockName", "宁德时代"}}});
        }
        // Account 2, for example, holds 100002 as "股票2" and the shared 600519 as "茅台2", of which
        // only the first adds a row.
        return FakeReply::envelope(
            QJsonArray{QJsonObject{{"stockCode", QString::number(100000 + id)}, {"stockName", QStringLiteral("股票%1").arg(id)}},
                       QJsonObject{{"stockCode", "600519"}, {"stockName", QStringLiteral("茅台%1").arg(id)}}});
    });
    // Created before the picker so that the count of simultaneous requests includes the very first
    // ones.
    RepliesInFlight inFlight(NetworkManagers::journal(), positionsPath, server());
    picker = openPicker({});

    // Three hundred accounts read a few at a time may need longer than the five seconds a QTRY
    // check waits by default.
    QTRY_VERIFY_WITH_TIMEOUT(!picker->isLoadingHoldings(), 60000);
    QVERIFY(loadingBeforeLast);
    QVERIFY(rowsBeforeLast.size() > 2);
    QCOMPARE(rowsBeforeLast.mid(0, 3), (QStringList{"股票1", "茅台1", "股票2"}));
    QVERIFY2(captionBeforeLast.startsWith(QStringLiteral("我的持仓（已读取 ")), qPrintable(captionBeforeLast));
    QStringList expected{QStringLiteral("100001 股票1"), QStringLiteral("600519 茅台1")};
    // Stops before the last account, which holds a different stock. Two keys from account 1, 298
    // from accounts 2 to 299 and the last one make 301.
    for (int id = 2; id < accounts; ++id)
        expected.append(QStringLiteral("%1 股票%2").arg(100000 + id).arg(id));
    expected.append(QStringLiteral("300750 宁德时代"));
    QCOMPARE(picker->listedKeys(), expected);
    QTRY_COMPARE(pickerRows(picker).size(), expected.size());
    QCOMPARE(picker->findChild<QLabel *>("listCaption")->text(), QStringLiteral("我的持仓"));
    // Exactly one request per account: none is skipped and none is read twice.
    QCOMPARE(server().requestsTo("POST", positionsPath).size(), accounts);
    QVERIFY2(inFlight.most() <= StockPickerDialog::maxInFlight, qPrintable(QString::number(inFlight.most())));
    // More than one at a time as well, because reading the accounts one after another would also
    // respect the limit.
    QVERIFY2(inFlight.most() > 1, qPrintable(QString::number(inFlight.most())));
}

// Given the accounts' holdings held by the server, the first few asked, when the user closes the picker,
// then the client aborts each read under way and asks for no other account.
void NoteFindingTest::closingThePickerStopsTheAccountsReads()
{
    // Must be greater than maxInFlight, or there would be no account left that could wrongly be
    // asked for after closing.
    constexpr int accounts = 10;
    QJsonArray listed;
    for (int id = 1; id <= accounts; ++id)
        listed.append(QJsonObject{{"id", id}});
    server().setReply("GET", accountsPath, FakeReply::envelope(listed));
    server().setReply("POST", positionsPath, FakeReply::envelope(QJsonArray{}).heldBack());
    // Created before the picker so that it sees all the requests the picker makes.
    const ClientReplies replies;
    StockPickerDialog *picker = openPicker({});
    QTRY_VERIFY2(server().heldCount() == StockPickerDialog::maxInFlight, "the first accounts' reads reached the server");

    QTest::keyClick(picker, Qt::Key_Escape);
    QVERIFY(!picker->isVisible());

    QTRY_VERIFY2(replies.abortedTo("POST", positionsPath) == StockPickerDialog::maxInFlight,
                 "the client aborted every read under way");
    // Letting the held answers go and running the posted work gives a picker that still went on
    // the chance to ask for more; only then does an unchanged request count mean anything.
    server().releaseHeld();
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("POST", positionsPath), StockPickerDialog::maxInFlight);
    // Deleting the picker takes it off its parent's list of children, so cleanup does not delete
    // it a second time.
    delete picker;
}

// The moc output is included below because the class with Q_OBJECT is declared in a .cpp file, and
// the included name must match this file's name.
VORNIC_TEST_MAIN(NoteFindingTest)
#include "tst_note_finding.moc"
