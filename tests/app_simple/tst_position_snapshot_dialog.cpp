/*
 * Drives the position snapshot dialog, with the password and recognition dialogs it opens, as a
 * user would, and checks both what is shown and what a scripted server receives. Before each test
 * init() scripts the replies of an account without a saved snapshot; a test replaces those it is
 * about before it calls open(), which starts the dialog and keeps it in a member while the
 * dialog's result lands in another. Widgets are found by object name and looked up again when
 * needed, as rows come and go. Results that arrive through the event loop are waited for with the
 * QTRY macros. That a request was not made is checked after queued work has run, often with a
 * count taken on the client's side.
 */
#include "shared/theme/app_theme.h"
#include "app_simple/widgets/holdings_recognize_dialog.h"
#include "app_simple/widgets/position_snapshot_dialog.h"
#include "app_simple/widgets/snapshot_password_dialog.h"
#include "app_simple/widgets/snapshot_rows.h"
#include "shared/widgets/left_out_note.h"
#include "import_dialog_rig.h"
#include "support/after_first_shown.h"
#include "support/all_work_done.h"
#include "support/client_replies.h"
#include "support/double_click.h"
#include "support/large_pictures.h"
#include "support/non_regular_files.h"
#include "support/open_dialogs.h"
#include "support/painted_texts.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/test_pictures.h"
#include "support/test_main.h"
#include "support/window_turns.h"

#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

// The same path serves for reading and for saving a snapshot. Replies and recorded requests are
// kept per method and path, so "GET" and "POST" on it are scripted and counted apart.
const QString kSnapshot = QStringLiteral("/account/snapshot");
const QString kQuotes = QStringLiteral("/dashboard/quotes");
const QString kSearch = QStringLiteral("/stock/base/search");
const QString kVerify = QStringLiteral("/account/verifyPassword");
const QString kRecognize = QStringLiteral("/stock/trade/ai/recognize-position");

// A hit with the fields a row's search needs. Dropping one can make the hit unusable: without
// marketType it is left out of the suggestions, which
// searchingNeedsThreeCharactersAndLeavesOutBrokenHits() relies on.
QJsonObject hit(const QString &code, const QString &name)
{
    return QJsonObject{{"id", 1},           {"stockCode", code},   {"stockName", name},
                       {"stockNameCn", name}, {"stockSymbol", code}, {"marketType", 1}};
}

// Quantity and cost are JSON values rather than numbers, so a test can hand in a fraction or a
// string such as "1e1". The keys are also those of a saved position, which lets tests compare
// these objects directly with the body a save sends.
QJsonObject position(const QString &code, const QString &name, const QJsonValue &quantity,
                     const QJsonValue &cost)
{
    return QJsonObject{{"stockCode", code}, {"stockName", name}, {"holdQuantity", quantity}, {"averageCost", cost}};
}

// `count` positions of 100 shares at 10, codes from 600000 on.
QJsonArray manyPositions(int count)
{
    // Index 1 gives code "600001" with the name "股票1", so a position's place can be read from its
    // code.
    QJsonArray positions;
    for (int i = 0; i < count; ++i)
        positions.append(position(QStringLiteral("%1").arg(600000 + i), QStringLiteral("股票%1").arg(i), 100, 10));
    return positions;
}

// The credit flag and the account type change together: type 3 with credit, 1 without. The account
// id 12 comes back in the tests as the query value "12".
PositionSnapshotDialog::Inputs inputs(bool credit = false)
{
    PositionSnapshotDialog::Inputs given;
    given.accountId = 12;
    given.accountName = QStringLiteral("华泰两融");
    given.isCredit = credit;
    given.accountType = credit ? 3 : 1;
    return given;
}

} // namespace

class TestPositionSnapshotDialog : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() and cleanup() by name around each test and each of its data rows. A slot
    // ending in _data supplies the rows for the slot of the same name without that ending, so the
    // two must be renamed together.
    void init();
    void cleanup();

    void anEarlierSnapshotFillsTheFormAndItsQuotesTheFigures();
    void aLongAccountNameIsCutBeforeItsBadge();
    void headerAndHintFollowTheKindOfAccount_data();
    void headerAndHintFollowTheKindOfAccount();
    void refusedInputKeepsWhatWasEnteredAndSendsNothing_data();
    void refusedInputKeepsWhatWasEnteredAndSendsNothing();
    void aFirstSnapshotIsSavedWithoutPasswordAndShowsTheResult();
    void aMarginAccountSendsItsDebtAndSeesItsNetAsset();
    void searchingNeedsThreeCharactersAndLeavesOutBrokenHits();
    void aRowsFailedSearchSaysWhyAndRetries();
    void textTypedWithoutAChoiceIsNotKept();
    void overwritingNeedsThePassword_data();
    void overwritingNeedsThePassword();
    void anUnreadSnapshotCountsAsOneThatExists();
    void aFailedSaveKeepsTheRowsForAnotherTry();
    void closingGivesWhetherItSaved();
    void closingTheDialogStopsItsReads_data();
    void closingTheDialogStopsItsReads();
    void recognisedRowsAreAddedAndTheEmptyTotalFilled();
    void anEarlierSnapshotsFiguresAreFilledAsTheirFieldsKeepThem_data();
    void anEarlierSnapshotsFiguresAreFilledAsTheirFieldsKeepThem();
    void aRecognisedShareCountThatIsNotWholeShowsForTheUserToMend_data();
    void aRecognisedShareCountThatIsNotWholeShowsForTheUserToMend();
    void aRecognitionAddsAtMostTwoHundredRows();
    void aSnapshotOfThousandsShowsTheFirstRowsAndSavesEveryPosition_data();
    void aSnapshotOfThousandsShowsTheFirstRowsAndSavesEveryPosition();
    void theRowsOfALargeSnapshotFillABatchPerTurnInOrder();
    void aSaveWhileTheRowsStillComeSendsEveryPositionOnce();
    void aLargeSaveIsCheckedWhileTheWindowTurns();
    void recognitionRefusesWhatItCannotSend_data();
    void recognitionRefusesWhatItCannotSend();
    void aPipeOrADeviceNamedLikeAPictureIsNeverRead_data();
    void aPipeOrADeviceNamedLikeAPictureIsNeverRead();
    void aPictureOfManyMegapixels_data();
    void aPictureOfManyMegapixels();
    void aLargePictureIsReadWhileTheWindowTurns();
    void closingWhileThePictureIsReadSendsNothing_data();
    void closingWhileThePictureIsReadSendsNothing();
    void aSecondRecognitionAsksWhetherToReplaceOrAdd_data();
    void aSecondRecognitionAsksWhetherToReplaceOrAdd();
    void aRecognitionIntoBlankRowsAsksNothing();
    void recognitionFailuresOfferARetry_data();
    void recognitionFailuresOfferARetry();
    void aPickedPictureIsSentWithTheTypeOfItsName();
    void cancellingARecognitionEndsItsRequest_data();
    void cancellingARecognitionEndsItsRequest();
    void aDoubleClickOnRetryDoesNotCancelTheRecognition_data();
    void aDoubleClickOnRetryDoesNotCancelTheRecognition();

private:
    // The default ApiService does for nearly all tests; one passes its own to shorten the
    // recognition's time limit.
    PositionSnapshotDialog *open(PositionSnapshotDialog::Inputs given, ApiService api = ApiService());
    QList<QWidget *> rows() const;
    // Gives nullptr when the dialog has no such field, which is how a test sees that an ordinary
    // account has no debt field.
    QLineEdit *field(const QString &name) const { return m_dialog->findChild<QLineEdit *>(name); }
    QLineEdit *rowField(int row, const QString &name) const;
    void chooseStock(int row, const QString &typed, const QString &label);
    // For a small form the checks are done by the time the click returns, so tests read error()
    // straight after this. For a large form they run on a worker, and the outcome has to be waited
    // for.
    void save() { ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("保存快照"))); }
    QString error() const { return ImportDialogRig::shown(m_dialog, QStringLiteral("snapshotError")); }
    QString card(const QString &name) const { return ImportDialogRig::shown(m_dialog, name); }
    QString leftOutNote() const { return ImportDialogRig::shown(m_dialog, QStringLiteral("leftOutNote")); }
    QStringList resultRows() const;
    SnapshotPasswordDialog *passwordDialog() const;
    HoldingsRecognizeDialog *recognizeDialog() const;
    HoldingsRecognizeDialog *openRecognition();
    // Drops a picture on a recognition dialog opened for it.
    HoldingsRecognizeDialog *recognise(const QString &picture);
    // The reading phase is told by the exact text on the dialog. Changing that wording makes the
    // tests that wait for this phase time out.
    bool readingHoldings() const
    {
        return ImportDialogRig::shown(recognizeDialog(), "busyText") == QStringLiteral("正在读取图片…");
    }
    // The account's saved snapshot, as the server gives it.
    void serveSnapshot(const QJsonArray &positions)
    {
        // The total asset is filled in so that a later save is not refused for lack of one. The
        // positions go out as given, which lets a test compare them with what is saved.
        m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot),
                                FakeReply::envelope(QJsonObject{{"totalAsset", 900000000}, {"positions", positions}}));
    }

    ImportDialogRig m_rig;
    // A QPointer turns null once the dialog is destroyed, so a test that closes its dialog leaves
    // no dangling pointer for cleanup().
    QPointer<PositionSnapshotDialog> m_dialog;
    // Empty while the dialog's task has not ended. That keeps "still open" apart from "closed
    // without saving", which is false.
    std::optional<bool> m_saved;
};

// The defaults describe an account with nothing saved: the snapshot's data is null, so a first
// save asks for no password. The quotes are empty, which makes market values fall back to the
// cost. The search gives the same two hits whatever is typed, so a test may search with any text
// of three characters or more.
void TestPositionSnapshotDialog::init()
{
    QVERIFY(m_rig.start());
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot), FakeReply::envelope(QJsonValue()));
    m_rig.server().setReply("GET", ImportDialogRig::api(kQuotes), FakeReply::envelope(QJsonObject{}));
    m_rig.server().setReply("GET", ImportDialogRig::api(kSearch),
                            FakeReply::envelope(QJsonArray{hit("600519", "贵州茅台"), hit("600036", "招商银行")}));
    m_rig.server().setReply("POST", ImportDialogRig::api(kVerify), FakeReply::envelope(true));
    m_rig.server().setReply("POST", ImportDialogRig::api(kSnapshot),
                            FakeReply::envelope(QJsonObject{{"totalMarketValue", 2400.0}, {"availableFund", 47600.5}}));
    // QTest uses one object for all rows, so the result of the row before would otherwise still be
    // here.
    m_saved.reset();
}

// The dialog goes first, while the window that is its parent and the server it talks to are still
// up. If it is already gone the pointer is null, and deleting null does nothing.
void TestPositionSnapshotDialog::cleanup()
{
    delete m_dialog;
    m_rig.stop();
}

PositionSnapshotDialog *TestPositionSnapshotDialog::open(PositionSnapshotDialog::Inputs given, ApiService api)
{
    // The task is not waited for, as it ends only when the dialog closes. QCoro tasks start at
    // once, so the dialog is already there for the search below, and its result reaches m_saved
    // later through the event loop.
    PositionSnapshotDialog::run(std::move(api), std::move(given), m_rig.window.get()).then([this](bool saved) {
        m_saved = saved;
    });
    // A dialog closed earlier in the same test may still be a child of the window, so the visible
    // one is taken. With none visible the result is null.
    m_dialog = nullptr;
    for (auto *dialog : m_rig.window->findChildren<PositionSnapshotDialog *>()) {
        if (dialog->isVisible())
            m_dialog = dialog;
    }
    return m_dialog;
}

// findChildren gives the rows in the order of the object tree, which need not be the order on
// screen, so they are sorted by their y within the parent. Hidden rows are left out, such as one
// that is removed but not yet deleted.
QList<QWidget *> TestPositionSnapshotDialog::rows() const
{
    QList<QWidget *> shown;
    for (QWidget *row : m_dialog->findChildren<QWidget *>(QStringLiteral("snapshotRow"))) {
        if (row->isVisible())
            shown.append(row);
    }
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    return shown;
}

// Rows count from 0 here, while the dialog's messages count from 1. The rows are looked up on
// every call, so the result is right after rows were added or removed; past the last row it is
// nullptr.
QLineEdit *TestPositionSnapshotDialog::rowField(int row, const QString &name) const
{
    const QList<QWidget *> all = rows();
    return row < all.size() ? all.at(row)->findChild<QLineEdit *>(name) : nullptr;
}

// Picks a stock as a user does: type, wait for the suggestion, click it, then wait until the box
// shows its label. That last wait matters, because a row whose text was typed but not chosen is
// refused on saving.
void TestPositionSnapshotDialog::chooseStock(int row, const QString &typed, const QString &label)
{
    ImportDialogRig::type(rowField(row, QStringLiteral("stockSearchEdit")), typed);
    QTRY_VERIFY(ImportDialogRig::suggestionLabels().contains(label));
    QAbstractItemView *popup = ImportDialogRig::visibleSuggestions();
    // The place in the list of labels is taken as the row in the popup's model. With the default
    // hits, "招商银行 (600036)" is index 1.
    const int index = int(ImportDialogRig::suggestionLabels().indexOf(label));
    const QModelIndex item = popup->model()->index(index, 0);
    // An item view takes its mouse events on the viewport, and visualRect() is in the viewport's
    // coordinates, so the click must be sent there and not to the popup itself.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(item).center());
    QTRY_COMPARE(rowField(row, QStringLiteral("stockSearchEdit"))->text(), label);
}

// Joins a caption and its value into one string, such as "总市值=¥ 2400.00", from top to bottom. One
// comparison then covers the texts, their order and the number of rows.
QStringList TestPositionSnapshotDialog::resultRows() const
{
    QStringList texts;
    QList<QWidget *> found = m_dialog->findChildren<QWidget *>(QStringLiteral("resultRow"));
    std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    for (QWidget *row : found) {
        texts.append(row->findChild<QLabel *>(QStringLiteral("resultCaption"))->text() + u'='
                     + row->findChild<QLabel *>(QStringLiteral("resultValue"))->text());
    }
    return texts;
}

// A null result doubles as the check that no password was asked for, so only a dialog on screen
// counts, not one closed and awaiting deletion.
SnapshotPasswordDialog *TestPositionSnapshotDialog::passwordDialog() const
{
    for (auto *dialog : m_rig.window->findChildren<SnapshotPasswordDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    for (auto *dialog : m_dialog->findChildren<SnapshotPasswordDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Null once the recognition has finished or was cancelled; tests wait for that to know the dialog
// has closed.
HoldingsRecognizeDialog *TestPositionSnapshotDialog::recognizeDialog() const
{
    for (auto *dialog : m_dialog->findChildren<HoldingsRecognizeDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

HoldingsRecognizeDialog *TestPositionSnapshotDialog::openRecognition()
{
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("上传持仓截图")));
    HoldingsRecognizeDialog *dialog = nullptr;
    // The lambda keeps the dialog it finds as it tests for it, so the wait and the lookup are one
    // step. On a timeout the caller gets nullptr and must verify it: QVERIFY returns without a
    // value and cannot be used in a function that gives one.
    const auto opened = [&] { return (dialog = recognizeDialog()) != nullptr; };
    if (!QTest::qWaitFor(opened, TestWait::limitMs))
        return nullptr;
    return dialog;
}

// Returns right after the drop, while the picture is still being read or sent. The dialog closes
// by itself when the recognition succeeds, so callers should not lean on the pointer after that.
HoldingsRecognizeDialog *TestPositionSnapshotDialog::recognise(const QString &picture)
{
    HoldingsRecognizeDialog *dialog = openRecognition();
    if (dialog)
        ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {picture});
    return dialog;
}

void TestPositionSnapshotDialog::anEarlierSnapshotFillsTheFormAndItsQuotesTheFigures()
{
    // The second position has a code and nothing else. Its row shows the bare code and an empty
    // quantity, and it must add nothing to the figures.
    m_rig.server().setReply(
        "GET", ImportDialogRig::api(kSnapshot),
        FakeReply::envelope(QJsonObject{{"totalAsset", 150000},
                                        {"totalDebt", 2000.5},
                                        {"positions", QJsonArray{position("600519", "贵州茅台", 100, 1500.5),
                                                                 QJsonObject{{"stockCode", "000001"}}}}}));
    m_rig.server().setReply("GET", ImportDialogRig::api(kQuotes),
                            FakeReply::envelope(QJsonObject{{"600519", 1700}, {"000001", QJsonValue()}}));
    open(inputs());

    QTRY_COMPARE(rows().size(), 2);
    QCOMPARE(field("totalAssetField")->text(), QStringLiteral("150000"));
    QCOMPARE(rowField(0, "stockSearchEdit")->text(), QStringLiteral("贵州茅台 (600519)"));
    QCOMPARE(rowField(0, "quantityField")->text(), QStringLiteral("100"));
    QCOMPARE(rowField(0, "costField")->text(), QStringLiteral("1500.5"));
    QCOMPARE(rowField(1, "stockSearchEdit")->text(), QStringLiteral("000001"));
    QCOMPARE(rowField(1, "quantityField")->text(), QString());
    // Each row's delete button draws its cross in red
    auto *remove = rows().at(0)->findChild<QPushButton *>("removeRowButton");
    // A widget's style is applied when it is polished; without this the palette could still hold
    // the colours it had before.
    remove->ensurePolished();
    QCOMPARE(remove->palette().color(QPalette::ButtonText), AppTheme::errorRed());
    // 100 shares at the quote 1700 make 170000; less their cost of 100 × 1500.5 = 150050 that
    // leaves a profit of 19950. The stock whose quote is null has no quantity either and changes
    // neither figure.
    QTRY_COMPARE(card("marketValueCard"), QStringLiteral("¥ 170000.00"));
    QCOMPARE(card("floatingProfitCard"), QStringLiteral("¥ 19950.00"));
    QCOMPARE(m_rig.requestsTo("GET", kSnapshot).first().queryValue("accountId"), QStringLiteral("12"));
    // One request carries both codes, joined by a comma in the order of the rows.
    QCOMPARE(m_rig.requestsTo("GET", kQuotes).first().queryValue("codes"), QStringLiteral("600519,000001"));

    // Typing follows in the cards at once; a loss reads in the loss colour
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("1800"));
    // The cost is now 100 × 1800 = 180000 against a value of 170000, hence -10000. No wait is
    // needed, since the quote is already known.
    QCOMPARE(card("floatingProfitCard"), QStringLiteral("¥ -10000.00"));
    QVERIFY(m_dialog->findChild<QLabel *>("floatingProfitCard")->styleSheet().contains(AppTheme::css(AppTheme::fall())));
}

// An empty change stands for a save of the form as it was loaded; the expected body is then the
// served list itself.
void TestPositionSnapshotDialog::aSnapshotOfThousandsShowsTheFirstRowsAndSavesEveryPosition_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("unchanged") << QString();
    QTest::newRow("a shown row edited") << QStringLiteral("edit");
    QTest::newRow("a shown row removed") << QStringLiteral("remove");
}

// A saved snapshot of thousands of positions (tens of thousands held the window for minutes): rows for
// the first ones, a line counting the others, cards over all of them, and a save that sends every
// position as it came but for the user's change. A removed row makes room for the first kept one.
void TestPositionSnapshotDialog::aSnapshotOfThousandsShowsTheFirstRowsAndSavesEveryPosition()
{
    QFETCH(QString, change);
    constexpr int count = 3000;
    const int shownRows = int(LeftOutNote::maxItems);
    QJsonArray positions;
    double cost = 0;
    for (int i = 0; i < count; ++i) {
        // Quantity and cost differ in each position, so a sum over the wrong set of positions
        // would not match. Costs end in a quarter, which a double holds exactly, so the order of
        // adding cannot shift the total.
        positions.append(position(QStringLiteral("%1").arg(600000 + i), QStringLiteral("股票%1").arg(i), 100 + i,
                                  i + 0.25));
        cost += (100 + i) * (i + 0.25);
    }
    serveSnapshot(positions);
    open(inputs());

    QTRY_COMPARE(rows().size(), shownRows);
    QCOMPARE(rowField(shownRows - 1, "stockSearchEdit")->text(),
             QStringLiteral("股票%1 (%2)").arg(shownRows - 1).arg(600000 + shownRows - 1));
    QCOMPARE(leftOutNote(), QStringLiteral("另有 %1 只股票未显示，保存时原样保留").arg(count - shownRows));
    // The quotes are empty, so the market value equals the cost, here over all 3000 positions and
    // not just over those with a row.
    QCOMPARE(card("marketValueCard"), SnapshotRows::money(cost));

    QJsonArray sent = positions;
    if (change == QStringLiteral("edit")) {
        // Position 1 had 101 shares at 1.25. The card must lose 126.25 and gain 7 × 1.25 = 8.75,
        // and in the expected body just this entry changes.
        ImportDialogRig::type(rowField(1, "quantityField"), QStringLiteral("7"));
        sent[1] = position("600001", "股票1", 7, 1.25);
        QCOMPARE(card("marketValueCard"), SnapshotRows::money(cost - 101 * 1.25 + 7 * 1.25));
    } else if (change == QStringLiteral("remove")) {
        ImportDialogRig::click(rows().at(1)->findChild<QPushButton *>("removeRowButton"));
        // One position fewer is kept without a row, because the first of them moves up into the
        // last place on screen. Rows count from 0, so its number is shownRows and its place is
        // shownRows - 1.
        QTRY_COMPARE(leftOutNote(), QStringLiteral("另有 %1 只股票未显示，保存时原样保留").arg(count - shownRows - 1));
        QTRY_COMPARE(rowField(shownRows - 1, "stockSearchEdit")->text(),
                     QStringLiteral("股票%1 (%2)").arg(shownRows).arg(600000 + shownRows));
        QCOMPARE(card("marketValueCard"), SnapshotRows::money(cost - 101 * 1.25));
        sent.removeAt(1);
    }
    save();
    // The account already has a snapshot, so saving over it asks for the password before anything
    // is sent.
    QTRY_VERIFY(passwordDialog());
    ImportDialogRig::type(passwordDialog()->findChild<QLineEdit *>("passwordField"), QStringLiteral("secret"));
    QTest::keyClick(passwordDialog()->findChild<QLineEdit *>("passwordField"), Qt::Key_Return);
    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    // Compares the whole array: order, keys and values. Positions that never had a row are thereby
    // checked like the others.
    QCOMPARE(m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject().value("positions").toArray(), sent);
}

// The rows of a large saved snapshot are made a batch per turn (all of them at once held the window): the
// first show while the others are still to come, the cards and the line of kept positions count every
// position from the start, and the rows come in the positions' order to the last there is room for.
void TestPositionSnapshotDialog::theRowsOfALargeSnapshotFillABatchPerTurnInOrder()
{
    // Five positions more than there is room for, so the line of kept positions must say 5 from
    // the first look to the last.
    const int shownRows = int(PositionSnapshotDialog::maxRows);
    const int count = shownRows + 5;
    QJsonArray positions;
    double cost = 0;
    for (int i = 0; i < count; ++i) {
        positions.append(position(QStringLiteral("%1").arg(600000 + i), QStringLiteral("股票%1").arg(i), 100, i + 1));
        cost += 100 * (i + 1);
    }
    serveSnapshot(positions);
    // -1 marks that the look never took place, which 0 rows could not tell.
    qsizetype rowsWhileFilling = -1;
    QString cardWhileFilling;
    QString noteWhileFilling;
    // Set up before open(), as it must be watching when the first row shows. The lambda takes its
    // readings at that moment, and they are compared later, outside it.
    AfterFirstShown filling(QStringLiteral("snapshotRow"), [&] {
        rowsWhileFilling = rows().size();
        cardWhileFilling = card("marketValueCard");
        noteWhileFilling = leftOutNote();
    });
    open(inputs());

    QTRY_VERIFY(filling.looked());
    // More than none and fewer than all: the rows were caught halfway, which could not happen if
    // they were made in one go.
    QVERIFY2(rowsWhileFilling > 0 && rowsWhileFilling < shownRows, qPrintable(QString::number(rowsWhileFilling)));
    QCOMPARE(cardWhileFilling, SnapshotRows::money(cost));
    QCOMPARE(noteWhileFilling, QStringLiteral("另有 5 只股票未显示，保存时原样保留"));
    QTRY_COMPARE(rows().size(), shownRows);
    // rows() sorts by place on screen, so this checks the order the user sees and not the order in
    // which the rows were made.
    for (int i = 0; i < shownRows; ++i)
        QCOMPARE(rowField(i, "stockSearchEdit")->text(), QStringLiteral("股票%1 (%2)").arg(i).arg(600000 + i));
    QCOMPARE(leftOutNote(), QStringLiteral("另有 5 只股票未显示，保存时原样保留"));
    QCOMPARE(card("marketValueCard"), SnapshotRows::money(cost));
}

// A save pressed while the rows of a large snapshot still come makes none of the rows left: it sends every
// position once, the one the user changed on its row as changed.
void TestPositionSnapshotDialog::aSaveWhileTheRowsStillComeSendsEveryPositionOnce()
{
    const int count = 3000;
    const QJsonArray positions = manyPositions(count);
    serveSnapshot(positions);
    qsizetype rowsAtSave = -1;
    qsizetype rowsAfterSave = -1;
    // The edit and the press happen inside one look, with rows still to come. Counting again right
    // after the press shows whether the save itself made more rows.
    AfterFirstShown pressed(QStringLiteral("snapshotRow"), [&] {
        // In the order they were made, laid out or not.
        const QList<QWidget *> made = m_dialog->findChildren<QWidget *>(QStringLiteral("snapshotRow"));
        rowsAtSave = made.size();
        // The second row made belongs to position 1, so the edit must turn up at index 1 of the
        // saved list.
        ImportDialogRig::type(made.at(1)->findChild<QLineEdit *>(QStringLiteral("quantityField")), QStringLiteral("7"));
        save();
        rowsAfterSave = m_dialog->findChildren<QWidget *>(QStringLiteral("snapshotRow")).size();
    });
    open(inputs());

    QTRY_VERIFY(pressed.looked());
    QVERIFY2(rowsAtSave > 1 && rowsAtSave < PositionSnapshotDialog::maxRows, qPrintable(QString::number(rowsAtSave)));
    // Equal counts show that the save took the remaining positions from the loaded data instead of
    // making their rows first.
    QCOMPARE(rowsAfterSave, rowsAtSave);
    QTRY_VERIFY(passwordDialog());
    ImportDialogRig::type(passwordDialog()->findChild<QLineEdit *>("passwordField"), QStringLiteral("secret"));
    QTest::keyClick(passwordDialog()->findChild<QLineEdit *>("passwordField"), Qt::Key_Return);
    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    QJsonArray sent = positions;
    // The quantity is the edited 7, while the cost stays at the 10 that manyPositions() gave it.
    sent[1] = position("600001", "股票1", 7, 10);
    QCOMPARE(m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject().value("positions").toArray(), sent);
}

// Checking ten thousand rows and making the body of their save held the window's thread: a worker does it for
// a large form, so the press of 保存快照 returns at once and the save asks for the password later. Checked on
// the window's thread, the password is asked before the press has returned.
void TestPositionSnapshotDialog::aLargeSaveIsCheckedWhileTheWindowTurns()
{
    const int count = 10000;
    const QJsonArray positions = manyPositions(count);
    serveSnapshot(positions);
    open(inputs());
    // Waits until the rows are all there, so the press below tests the checking of a full form and
    // not a save during filling.
    QTRY_COMPARE(rows().size(), PositionSnapshotDialog::maxRows);
    save();
    // The press has returned with no event handled since: a check on a worker has not answered yet.
    QVERIFY2(!passwordDialog(), "the rows were checked before the press returned");

    QTRY_VERIFY2(passwordDialog(), "the checked save did not ask for the password");
    ImportDialogRig::type(passwordDialog()->findChild<QLineEdit *>("passwordField"), QStringLiteral("secret"));
    QTest::keyClick(passwordDialog()->findChild<QLineEdit *>("passwordField"), Qt::Key_Return);
    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    QCOMPARE(m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject().value("positions").toArray(), positions);
}

// hintStart holds just the beginning of the hint and is compared with startsWith(), so the rest of
// its wording may change without touching these rows.
void TestPositionSnapshotDialog::headerAndHintFollowTheKindOfAccount_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<QString>("hintStart");
    QTest::newRow("ordinary") << false << "普通账户" << "请打开券商App，填写当前总资产和每只股票";
    QTest::newRow("margin") << true << "信用账户" << "请打开券商App，填写当前总资产、总负债";
}

void TestPositionSnapshotDialog::headerAndHintFollowTheKindOfAccount()
{
    QFETCH(bool, credit);
    QFETCH(QString, badge);
    QFETCH(QString, hintStart);
    open(inputs(credit));

    QCOMPARE(ImportDialogRig::shown(m_dialog, "accountName"), QStringLiteral("账户：华泰两融"));
    QCOMPARE(ImportDialogRig::shown(m_dialog, "accountBadge"), badge);
    QVERIFY(ImportDialogRig::shown(m_dialog, "snapshotHint").startsWith(hintStart));
    // The debt field and the debt card exist exactly when the account is a credit one; for an
    // ordinary account they are absent rather than blank.
    QCOMPARE(field("totalDebtField") != nullptr, credit);
    QCOMPARE(!card("debtCard").isNull(), credit);
    // The account has no saved positions, so the text that stands in for an empty list must be
    // shown.
    QVERIFY(!ImportDialogRig::shown(m_dialog, "noRowsText").isEmpty());
}

// An account named by 200 characters: its line keeps the dialog's width, the badge after the name on screen,
// the name cut with "…" and whole in the tooltip the pointer raises over it.
void TestPositionSnapshotDialog::aLongAccountNameIsCutBeforeItsBadge()
{
    // Two characters repeated 100 times make 200, far wider than the dialog. The label puts "账户："
    // in front, so the expected line is built the same way.
    PositionSnapshotDialog::Inputs given = inputs();
    given.accountName = QStringLiteral("华泰").repeated(100);
    const QString line = QStringLiteral("账户：") + given.accountName;
    open(given);
    QVERIFY(m_dialog);
    auto *name = m_dialog->findChild<QLabel *>(QStringLiteral("accountName"));
    auto *badge = m_dialog->findChild<QLabel *>(QStringLiteral("accountBadge"));
    QVERIFY(name && badge);

    // Waited for because the layout settles only after the dialog is shown.
    QTRY_VERIFY2(ShownWidgets::wholeShown(badge), "the badge is cut off or out of the dialog");
    QVERIFY(ShownWidgets::wholeShown(name));
    const QString painted = PaintedTexts::of(name).join(QString());
    // U+2026 is the "…" of a cut text. With that one character taken off, the rest must be the
    // beginning of the full line, so a name cut in the middle or at its front would fail.
    QVERIFY2(painted.endsWith(QChar(0x2026)) && line.startsWith(painted.chopped(1)),
             qPrintable(painted));
    QCOMPARE(ShownWidgets::toolTipOver(name), line);
}

void TestPositionSnapshotDialog::refusedInputKeepsWhatWasEnteredAndSendsNothing_data()
{
    QTest::addColumn<bool>("credit");
    QTest::addColumn<QJsonArray>("positions");
    QTest::addColumn<int>("blankRows");
    QTest::addColumn<QString>("asset");
    QTest::addColumn<QString>("debt");
    QTest::addColumn<QString>("message");

    // A position with nothing wrong in it, so a row that uses it is refused for its total or its
    // debt alone.
    const QJsonArray one{position("600519", "贵州茅台", 100, 12.5)};
    QTest::newRow("no total asset") << false << one << 0 << "" << "" << "请填写总资产";
    QTest::newRow("total asset not a number") << false << one << 0 << "abc" << "" << "请填写总资产";
    QTest::newRow("total asset zero") << false << one << 0 << "0" << "" << "请填写总资产";
    QTest::newRow("total asset with an exponent") << false << one << 0 << "1e5" << "" << "请填写总资产";
    QTest::newRow("total asset finer than a thousandth")
        << false << one << 0 << "1000.0001" << "" << "总资产最多保留三位小数";
    QTest::newRow("debt with an exponent") << true << one << 0 << "1000" << "1e2" << "信用账户请填写总负债";
    // The cost is a JSON string so that its spelling reaches the field. As a JSON number, 1e1
    // would simply be 10 and be accepted.
    QTest::newRow("cost with an exponent")
        << false << QJsonArray{position("600519", "贵州茅台", 100, "1e1")} << 0 << "1000" << ""
        << "第1行的成本价须为数字";
    // For a credit account an empty debt and a debt of 0 are refused with the same message; the
    // ordinary rows above leave the debt empty and are not refused for it.
    QTest::newRow("margin without debt") << true << one << 0 << "1000" << "" << "信用账户请填写总负债";
    QTest::newRow("margin debt zero") << true << one << 0 << "1000" << "0" << "信用账户请填写总负债";
    QTest::newRow("no rows") << false << QJsonArray{} << 0 << "1000" << ""
                             << "请至少添加一条持仓记录（股票代码、数量、成本价）";
    QTest::newRow("only blank rows") << false << QJsonArray{} << 2 << "1000" << ""
                                     << "请至少添加一条持仓记录（股票代码、数量、成本价）";
    QTest::newRow("quantity zero") << false << QJsonArray{position("600519", "贵州茅台", 0, 12.5)} << 0 << "1000"
                                   << "" << "第1行的持仓数量须为大于0的整数";
    QTest::newRow("quantity with a fraction")
        << false << QJsonArray{position("600519", "贵州茅台", 1.5, 12.5)} << 0 << "1000" << ""
        << "第1行的持仓数量须为大于0的整数";
    // The first position is complete and the second lacks its cost, so the message must name row
    // 2: rows count from 1 for the user.
    QTest::newRow("cost missing") << false
                                  << QJsonArray{position("600519", "贵州茅台", 100, 12.5),
                                                QJsonObject{{"stockCode", "600036"}, {"holdQuantity", 200}}}
                                  << 0 << "1000" << "" << "第2行的成本价须为数字";
    QTest::newRow("recognised name without code")
        << false << QJsonArray{position("", "腾讯控股", 100, 300)} << 0 << "1000" << ""
        << "请为第1行选择股票";
    // Given as text again, since the digits should reach the field as they stand. The number is
    // well formed, so this tests the range and not the syntax.
    QTest::newRow("cost beyond the journal's range")
        << false << QJsonArray{position("600519", "贵州茅台", 100, "100000000000000000000")} << 0 << "1000"
        << ""
        << "第1行的成本价超出可记录的范围，请检查输入";
    QTest::newRow("total asset beyond the journal's range")
        << false << one << 0 << "99999999999999999999" << "" << "总资产超出可记录的范围，请检查输入";
    QTest::newRow("debt beyond the journal's range")
        << true << one << 0 << "1000" << "99999999999999999999" << "总负债超出可记录的范围，请检查输入";
}

// Validation comes before the password, so a snapshot found on opening serves to fill the rows.
void TestPositionSnapshotDialog::refusedInputKeepsWhatWasEnteredAndSendsNothing()
{
    QFETCH(bool, credit);
    QFETCH(QJsonArray, positions);
    QFETCH(int, blankRows);
    QFETCH(QString, asset);
    QFETCH(QString, debt);
    QFETCH(QString, message);
    // The snapshot has no total asset, so that field holds only what the test types into it.
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot),
                            FakeReply::envelope(QJsonObject{{"positions", positions}}));
    open(inputs(credit));
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    // The loaded rows must be there before anything is typed or added, or the row count below
    // would not be settled.
    QTRY_COMPARE(rows().size(), int(positions.size()));
    for (int i = 0; i < blankRows; ++i)
        ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    ImportDialogRig::type(field("totalAssetField"), asset);
    if (credit)
        ImportDialogRig::type(field("totalDebtField"), debt);
    // Made after loading, so its counts cover what the save starts. They are taken at the client,
    // where a request shows even if it has not reached the server yet.
    const ClientReplies replies;

    save();

    QCOMPARE(error(), message);
    QCOMPARE(field("totalAssetField")->text(), asset);
    QCOMPARE(rows().size(), int(positions.size()) + blankRows);
    QVERIFY(!passwordDialog());
    // Runs work that is still queued, so a request the save had merely posted would have been made
    // by now and the zero counts below mean something.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kSnapshot)), 0);
    QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kVerify)), 0);

    // Adding a row clears the message
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    QCOMPARE(error(), QString());
}

// The quotes give 12 for a stock bought at 10.5, which tells the market value from the cost: 200 ×
// 12 = 2400 against 2100.
void TestPositionSnapshotDialog::aFirstSnapshotIsSavedWithoutPasswordAndShowsTheResult()
{
    m_rig.server().setReply("GET", ImportDialogRig::api(kQuotes),
                            FakeReply::envelope(QJsonObject{{"600519", 12}}));
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    chooseStock(0, QStringLiteral("600"), QStringLiteral("贵州茅台 (600519)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("200"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("10.5"));
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("50000"));
    // The quote has to arrive before the save, because the body carries the market value worked
    // out from it.
    QTRY_COMPARE(card("marketValueCard"), QStringLiteral("¥ 2400.00"));

    save();

    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    const RecordedRequest sent = m_rig.requestsTo("POST", kSnapshot).first();
    QCOMPARE(sent.queryValue("accountId"), QStringLiteral("12"));
    // Compared byte by byte, because parsing would lose the order of the keys and the difference
    // between 50000.0 and 50000. An ordinary account sends its debt as null, and the number of
    // shares goes out as an integer.
    QCOMPARE(sent.body, QByteArray(R"({"totalAsset":50000.0,"totalDebt":null,"totalMarketValue":2400.0,)"
                                   R"("positions":[{"stockCode":"600519","stockName":"贵州茅台",)"
                                   R"("holdQuantity":200,"averageCost":10.5}]})"));
    QVERIFY(m_rig.requestsTo("POST", kVerify).isEmpty());
    QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("持仓快照保存成功"));
    // The figures come from the server's reply and are not worked out again: 50000 less 2400 would
    // be 47600.00, while the reply says 47600.5.
    QCOMPARE(resultRows(), (QStringList{"总市值=¥ 2400.00", "可用资金=¥ 47600.50"}));
    QCOMPARE(ImportDialogRig::shown(m_dialog, "resultNote"),
             QStringLiteral("交割单导入已解锁，可导入交割单反推历史持仓数据"));

    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("完成")));
    QTRY_COMPARE(m_saved, std::optional<bool>(true));
}

void TestPositionSnapshotDialog::aMarginAccountSendsItsDebtAndSeesItsNetAsset()
{
    // This reply has a total cost and no market value, and the result still shows 1250 as "总市值".
    m_rig.server().setReply("POST", ImportDialogRig::api(kSnapshot),
                            FakeReply::envelope(QJsonObject{{"totalCost", 1250.0},
                                                            {"availableFund", 98750},
                                                            {"totalDebt", 50000},
                                                            {"netAsset", 50000}}));
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot),
                            FakeReply::envelope(QJsonValue()));
    open(inputs(true));
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    // Three characters are the least that starts a search.
    chooseStock(0, QStringLiteral("招商银"), QStringLiteral("招商银行 (600036)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("100"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("12.5"));
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("100000"));
    // A debt that is no number is no debt of 0
    ImportDialogRig::type(field("totalDebtField"), QStringLiteral("5e4"));
    // An unreadable debt gives "--", not "¥ 0.00" and not the 50000 that "5e4" would mean as a
    // number.
    QCOMPARE(card("debtCard"), QStringLiteral("--"));
    ImportDialogRig::type(field("totalDebtField"), QStringLiteral("50000"));
    QCOMPARE(card("debtCard"), QStringLiteral("¥ 50000.00"));

    save();

    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    const QJsonObject body = m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject();
    QCOMPARE(body.value("totalDebt").toDouble(), 50000.0);
    // No quote is known, so the value sent is the cost: 100 × 12.5 = 1250.
    QCOMPARE(body.value("totalMarketValue").toDouble(), 1250.0);
    QTRY_COMPARE(resultRows(), (QStringList{"总市值=¥ 1250.00", "可用资金=¥ 98750.00", "总负债=¥ 50000.00",
                                            "净资产=¥ 50000.00"}));
}

void TestPositionSnapshotDialog::searchingNeedsThreeCharactersAndLeavesOutBrokenHits()
{
    // The broken hit comes first in the answer. If it were kept, it would be both the first
    // suggestion and the one that Enter takes.
    QJsonObject broken = hit("000002", "万科A");
    broken.remove("marketType");
    m_rig.server().setReply("GET", ImportDialogRig::api(kSearch),
                            FakeReply::envelope(QJsonArray{broken, hit("000001", "平安银行")}));
    open(inputs());
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    QLineEdit *stock = rowField(0, "stockSearchEdit");
    const ClientReplies replies;

    ImportDialogRig::type(stock, QStringLiteral("00"));
    // Lets a search that was merely queued go out before the count is read.
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("GET", ImportDialogRig::api(kSearch)), 0);

    // Adds one character to the "00" already there, which makes the three that start a search; the
    // request must carry "000".
    QTest::keyClicks(stock, QStringLiteral("0"));
    QTRY_COMPARE(ImportDialogRig::suggestionLabels(), QStringList{QStringLiteral("平安银行 (000001)")});
    QCOMPARE(m_rig.requestsTo("GET", kSearch).first().queryValue("stockStr"), QStringLiteral("000"));
    QCOMPARE(m_rig.requestsTo("GET", kSearch).first().queryValue("accountId"), QStringLiteral("12"));

    // Enter takes the first hit
    QTest::keyClick(ImportDialogRig::visibleSuggestions(), Qt::Key_Return);
    QTRY_COMPARE(stock->text(), QStringLiteral("平安银行 (000001)"));
    // Choosing a stock asks for its quote at once, and for that code only.
    QTRY_COMPARE(m_rig.requestsTo("GET", kQuotes).size(), 1);
    QCOMPARE(m_rig.requestsTo("GET", kQuotes).first().queryValue("codes"), QStringLiteral("000001"));
}

// A row's search that fails says why under its box, not as one without a match, with the row's other
// fields still level with the box; 重试 searches the same text again.
void TestPositionSnapshotDialog::aRowsFailedSearchSaysWhyAndRetries()
{
    // Queued replies are used up one by one, in order. The first search fails and the repeated one
    // gets the hit.
    m_rig.server().enqueueReply("GET", ImportDialogRig::api(kSearch),
                                FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
    m_rig.server().enqueueReply("GET", ImportDialogRig::api(kSearch),
                                FakeReply::envelope(QJsonArray{hit("000001", "平安银行")}));
    open(inputs());
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    QLineEdit *stock = rowField(0, "stockSearchEdit");
    ImportDialogRig::type(stock, QStringLiteral("000"));

    QWidget *failed = nullptr;
    // The failure's widget is made only when the search fails, so the condition looks it up on
    // each try and keeps what it finds.
    QTRY_VERIFY((failed = rows().first()->findChild<QWidget *>("stockSearchFailure")) && failed->isVisible());
    QCOMPARE(failed->findChild<QLabel *>("errorMessage")->text(),
             QStringLiteral("搜索失败: Exception: 搜索股票失败: 服务繁忙"));
    QCOMPARE(stock->text(), QStringLiteral("000"));
    QVERIFY(!ImportDialogRig::visibleSuggestions());
    // Both fields are mapped to the dialog's coordinates, since their own positions are relative
    // to different parents. Equal values mean that the message below the box did not push the
    // other field out of line.
    QCOMPARE(rowField(0, "quantityField")->mapTo(m_dialog, QPoint()).y(), stock->mapTo(m_dialog, QPoint()).y());
    ImportDialogRig::click(failed->findChild<QPushButton *>("retryButton"));

    QTRY_COMPARE(ImportDialogRig::suggestionLabels(), QStringList{QStringLiteral("平安银行 (000001)")});
    QTRY_VERIFY(!rows().first()->findChild<QWidget *>("stockSearchFailure"));
    const QList<RecordedRequest> asked = m_rig.requestsTo("GET", kSearch);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.last().queryValue("stockStr"), QStringLiteral("000"));
}

// The box keeps a stock only if it was chosen from the suggestions. Going on to another field
// empties it, so a save cannot take the typed text for a stock.
void TestPositionSnapshotDialog::textTypedWithoutAChoiceIsNotKept()
{
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    ImportDialogRig::type(rowField(0, "stockSearchEdit"), QStringLiteral("600"));
    // Suggestions are on screen at this point, so the box is emptied because none was chosen and
    // not because the search found nothing.
    QTRY_VERIFY(!ImportDialogRig::suggestionLabels().isEmpty());

    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("100"));

    QCOMPARE(rowField(0, "stockSearchEdit")->text(), QString());
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("9"));
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("1000"));
    save();
    QCOMPARE(error(), QStringLiteral("请为第1行选择股票"));
}

// fieldError is what shows in the password dialog; an accepted password leaves it empty. The
// "empty" row is made of spaces, which count as no password. A refusal shows the server's message
// if it has one and "密码错误" if not, while an HTTP failure shows its status.
void TestPositionSnapshotDialog::overwritingNeedsThePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("fieldError");
    QTest::addColumn<bool>("saved");

    QTest::newRow("accepted") << "secret1" << FakeReply::envelope(true) << "" << true;
    QTest::newRow("empty") << "   " << FakeReply::envelope(true) << "请输入密码" << false;
    QTest::newRow("refused with a message")
        << "wrong" << FakeReply::envelope(QJsonValue(), 400, QStringLiteral("登录密码不正确")) << "登录密码不正确"
        << false;
    QTest::newRow("refused without a message")
        << "wrong" << FakeReply::raw(200, R"({"code":400})", "application/json") << "密码错误" << false;
    QTest::newRow("failed") << "secret1" << FakeReply::raw(502) << "验证失败: 502" << false;
}

void TestPositionSnapshotDialog::overwritingNeedsThePassword()
{
    QFETCH(QString, password);
    QFETCH(FakeReply, reply);
    QFETCH(QString, fieldError);
    QFETCH(bool, saved);
    m_rig.server().setReply("POST", ImportDialogRig::api(kVerify), reply);
    // An earlier snapshot without positions still asks for the password
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot),
                            FakeReply::envelope(QJsonObject{{"totalAsset", 8000}}));
    open(inputs());
    // The 8000 in the field shows that the earlier snapshot was read, so the save below knows
    // there is something to overwrite.
    QTRY_COMPARE(field("totalAssetField")->text(), QStringLiteral("8000"));
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    chooseStock(0, QStringLiteral("600"), QStringLiteral("贵州茅台 (600519)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("100"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("10"));

    save();
    QTRY_VERIFY(passwordDialog());
    // An accepted password closes and may delete this dialog, so it is held by a pointer that
    // turns null.
    QPointer<SnapshotPasswordDialog> dialog = passwordDialog();
    QVERIFY(dialog->findChild<QLineEdit *>("passwordField")->echoMode() == QLineEdit::Password);
    ImportDialogRig::type(dialog->findChild<QLineEdit *>("passwordField"), password);
    QTest::keyClick(dialog->findChild<QLineEdit *>("passwordField"), Qt::Key_Return);

    if (saved) {
        QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
        // The body is compared whole: the password and nothing else is sent for checking.
        QCOMPARE(m_rig.requestsTo("POST", kVerify).first().jsonBody().toObject(),
                 (QJsonObject{{"password", password}}));
        QTRY_VERIFY(!passwordDialog());
        QTRY_COMPARE(ImportDialogRig::shown(m_dialog, "resultTitle"), QStringLiteral("持仓快照保存成功"));
        return;
    }
    QTRY_COMPARE(ImportDialogRig::shown(dialog, "passwordError"), fieldError);
    // A blank password is refused in the dialog without asking the server; the other refused ones
    // were checked there exactly once.
    QCOMPARE(m_rig.requestsTo("POST", kVerify).size(), password.trimmed().isEmpty() ? 0 : 1);
    QVERIFY(passwordDialog());
    // The button must be usable again after a refusal, so that the user can try another password.
    QVERIFY(ImportDialogRig::button(dialog, QStringLiteral("确认"))->isEnabled());

    // "取消" leaves the password dialog only; nothing is saved
    ImportDialogRig::click(ImportDialogRig::button(dialog, QStringLiteral("取消")));
    QTRY_VERIFY(!passwordDialog());
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_rig.requestsTo("POST", kSnapshot).isEmpty());
}

// Whether a snapshot exists is unknown until the load succeeded: until then a save asks for the
// password, and a failed load says so and can be repeated.
void TestPositionSnapshotDialog::anUnreadSnapshotCountsAsOneThatExists()
{
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot), FakeReply::raw(500));
    open(inputs());
    // The notice appears when loading has failed, and its button is what repeats the read further
    // down.
    QTRY_VERIFY(m_dialog->findChild<QWidget *>("snapshotLoadNotice")->isVisible());
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("9000"));
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    chooseStock(0, QStringLiteral("600"), QStringLiteral("贵州茅台 (600519)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("100"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("10"));

    save();
    QTRY_VERIFY(passwordDialog());
    ImportDialogRig::click(ImportDialogRig::button(passwordDialog(), QStringLiteral("取消")));
    QTRY_VERIFY(!passwordDialog());

    // Read again: the rows found are added, and what the user typed stays
    m_rig.server().setReply(
        "GET", ImportDialogRig::api(kSnapshot),
        FakeReply::envelope(QJsonObject{{"totalAsset", 1}, {"positions", QJsonArray{position("000001", "平安银行", 5, 9)}}}));
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("重试")));
    QTRY_COMPARE(rows().size(), 2);
    QVERIFY(!m_dialog->findChild<QWidget *>("snapshotLoadNotice")->isVisible());
    QCOMPARE(field("totalAssetField")->text(), QStringLiteral("9000"));
    QVERIFY(m_rig.requestsTo("POST", kSnapshot).isEmpty());
}

// The two queued replies answer the first two saves: a refusal in the envelope, then an HTTP
// failure. The third falls back to the success that init() scripted. No password is asked, as the
// account has no snapshot yet.
void TestPositionSnapshotDialog::aFailedSaveKeepsTheRowsForAnotherTry()
{
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kSnapshot),
                                FakeReply::envelope(QJsonValue(), 500, QStringLiteral("持仓代码不存在")));
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kSnapshot), FakeReply::raw(503));
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    chooseStock(0, QStringLiteral("600"), QStringLiteral("贵州茅台 (600519)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("100"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("10"));
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("5000"));

    save();
    QTRY_COMPARE(error(), QStringLiteral("持仓代码不存在"));
    QCOMPARE(rows().size(), 1);
    QCOMPARE(rowField(0, "quantityField")->text(), QStringLiteral("100"));

    save();
    // A refusal shows the server's own words, but a failed request has none, so the message names
    // the action and the HTTP status.
    QTRY_COMPARE(error(), QStringLiteral("保存快照失败: 503"));
    save();
    QTRY_VERIFY(!ImportDialogRig::shown(m_dialog, "resultTitle").isEmpty());
    QCOMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 3);
}

void TestPositionSnapshotDialog::closingGivesWhetherItSaved()
{
    open(inputs());
    // Closed once its saved snapshot was asked: a read still to be sent would stop with the dialog.
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(m_dialog->findChild<QPushButton *>("closeButton"));
    QTRY_COMPARE(m_saved, std::optional<bool>(false));

    // Emptied, or the false of the first dialog would still be there and the second result could
    // not be told from it.
    m_saved.reset();
    open(inputs());
    // Requests are counted over the whole test, so the second dialog's read is number 2.
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 2);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    chooseStock(0, QStringLiteral("600"), QStringLiteral("贵州茅台 (600519)"));
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("1"));
    ImportDialogRig::type(rowField(0, "costField"), QStringLiteral("1"));
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("1"));
    save();
    QTRY_VERIFY(!ImportDialogRig::shown(m_dialog, "resultTitle").isEmpty());
    // Once a save has gone through, the close button reports true just as "完成" does.
    ImportDialogRig::click(m_dialog->findChild<QPushButton *>("closeButton"));
    QTRY_COMPARE(m_saved, std::optional<bool>(true));
}

// `held` is the path whose reply the server keeps back. `way` is the object name of the button to
// press, except for "Escape", which stands for the key.
void TestPositionSnapshotDialog::closingTheDialogStopsItsReads_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("way");
    QTest::newRow("the quotes, the close button") << kQuotes << "closeButton";
    QTest::newRow("the quotes, Escape") << kQuotes << "Escape";
    QTest::newRow("a row's search, the close button") << kSearch << "closeButton";
    QTest::newRow("a row's search, Escape") << kSearch << "Escape";
    QTest::newRow("a row's search, its row removed") << kSearch << "removeRowButton";
}

// Given the saved positions' quotes or a row's search held by the server, when the user closes the dialog
// (or removes the row), then the client aborts the read under way and asks nothing after it.
void TestPositionSnapshotDialog::closingTheDialogStopsItsReads()
{
    QFETCH(QString, held);
    QFETCH(QString, way);
    m_rig.server().setReply(
        "GET", ImportDialogRig::api(kSnapshot),
        FakeReply::envelope(QJsonObject{{"totalAsset", 150000},
                                        {"positions", QJsonArray{position("600519", "贵州茅台", 100, 1500.5)}}}));
    // The answer takes the shape its path calls for, an object for quotes and an array for a
    // search, so nothing fails merely because the reply was malformed.
    const QJsonValue answer = held == kQuotes ? QJsonValue(QJsonObject{}) : QJsonValue(QJsonArray{});
    m_rig.server().setReply("GET", ImportDialogRig::api(held), FakeReply::envelope(answer).heldBack());
    // Counts from before the dialog opens, since the quotes are read as part of opening.
    const ClientReplies replies;
    open(inputs());
    // For a search the quotes answer normally and the row's own read is the one held. The extra
    // "5" leaves a second search waiting, and that one must never be sent.
    if (held == kSearch) {
        QTRY_COMPARE(rows().size(), 1);
        ImportDialogRig::type(rowField(0, "stockSearchEdit"), QStringLiteral("600"));
        // Typed while the first search runs: searched when it ends.
        QTest::keyClick(rowField(0, "stockSearchEdit"), '5');
    }
    QTRY_VERIFY2(m_rig.server().heldCount() == 1, "the read reached the server");

    if (way == u"Escape")
        QTest::keyClick(m_dialog, Qt::Key_Escape);
    else if (way == u"removeRowButton")
        ImportDialogRig::click(rows().at(0)->findChild<QPushButton *>(way));
    else
        ImportDialogRig::click(m_dialog->findChild<QPushButton *>(way));

    // Checked at the client: an abort is its own act, whereas at the server a closed connection
    // could have other causes.
    QTRY_VERIFY2(replies.abortedTo("GET", ImportDialogRig::api(held)) == 1, "the client aborted the read under way");
    // The late answer is let go and queued work is run. The count must still be 1, so neither the
    // answer nor the waiting text has started another read.
    m_rig.server().releaseHeld();
    QVERIFY(PostedWork::run());
    QCOMPARE(replies.madeTo("GET", ImportDialogRig::api(held)), 1);
    // Removing the row ends just that row's search and leaves the dialog open; the other ways
    // close it with nothing saved.
    if (way == u"removeRowButton")
        QVERIFY(m_dialog && m_dialog->isVisible());
    else
        QTRY_COMPARE(m_saved, std::optional<bool>(false));
}

void TestPositionSnapshotDialog::recognisedRowsAreAddedAndTheEmptyTotalFilled()
{
    // The answer mixes a full position, a bare 5 that is no position and must be skipped, and one
    // with a name but no code. Two rows are expected.
    m_rig.server().setReply(
        "POST", ImportDialogRig::api(kRecognize),
        FakeReply::envelope(QJsonObject{{"totalAsset", 88888.888},
                                        {"positions", QJsonArray{position("00700", "腾讯控股", 100, 300.5), 5,
                                                                 QJsonObject{{"stockName", "美团"},
                                                                             {"holdQuantity", 200}}}}}));
    PositionSnapshotDialog::Inputs hongKong = inputs();
    // Account type and currency go along with the picture, so they are set to values that differ
    // from the defaults of inputs().
    hongKong.accountType = 4;
    hongKong.currencySymbol = QStringLiteral("HK$");
    open(hongKong);
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    const QByteArray png = TestPictures::encoded("PNG");
    const QString picture = m_rig.file(QStringLiteral("持仓.PNG"), png);

    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {picture});

    QTRY_VERIFY(!recognizeDialog());
    const QJsonObject body = m_rig.requestsTo("POST", kRecognize).first().jsonBody().toObject();
    // The picture travels as base64 of the file's own bytes. Its type comes from the file name in
    // lower case, so ".PNG" is sent as "png".
    QCOMPARE(body, (QJsonObject{{"image", QString::fromLatin1(png.toBase64())},
                                {"imageType", "png"},
                                {"accountType", 4},
                                {"currencySymbol", "HK$"}}));
    QTRY_COMPARE(rows().size(), 2);
    QCOMPARE(rowField(0, "stockSearchEdit")->text(), QStringLiteral("腾讯控股 (00700)"));
    QCOMPARE(rowField(0, "costField")->text(), QStringLiteral("300.5"));
    // A stock recognised by name alone shows empty brackets where the code would be. It has a row,
    // but the save below refuses it until a stock is chosen.
    QCOMPARE(rowField(1, "stockSearchEdit")->text(), QStringLiteral("美团 ()"));
    // A recognised total is put with two decimals: 88888.888 becomes 88888.89.
    QCOMPARE(field("totalAssetField")->text(), QStringLiteral("88888.89"));
    QTRY_COMPARE(m_rig.requestsTo("GET", kQuotes).size(), 1);

    // A recognised stock without a code is never saved under its name
    save();
    QCOMPARE(error(), QStringLiteral("请为第2行选择股票"));
    QVERIFY(m_rig.requestsTo("POST", kSnapshot).isEmpty());
}

void TestPositionSnapshotDialog::anEarlierSnapshotsFiguresAreFilledAsTheirFieldsKeepThem_data()
{
    QTest::addColumn<QJsonObject>("snapshot");
    QTest::addColumn<QStringList>("shown"); // total asset, quantity, cost
    QTest::addColumn<QString>("refusal");   // empty when an unchanged save goes out
    QTest::addColumn<QJsonObject>("sent");  // the total asset and the position's figures
    // Builds a snapshot of one position, so a row of this table varies only the figures and the
    // code.
    const auto earlier = [](const QJsonValue &total, const QString &code, const QJsonValue &quantity,
                            const QJsonValue &cost) {
        return QJsonObject{{"totalAsset", total}, {"positions", QJsonArray{position(code, "贵州茅台", quantity, cost)}}};
    };
    // The fourth decimal is dropped from both figures, in the field and in what is sent: 128.5321
    // becomes 128.532.
    QTest::newRow("four decimals")
        << earlier(150000.1234, "600519", 100, 128.5321) << QStringList{"150000.123", "100", "128.532"} << ""
        << QJsonObject{{"totalAsset", 150000.123}, {"holdQuantity", 100}, {"averageCost", 128.532}};
    // 1e-7 rounds to 0 at three decimals. A cost of 0 is accepted, unlike a quantity of 0.
    QTest::newRow("a cost too small to keep")
        << earlier(9000, "600519", 100, 1e-7) << QStringList{"9000", "100", "0"} << ""
        << QJsonObject{{"totalAsset", 9000}, {"holdQuantity", 100}, {"averageCost", 0}};
    QTest::newRow("whole figures") << earlier(8000, "600519", 300, 10) << QStringList{"8000", "300", "10"} << ""
                                   << QJsonObject{{"totalAsset", 8000}, {"holdQuantity", 300}, {"averageCost", 10}};
    // Half a share is shown as it came and refused. Rounding it would change the holding, so a
    // quantity is not treated like a cost.
    QTest::newRow("part of a share")
        << earlier(8000, "600519", 2.5, 10) << QStringList{"8000", "2.5", "10"} << "第1行的持仓数量须为大于0的整数"
        << QJsonObject{};
    QTest::newRow("a code of no security")
        << earlier(8000, "000000", 100, 10) << QStringList{"8000", "100", "10"}
        << "第1行的股票代码无效，请重新选择股票" << QJsonObject{};
}

// The figures of the snapshot saved before are put as their fields keep them, as a recognition's are:
// saving it unchanged goes out, rounded to the thousandth the journal keeps, or is refused with the
// message of what the user must mend, never rounded into another count of shares.
void TestPositionSnapshotDialog::anEarlierSnapshotsFiguresAreFilledAsTheirFieldsKeepThem()
{
    QFETCH(QJsonObject, snapshot);
    QFETCH(QStringList, shown);
    QFETCH(QString, refusal);
    QFETCH(QJsonObject, sent);
    m_rig.server().setReply("GET", ImportDialogRig::api(kSnapshot), FakeReply::envelope(snapshot));
    open(inputs());
    QTRY_COMPARE(rows().size(), 1);
    QCOMPARE((QStringList{field("totalAssetField")->text(), rowField(0, "quantityField")->text(),
                          rowField(0, "costField")->text()}),
             shown);

    // Nothing was edited in between, so what happens now depends only on how the loaded figures
    // were put into the fields.
    save();

    if (!refusal.isEmpty()) {
        QCOMPARE(error(), refusal);
        QVERIFY(!passwordDialog());
        QVERIFY(m_rig.requestsTo("POST", kSnapshot).isEmpty());
        return;
    }
    QTRY_VERIFY(passwordDialog());
    ImportDialogRig::type(passwordDialog()->findChild<QLineEdit *>("passwordField"), QStringLiteral("secret"));
    QTest::keyClick(passwordDialog()->findChild<QLineEdit *>("passwordField"), Qt::Key_Return);
    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    // Picks the three figures out of the body, so the case does not depend on the names or the
    // market value sent with them.
    const QJsonObject body = m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject();
    const QJsonObject saved = body.value("positions").toArray().first().toObject();
    QCOMPARE((QJsonObject{{"totalAsset", body.value("totalAsset")},
                          {"holdQuantity", saved.value("holdQuantity")},
                          {"averageCost", saved.value("averageCost")}}),
             sent);
}

void TestPositionSnapshotDialog::aRecognisedShareCountThatIsNotWholeShowsForTheUserToMend_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a half") << 2.5 << "2.5";
    QTest::newRow("just under a hundred") << 99.5 << "99.5";
    // Written out as a plain decimal: "1e-07" would hide from the user which digits to mend.
    QTest::newRow("a tiny fraction") << 1e-7 << "0.0000001";
}

// A share count is not rounded into another one (2.5 into 3) and saved without a word: the field shows
// it as recognised and the save is refused with the field's message until the user mends it.
void TestPositionSnapshotDialog::aRecognisedShareCountThatIsNotWholeShowsForTheUserToMend()
{
    QFETCH(double, quantity);
    QFETCH(QString, shown);
    // The total is filled by the answer, which leaves the quantity as the one thing the save can
    // refuse.
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{
                                {"totalAsset", 9000}, {"positions", QJsonArray{position("600519", "贵州茅台", quantity, 10)}}}));
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"),
                          {m_rig.file(QStringLiteral("持仓.png"), TestPictures::encoded("PNG"))});
    QTRY_COMPARE(rows().size(), 1);
    QCOMPARE(rowField(0, "quantityField")->text(), shown);

    save();

    QCOMPARE(error(), QStringLiteral("第1行的持仓数量须为大于0的整数"));
    QVERIFY(m_rig.requestsTo("POST", kSnapshot).isEmpty());
    // With a whole number in place the same form goes out. No password is asked, since this
    // account has no snapshot.
    ImportDialogRig::type(rowField(0, "quantityField"), QStringLiteral("3"));
    save();
    QTRY_COMPARE(m_rig.requestsTo("POST", kSnapshot).size(), 1);
    const QJsonObject body = m_rig.requestsTo("POST", kSnapshot).first().jsonBody().toObject();
    QCOMPARE(body.value("positions").toArray().first().toObject().value("holdQuantity"), QJsonValue(3));
}

// Given an answer listing a thousand positions (fifty thousand froze the window for minutes), then
// the first two hundred become rows and the message says how many were left out.
void TestPositionSnapshotDialog::aRecognitionAddsAtMostTwoHundredRows()
{
    QJsonArray positions;
    // Codes run on from 600000, so the last row that is kept, index 199, must show 600199.
    for (int index = 0; index < 1000; ++index)
        positions.append(position(QString::number(600000 + index), QStringLiteral("股票"), 100, 10.5));
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", positions}}));
    open(inputs());
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);

    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"),
                          {m_rig.file(QStringLiteral("持仓.png"), TestPictures::encoded("PNG"))});

    QTRY_VERIFY(!recognizeDialog());
    QTRY_COMPARE(rows().size(), 200);
    QCOMPARE(rowField(199, "stockSearchEdit")->text(), QStringLiteral("股票 (600199)"));
    // 1000 recognised less 200 added leaves 800. The line used for errors carries this count,
    // although the recognition itself succeeded.
    QCOMPARE(error(), QStringLiteral("识别结果超过 200 条，另有 800 条未添加"));
}

// `size` is the number of bytes written, each an "x", so none of these files is a picture by
// content. A name without an extension is reported as a bare "."; 6 × 1024 × 1024 bytes are shown
// as 6.0MB.
void TestPositionSnapshotDialog::recognitionRefusesWhatItCannotSend_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");
    QTest::newRow("gif") << "动图.gif" << 10 << "不支持的图片格式 .gif，请使用 PNG / JPG / WebP";
    QTest::newRow("no extension") << "截图" << 10 << "不支持的图片格式 .，请使用 PNG / JPG / WebP";
    QTest::newRow("text named like a picture") << "fake.png" << 13 << "所选的不是图片文件，请重新选择";
    QTest::newRow("too large") << "大图.jpg" << 6 * 1024 * 1024
                               << "图片过大（6.0MB，上限 5.0MB），请压缩或裁剪后再上传";
}

void TestPositionSnapshotDialog::recognitionRefusesWhatItCannotSend()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, message);
    open(inputs());
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    const QString refused = m_rig.file(name, QByteArray(size, 'x'));

    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {refused});

    // Waited for, because the file is not checked before the drop returns.
    QTRY_COMPARE(ImportDialogRig::shown(dialog, "pickerError"), message);
    QVERIFY(dialog->findChild<FileDropArea *>("imageDropArea")->isVisible());
    // A retry would send the same picture again, and here there is none that could be sent. The
    // drop area stays for choosing another.
    QVERIFY(!ImportDialogRig::button(dialog, QStringLiteral("重试")));

    // A good picture afterwards clears the message and is recognised at once
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}));
    // Two files are dropped at once and the first one is taken. The refused file behind it causes
    // neither a message nor a second request.
    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"),
                          {m_rig.file(QStringLiteral("ok.webp"), TestPictures::encoded("WEBP")), refused});
    QTRY_VERIFY(!recognizeDialog());
    QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);
    QCOMPARE(m_rig.requestsTo("POST", kRecognize).first().jsonBody().toObject().value("imageType").toString(),
             QStringLiteral("webp"));
    // The answer has no total, so the field stays empty instead of showing 0.
    QCOMPARE(field("totalAssetField")->text(), QString());
}

void TestPositionSnapshotDialog::aPipeOrADeviceNamedLikeAPictureIsNeverRead_data()
{
    // The shared helper supplies the rows with their `kind` column.
    NonRegularFiles::addPictureLikeRows();
}

// Both report a length of 0 and so passed the size check; the pipe then blocked the window for ever
// and the device was read to no end.
void TestPositionSnapshotDialog::aPipeOrADeviceNamedLikeAPictureIsNeverRead()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    // The path is empty when such a file could not be made, and the test then stops here instead
    // of dropping nothing.
    const QString path = NonRegularFiles::make(kind, folder.path(), QStringLiteral("持仓.png"));
    QVERIFY(!path.isEmpty());
    open(inputs());
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);

    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {path});

    // The user reads the same message as for a text file named like a picture; no request is made.
    QTRY_COMPARE(ImportDialogRig::shown(dialog, "pickerError"), QStringLiteral("所选的不是图片文件，请重新选择"));
    QVERIFY(dialog->findChild<FileDropArea *>("imageDropArea")->isVisible());
    QVERIFY(m_rig.requestsTo("POST", kRecognize).isEmpty());
}

void TestPositionSnapshotDialog::aPictureOfManyMegapixels_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("refusal");
    // Mend: Qt holds no 8000 x 8000 picture decoded (256 MB), and it was refused as no picture.
    QTest::newRow("8000 x 8000") << LargePictures::png(QSize(8000, 8000), Qt::white) << QString();
    // 60000 × 60000 is 3600 million pixels, more than 14 GB at four bytes each. It must be refused
    // for its size, with a message other than the one for files that are no pictures.
    QTest::newRow("claiming 60000 x 60000") << LargePictures::pngClaiming(QSize(60000, 60000))
                                            << QStringLiteral("图片尺寸过大，请压缩或裁剪后再上传");
}

// Given a dropped picture, then it is sent as it is, or refused with this message before anything is sent.
void TestPositionSnapshotDialog::aPictureOfManyMegapixels()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, refusal);
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}));
    open(inputs());
    // The dialog goes once its recognition is done.
    const QPointer<HoldingsRecognizeDialog> dialog = openRecognition();
    QVERIFY(dialog);

    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"),
                          {m_rig.file(QStringLiteral("持仓.png"), picture)});

    // A picture of 64 megapixels is decoded (scaled) before it goes; on a loaded machine that takes a while.
    QTRY_VERIFY2_WITH_TIMEOUT(!m_rig.requestsTo("POST", kRecognize).isEmpty()
                                  || !ImportDialogRig::shown(dialog, "pickerError").isEmpty(),
                              "the picture was neither sent nor refused", 120000);
    // For the picture that is accepted, the expected text is empty, so this line covers both
    // outcomes.
    QCOMPARE(ImportDialogRig::shown(dialog, "pickerError"), refusal);
    if (refusal.isEmpty()) {
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);
        // What is sent must be the file's own bytes. The scaled copy serves the preview and must
        // not take their place.
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).first().jsonBody().toObject().value("image").toString(),
                 QString::fromLatin1(picture.toBase64()));
        QTRY_VERIFY(!recognizeDialog());
        return;
    }
    QVERIFY(dialog->findChild<FileDropArea *>("imageDropArea")->isVisible());
    QVERIFY(m_rig.requestsTo("POST", kRecognize).isEmpty());
}

// Mend: the picture was checked, read and made into its preview on the window's thread: an 8000 x 8000
// screenshot held it for two to three seconds. The dialog says that it reads, the window turns
// meanwhile, and only then is the picture sent.
void TestPositionSnapshotDialog::aLargePictureIsReadWhileTheWindowTurns()
{
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}));
    open(inputs());
    const QString picture
        = m_rig.file(QStringLiteral("持仓.png"), LargePictures::png(QSize(8000, 8000), Qt::white));
    const ClientReplies replies;
    // Counts turns of the event loop for as long as the dialog says it is reading. It is set up
    // before the drop so that no part of the reading escapes it.
    const WindowTurns turns([this] { return readingHoldings(); });

    QVERIFY(recognise(picture));

    QTRY_VERIFY2(readingHoldings(), "the dialog did not say that it reads the picture");
    // While the picture is being read no request may exist yet, not even one that is still on the
    // client's side.
    QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kRecognize)), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(!readingHoldings(), "the picture was not read", 120000);
    // Reading on the window's thread would leave no turn between its beginning and its end, and
    // the count would be 0.
    QVERIFY(turns.count() > 0);
    QTRY_COMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);
    QTRY_VERIFY(!recognizeDialog());
}

void TestPositionSnapshotDialog::closingWhileThePictureIsReadSendsNothing_data()
{
    // Both tests close the dialog by the same two ways, so the rows are shared; a row added there
    // runs here too.
    cancellingARecognitionEndsItsRequest_data();
}

void TestPositionSnapshotDialog::closingWhileThePictureIsReadSendsNothing()
{
    QFETCH(bool, escape);
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    const ClientReplies replies;
    // A picture this large takes long enough to read for the test to close the dialog in the
    // middle of it.
    HoldingsRecognizeDialog *dialog
        = recognise(m_rig.file(QStringLiteral("持仓.png"), LargePictures::png(QSize(8000, 8000), Qt::white)));
    QVERIFY(dialog);
    QTRY_VERIFY2(readingHoldings(), "the dialog did not say that it reads the picture");

    if (escape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        ImportDialogRig::click(ImportDialogRig::button(dialog, QStringLiteral("取消")));

    QTRY_VERIFY(!recognizeDialog());
    // The reading ends on its worker with no dialog to take the picture.
    QVERIFY(AllWorkDone::run(120000));
    QCOMPARE(replies.madeTo("POST", ImportDialogRig::api(kRecognize)), 0);
    QVERIFY(m_rig.requestsTo("POST", kRecognize).isEmpty());
    QCOMPARE(rows().size(), 0);
}

// `answer` is the label of the button to press, or "Escape" for the key. `stocks` lists the rows
// expected afterwards, in order: replacing leaves just the new one, adding puts it last, and both
// ways of cancelling keep the first two.
void TestPositionSnapshotDialog::aSecondRecognitionAsksWhetherToReplaceOrAdd_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("stocks");
    const QString moutai = QStringLiteral("贵州茅台 (600519)");
    const QString cmb = QStringLiteral("招商银行 (600036)");
    const QString tencent = QStringLiteral("腾讯控股 (00700)");
    QTest::newRow("替换") << "替换" << QStringList{tencent};
    QTest::newRow("追加") << "追加" << QStringList{moutai, cmb, tencent};
    QTest::newRow("取消") << "取消" << QStringList{moutai, cmb};
    QTest::newRow("Escape") << "Escape" << QStringList{moutai, cmb};
}

// Mend: a second screenshot added its holdings after those there were without a word, the same stocks
// twice. The user is asked; the typed total stays whatever he answers.
void TestPositionSnapshotDialog::aSecondRecognitionAsksWhetherToReplaceOrAdd()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, stocks);
    // The queued reply answers the first recognition with two holdings; the second one gets the
    // standing reply with one other stock.
    m_rig.server().enqueueReply(
        "POST", ImportDialogRig::api(kRecognize),
        FakeReply::envelope(QJsonObject{{"totalAsset", 50000},
                                        {"positions", QJsonArray{position("600519", "贵州茅台", 100, 1500),
                                                                 position("600036", "招商银行", 200, 30)}}}));
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{
                                {"totalAsset", 60000}, {"positions", QJsonArray{position("00700", "腾讯控股", 100, 300)}}}));
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    const QString picture = m_rig.file(QStringLiteral("持仓.png"), TestPictures::encoded("PNG"));
    QVERIFY(recognise(picture));
    QTRY_COMPARE(rows().size(), 2);
    // The first recognition met no rows, so there was nothing to ask about.
    QVERIFY(!OpenDialogs::find<QLabel>("recognitionMergeText"));
    // Replaces the 50000 the first recognition filled in. The second answer brings 60000, which
    // must not take the place of what was typed.
    ImportDialogRig::type(field("totalAssetField"), QStringLiteral("5"));

    QVERIFY(recognise(picture));

    QTRY_VERIFY2(OpenDialogs::find<QLabel>("recognitionMergeText"), "nothing asked what to do with the holdings");
    // The counts are those of this moment: two rows entered, one stock recognised.
    QCOMPARE(OpenDialogs::find<QLabel>("recognitionMergeText")->text(),
             QStringLiteral("已录入 2 只股票，本次识别出 1 只股票。\n替换：清空已录入的持仓，改为识别结果；\n"
                            "追加：识别结果加在已录入的持仓之后。"));
    // Nothing has been added or removed while the question is still open.
    QCOMPARE(rows().size(), 2);
    if (answer == u"Escape")
        QTest::keyClick(OpenDialogs::find<QLabel>("recognitionMergeText")->window(), Qt::Key_Escape);
    else
        ImportDialogRig::click(OpenDialogs::buttonBeside(OpenDialogs::find<QLabel>("recognitionMergeText"), answer));

    QTRY_VERIFY(!OpenDialogs::find<QLabel>("recognitionMergeText"));
    QTRY_COMPARE(rows().size(), stocks.size());
    QStringList shown;
    for (qsizetype row = 0; row < stocks.size(); ++row)
        shown.append(rowField(int(row), "stockSearchEdit")->text());
    QCOMPARE(shown, stocks);
    QCOMPARE(field("totalAssetField")->text(), QStringLiteral("5"));
}

// A row added and left blank is not a holding to ask about: the recognised ones go after it.
void TestPositionSnapshotDialog::aRecognitionIntoBlankRowsAsksNothing()
{
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{
                                {"positions", QJsonArray{position("600519", "贵州茅台", 100, 1500)}}}));
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    ImportDialogRig::click(ImportDialogRig::button(m_dialog, QStringLiteral("+ 添加股票")));
    QTRY_COMPARE(rows().size(), 1);

    QVERIFY(recognise(m_rig.file(QStringLiteral("持仓.png"), TestPictures::encoded("PNG"))));

    QTRY_COMPARE(rows().size(), 2);
    // The recognised stock is in the second row, so the blank row was neither filled nor removed.
    QCOMPARE(rowField(1, "stockSearchEdit")->text(), QStringLiteral("贵州茅台 (600519)"));
    QVERIFY(!OpenDialogs::find<QLabel>("recognitionMergeText"));
}

// The messages follow what the reply offers: the server's own words if there are any, a general
// text if not, and the HTTP status when the request itself failed. An envelope of code 200 without
// data counts as a failure too, and its message is shown.
void TestPositionSnapshotDialog::recognitionFailuresOfferARetry_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("未识别到持仓"))
                             << "未识别到持仓";
    QTest::newRow("refused with markup") << FakeReply::envelope(QJsonValue(), 500, QStringLiteral("<b>未识别</b>到持仓"))
                                         << "<b>未识别</b>到持仓";
    QTest::newRow("refused without a message") << FakeReply::raw(200, R"({"code":500})", "application/json")
                                               << "AI 识别失败";
    QTest::newRow("without data") << FakeReply::envelope(QJsonValue(), 200, QStringLiteral("未找到持仓"))
                                  << "未找到持仓";
    QTest::newRow("status") << FakeReply::raw(502) << "AI 识别失败: 502";
    // The answer never comes: only the recognition's time limit ends the wait.
    QTest::newRow("time limit") << FakeReply::envelope(QJsonObject{}).heldBack()
                                << "识别超时（超过 180 秒仍未完成），请稍后重试或换一张更清晰的截图";
}

void TestPositionSnapshotDialog::recognitionFailuresOfferARetry()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, message);
    // Only the first try gets the failure. The retry falls through to the standing reply, whose
    // total of 12 later proves that it was read.
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kRecognize), reply);
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}, {"totalAsset", 12}}));
    ApiService::Timeouts timeouts;
    // A limit of its own only where it is looked at: short enough for the test, long enough for a loaded
    // machine to answer the retry, which runs under it too.
    if (reply.held)
        timeouts.recognition = 5000ms;
    // The service is made by hand so that it can carry the time limits; for rows whose reply is
    // not held back they stay at their defaults.
    open(inputs(), ApiService(AppConfig::current().baseUrl(), timeouts));
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);

    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {m_rig.file("a.jpeg", TestPictures::encoded("JPEG"))});

    QTRY_COMPARE(ImportDialogRig::shown(dialog, "previewError"), message);
    // The server's words are drawn as they are, never as markup.
    QCOMPARE(ShownWidgets::markupDrawn(dialog, message), QStringList());
    // The picture stays on view beside the message, as the retry sends that same picture without
    // choosing it again.
    QVERIFY(dialog->findChild<QLabel *>("imagePreview")->isVisible());
    ImportDialogRig::click(ImportDialogRig::button(dialog, QStringLiteral("重试")));
    QTRY_VERIFY(!recognizeDialog());
    // The total reads "12.00", as recognised totals are put with two decimals.
    QTRY_COMPARE(field("totalAssetField")->text(), QStringLiteral("12.00"));
}

void TestPositionSnapshotDialog::aPickedPictureIsSentWithTheTypeOfItsName()
{
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}));
    open(inputs());
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    const QString picture = m_rig.file(QStringLiteral("shot.jpg"), TestPictures::encoded("JPEG"));

    // A click on the drop area opens the file dialog, the second way to give a picture besides
    // dropping it.
    ImportDialogRig::click(dialog->findChild<FileDropArea *>("imageDropArea"));
    ImportDialogRig::pickInFileDialog(picture);

    QTRY_COMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);
    // The extension "jpg" is sent as the type "jpeg", so the name's ending is not passed on as it
    // stands.
    QCOMPARE(m_rig.requestsTo("POST", kRecognize).first().jsonBody().toObject().value("imageType").toString(),
             QStringLiteral("jpeg"));
    QTRY_VERIFY(!recognizeDialog());
}

void TestPositionSnapshotDialog::cancellingARecognitionEndsItsRequest_data()
{
    // closingWhileThePictureIsReadSendsNothing() takes its rows from here as well and fetches this
    // column by the same name.
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

// "取消" and Escape work while the picture is recognized: the dialog closes with no rows added, and the
// request ends with it rather than waiting out the recognition's time limit.
void TestPositionSnapshotDialog::cancellingARecognitionEndsItsRequest()
{
    QFETCH(bool, escape);
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}}).heldBack());
    // Listens from before the request is made, so the closing of its connection cannot be missed.
    QSignalSpy closed(&m_rig.server(), &FakeJournalServer::connectionClosed);
    open(inputs());
    QTRY_COMPARE(m_rig.requestsTo("GET", kSnapshot).size(), 1);
    const qsizetype rowsBefore = rows().size();
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {m_rig.file("a.png", TestPictures::encoded("PNG"))});
    // The request must have reached the server first; cancelling any earlier would test the
    // reading of the picture instead.
    QTRY_COMPARE(m_rig.requestsTo("POST", kRecognize).size(), 1);

    if (escape)
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        ImportDialogRig::click(ImportDialogRig::button(dialog, QStringLiteral("取消")));

    QTRY_VERIFY(!recognizeDialog());
    const quint64 connection = m_rig.requestsTo("POST", kRecognize).constFirst().connectionId;
    // Other connections may close as well, so the signal is searched for the one that carried this
    // request. Its first argument is the connection's id.
    QTRY_VERIFY(std::ranges::any_of(
        closed, [connection](const QList<QVariant> &args) { return args.constFirst().toULongLong() == connection; }));
    QCOMPARE(rows().size(), rowsBefore);
}

void TestPositionSnapshotDialog::aDoubleClickOnRetryDoesNotCancelTheRecognition_data()
{
    QTest::addColumn<bool>("cancelLater");
    QTest::newRow("left to finish") << false;
    QTest::newRow("取消 clicked later") << true;
}

// "取消" moves into the place of "重试" as the picture is sent again, where the second click of a
// double click lands: the recognition goes on and fills the form, and a click on "取消" after that
// still cancels.
void TestPositionSnapshotDialog::aDoubleClickOnRetryDoesNotCancelTheRecognition()
{
    QFETCH(bool, cancelLater);
    m_rig.server().enqueueReply("POST", ImportDialogRig::api(kRecognize),
                                FakeReply::envelope(QJsonValue(), 500, QStringLiteral("未识别到持仓")));
    FakeReply recognised = FakeReply::envelope(QJsonObject{{"positions", QJsonArray{}}, {"totalAsset", 12}});
    // The retry is answered at once when it should finish, and held back when the test wants time
    // to cancel it.
    m_rig.server().setReply("POST", ImportDialogRig::api(kRecognize),
                            cancelLater ? recognised.heldBack() : recognised);
    QSignalSpy closed(&m_rig.server(), &FakeJournalServer::connectionClosed);
    open(inputs());
    HoldingsRecognizeDialog *dialog = openRecognition();
    QVERIFY(dialog);
    ImportDialogRig::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {m_rig.file("a.png", TestPictures::encoded("PNG"))});
    QTRY_COMPARE(ImportDialogRig::shown(dialog, "previewError"), QStringLiteral("未识别到持仓"));

    DoubleClick clicks(ImportDialogRig::button(dialog, QStringLiteral("重试")));
    // After the first click "取消" lies under the pointer. Without this check a changed layout would
    // let the test pass although the second click hit nothing that matters.
    QCOMPARE(clicks.underSpot(), ImportDialogRig::button(dialog, QStringLiteral("取消")));
    clicks.finish();

    if (!cancelLater) {
        QTRY_COMPARE(field("totalAssetField")->text(), QStringLiteral("12.00"));
        QVERIFY(!recognizeDialog());
        // One request for the failed try and one for the retry: the second click sent no third.
        QCOMPARE(m_rig.requestsTo("POST", kRecognize).size(), 2);
        return;
    }
    QTRY_COMPARE(m_rig.requestsTo("POST", kRecognize).size(), 2);
    // The dialog is still waiting for the answer after the whole double click, so the later press
    // on "取消" is what ends it.
    QVERIFY(dialog->findChild<QWidget *>("recognizingView")->isVisible());
    ImportDialogRig::click(ImportDialogRig::button(dialog, QStringLiteral("取消")));
    QTRY_VERIFY(!recognizeDialog());
    // The last request is the retry's; the first one was already answered with the failure.
    const quint64 connection = m_rig.requestsTo("POST", kRecognize).constLast().connectionId;
    QTRY_VERIFY(std::ranges::any_of(
        closed, [connection](const QList<QVariant> &args) { return args.constFirst().toULongLong() == connection; }));
    // The reply that was held back had a total of 12. The empty field shows that nothing of it was
    // taken after cancelling.
    QCOMPARE(field("totalAssetField")->text(), QString());
}

// The test class is declared in this .cpp file, so the generated .moc has to follow it.
VORNIC_TEST_MAIN(TestPositionSnapshotDialog)
#include "tst_position_snapshot_dialog.moc"
