#include "features/fund/domain/fund_snapshot_rules.h"
#include "shared/theme/app_theme.h"
#include "core/network/network_managers.h"
#include "features/fund/presentation/snapshot/fund_image_recognize_sub_dialog.h"
#include "features/fund/presentation/snapshot/fund_position_snapshot_dialog.h"
#include "features/fund/presentation/snapshot/fund_snapshot_row_card.h"
#include "shared/widgets/file_drop_area.h"
#include "shared/widgets/load_state_view.h"
#include "support/after_first_shown.h"
#include "support/all_work_done.h"
#include "support/client_replies.h"
#include "support/file_drop.h"
#include "support/journal_server_fixture.h"
#include "support/large_pictures.h"
#include "support/non_regular_files.h"
#include "support/open_dialogs.h"
#include "support/posted_work.h"
#include "support/replies_in_flight.h"
#include "support/settled_click.h"
#include "support/shown_widgets.h"
#include "support/test_pictures.h"
#include "support/test_main.h"
#include "support/window_turns.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace ShownWidgets;

namespace {

const QString kSnapshotPath = JournalServerFixture::api("/account/snapshot");
const QString kSnapshotSavePath = JournalServerFixture::api("/stock/trade/fund/snapshot");
const QString kQuotesPath = JournalServerFixture::api("/dashboard/quotes");
const QString kRecognizePath = JournalServerFixture::api("/stock/trade/ai/recognize-position");
const QString kSnapshotSearchPath = JournalServerFixture::api("/stock/base/fund/search");

QJsonObject snapshotObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

QString fieldText(QWidget *row, const char *name)
{
    return row->findChild<QLineEdit *>(name)->text();
}

// The ground the NAV strip of a card is painted with, as its style gives it.
QColor stripColour(QWidget *row)
{
    auto *strip = row->findChild<QFrame *>("navStrip");
    strip->ensurePolished();
    return strip->palette().color(QPalette::Window);
}

// A saved snapshot of `count` funds of the current form, each of whose cards reads its NAV.
FakeReply savedFunds(int count)
{
    QJsonArray positions;
    for (int i = 0; i < count; ++i)
        positions.append(QJsonObject{{"stockCode", QString::number(100000 + i)},
                                     {"stockName", QStringLiteral("基金%1").arg(i)}, {"amount", 1000}, {"profit", 1}});
    return FakeReply::envelope(QJsonObject{{QStringLiteral("positions"), positions}});
}

FakeReply recognised()
{
    return FakeReply::envelope(QJsonObject{
        {QStringLiteral("positions"),
         QJsonArray{snapshotObject(R"({"stockCode": "110011", "stockName": "易方达优质", "amount": 2000, "profit": 150.5})"),
                    snapshotObject(R"({"stockName": "某基金", "amount": 10})")}}});
}

} // namespace

class FundSnapshotDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_fixture.server->setReply("GET", kSnapshotPath, FakeReply::envelope(QJsonValue::Null));
        m_fixture.server->setReply("POST", kSnapshotSavePath, FakeReply::envelope(true));
        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(QJsonObject{}));
        m_fixture.server->setReply("POST", kRecognizePath, recognised());
        m_window = std::make_unique<QWidget>();
        m_window->resize(1200, 900);
        m_window->show();
    }

    void cleanup()
    {
        m_window.reset();
        m_fixture.stop();
    }

    void bothSavedFormsAndTheNavStrip()
    {
        m_fixture.server->setReply(
            "GET", kSnapshotPath,
            FakeReply::envelope(QJsonObject{
                {QStringLiteral("positions"),
                 QJsonArray{snapshotObject(R"({"stockCode": "005827", "stockName": "易方达蓝筹", "amount": 1000,
                                       "profit": -20.5})"),
                            snapshotObject(R"({"stockCode": "161725", "stockName": "", "holdQuantity": 2000000,
                                       "averageCost": 1.2})")}}}));
        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(QJsonObject{{"161725", 1.5}}));
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金账户"));
        dialog->show();

        QTRY_COMPARE(dialog->rows().size(), 2);
        FundSnapshotRowCard *current = dialog->rows().at(0);
        FundSnapshotRowCard *old = dialog->rows().at(1);
        QCOMPARE(fieldText(current, "fundField"), QStringLiteral("易方达蓝筹 (005827)"));
        QCOMPARE(fieldText(current, "amountField"), QStringLiteral("1000.00"));
        QCOMPARE(fieldText(current, "profitField"), QStringLiteral("-20.50"));
        QTRY_COMPARE(fieldText(old, "amountField"), QStringLiteral("3000.00"));
        QCOMPARE(fieldText(old, "profitField"), QStringLiteral("600.00"));
        QCOMPARE(labelText(old, "navText"), QStringLiteral("净值 1.5000"));
        QCOMPARE(labelText(old, "sharesText"), QStringLiteral("份额 2000.00 ｜ 成本 1.2000"));
        QTRY_COMPARE(labelText(current, "navText"), QStringLiteral("未获取到净值"));
        // The strip is tinted while there is a NAV and grey without one.
        QCOMPARE(stripColour(old), AppTheme::accentTint());
        QCOMPARE(stripColour(current), AppTheme::subtleBackground());
        QCOMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ 4000.00"));
        QCOMPARE(labelText(dialog, "floatingProfit"), QStringLiteral("¥ 579.50"));
        QCOMPARE(m_fixture.server->requestsTo("GET", kSnapshotPath).first().queryValue("accountId"),
                 QStringLiteral("5"));
        QVERIFY(m_fixture.server->requestsTo("GET", kSnapshotSearchPath).isEmpty());

        current->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("100"));
        QCOMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ 3100.00"));
        delete dialog;
    }

    void theRowsWaitForTheSavedSnapshot_data()
    {
        QTest::addColumn<FakeReply>("saved");
        QTest::addColumn<int>("rows");
        QTest::addRow("two funds") << FakeReply::envelope(QJsonObject{
            {QStringLiteral("positions"),
             QJsonArray{snapshotObject(R"({"stockCode": "005827", "stockName": "易方达蓝筹", "amount": 1000})"),
                        snapshotObject(R"({"stockCode": "161725", "stockName": "招商白酒", "amount": 500})")}}})
                                   << 2;
        QTest::addRow("none saved") << FakeReply::envelope(QJsonValue::Null) << 1;
        QTest::addRow("unreadable") << FakeReply::raw(500) << 1;
    }

    // Until the saved snapshot is in, the row area says "正在加载已有快照…" beside its spinner; then it shows
    // the saved funds (one empty row without any), and its hint once the last row is removed.
    void theRowsWaitForTheSavedSnapshot()
    {
        QFETCH(FakeReply, saved);
        QFETCH(int, rows);
        m_fixture.server->setReply("GET", kSnapshotPath, saved.heldBack());
        FundPositionSnapshotDialog *dialog = shownDialog();
        auto *area = dialog->findChild<LoadStateView *>("snapshotRowArea");

        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        QCOMPARE(area->state(), LoadStateView::State::Loading);
        QCOMPARE(labelsShowing(area->currentView(), QStringLiteral("正在加载已有快照…")).size(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_fixture.server->answeredTo("GET", kSnapshotPath).size(), 1);
        QTRY_COMPARE(area->state(), LoadStateView::State::Content);
        QCOMPARE(dialog->rows().size(), rows);

        while (!dialog->rows().isEmpty())
            dialog->rows().first()->findChild<QToolButton *>("removeRowButton")->click();
        QCOMPARE(area->state(), LoadStateView::State::Empty);
        QCOMPARE(labelText(area, "emptyHint"), QStringLiteral("暂无持仓，点击\"添加基金\"或\"上传持仓截图\"开始"));
        QVERIFY(area->findChild<QLabel *>("emptyHint")->isVisible());
        delete dialog;
    }

    // A snapshot that could not be read is not "none saved": the notice says a save replaces the saved one,
    // and its "重试" reads it again, keeping what the user typed meanwhile.
    void anUnreadableSnapshotIsToldWithARetryThatKeepsWhatWasTyped()
    {
        m_fixture.server->setReply("GET", kSnapshotPath, FakeReply::raw(500));
        FundPositionSnapshotDialog *dialog = shownDialog();
        QTRY_COMPARE(m_fixture.server->answeredTo("GET", kSnapshotPath).size(), 1);
        QTRY_COMPARE(dialog->rows().size(), 1);
        auto *notice = dialog->findChild<QWidget *>("snapshotLoadNotice");
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(labelsShowing(notice, QStringLiteral("未能读取该账户已有的持仓快照，保存将替换已有快照")).size(), 1);

        FundSnapshotRowCard *typed = dialog->rows().first();
        typed->findChild<QLineEdit *>("fundField")->setText(QStringLiteral("招商白酒 (161725)"));
        typed->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("500"));
        dialog->findChild<QPushButton *>("addRowButton")->click();
        QCOMPARE(dialog->rows().size(), 2);
        m_fixture.server->setReply(
            "GET", kSnapshotPath,
            FakeReply::envelope(QJsonObject{
                {QStringLiteral("positions"),
                 QJsonArray{snapshotObject(R"({"stockCode": "005827", "stockName": "易方达蓝筹", "amount": 1000})")}}}));
        notice->findChild<QPushButton *>("reloadSnapshotButton")->click();

        QTRY_COMPARE(dialog->rows().size(), 2);
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(fieldText(dialog->rows().at(0), "fundField"), QStringLiteral("招商白酒 (161725)"));
        QCOMPARE(fieldText(dialog->rows().at(0), "amountField"), QStringLiteral("500"));
        QCOMPARE(fieldText(dialog->rows().at(1), "fundField"), QStringLiteral("易方达蓝筹 (005827)"));
        delete dialog;
    }

    void savingSendsTheItemsAndCloses()
    {
        bool saved = false;
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            saved = co_await FundPositionSnapshotDialog::open(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
            done = true;
        };
        run();
        QTRY_VERIFY(visibleDialog("FundPositionSnapshotDialog"));
        auto *dialog = visibleDialog<FundPositionSnapshotDialog>("FundPositionSnapshotDialog");
        QTRY_COMPARE(dialog->rows().size(), 1); // no snapshot yet: one empty row
        FundSnapshotRowCard *row = dialog->rows().first();
        row->findChild<QLineEdit *>("fundField")->setText(QStringLiteral("易方达蓝筹 (005827)"));
        row->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("100"));
        row->findChild<QLineEdit *>("profitField")->setText(QStringLiteral("10"));
        dialog->findChild<QPushButton *>("addRowButton")->click();
        QCOMPARE(dialog->rows().size(), 2);

        dialog->findChild<QPushButton *>("saveButton")->click();

        QTRY_VERIFY(done);
        QVERIFY(saved);
        QCOMPARE(m_fixture.server->requestsTo("POST", kSnapshotSavePath).first().body,
                 QByteArray(R"({"accountId":5,"items":[{"stockCode":"005827","stockName":"","amount":100.0,)"
                            R"("profit":10.0}]})"));
    }

    void aSnapshotOfThousandsShowsTheFirstCardsAndSavesEveryFund_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << QString();
        QTest::newRow("a shown fund edited") << QStringLiteral("edit");
        QTest::newRow("a shown fund removed") << QStringLiteral("remove");
    }

    // A saved snapshot of thousands of funds (tens of thousands held the window for minutes): cards for
    // the first ones, a line counting the others, totals over all of them (a kept fund of the older form
    // valued at its NAV as a card's is), and a save that sends every fund as it came but for the user's
    // change. A removed card makes room for the first kept fund.
    void aSnapshotOfThousandsShowsTheFirstCardsAndSavesEveryFund()
    {
        QFETCH(QString, change);
        constexpr int count = 3000;
        const int cards = int(FundPositionSnapshotDialog::maxRows);
        QJsonArray saved;
        QJsonArray sent;
        QJsonObject navs;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            const QString code = QStringLiteral("%1").arg(100000 + i);
            const QString name = QStringLiteral("基金%1").arg(i);
            // Every thousandth of the older form: shares in thousandths and a cost per share
            const bool older = i % 1000 == 999;
            const double amount = older ? 3000 : 1000 + i;
            const double profit = older ? 600 : (i % 7) - 3.25;
            if (older) {
                saved.append(QJsonObject{{"stockCode", code}, {"stockName", name}, {"holdQuantity", 2000000},
                                         {"averageCost", 1.2}});
                navs.insert(code, 1.5);
            } else {
                saved.append(QJsonObject{{"stockCode", code}, {"stockName", name}, {"amount", amount},
                                         {"profit", profit}});
            }
            sent.append(QJsonObject{{"stockCode", code}, {"stockName", name}, {"amount", amount}, {"profit", profit}});
            total += amount;
        }
        m_fixture.server->setReply("GET", kSnapshotPath,
                                   FakeReply::envelope(QJsonObject{{QStringLiteral("positions"), saved}}));
        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(navs));
        QPointer<FundPositionSnapshotDialog> dialog = shownDialog();

        QTRY_COMPARE(dialog->rows().size(), cards);
        QCOMPARE(fieldText(dialog->rows().last(), "fundField"),
                 QStringLiteral("基金%1 (%2)").arg(cards - 1).arg(100000 + cards - 1));
        QCOMPARE(labelText(dialog, "leftOutNote"), QStringLiteral("另有 %1 只基金未显示，保存时原样保留").arg(count - cards));
        QTRY_COMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ ") + FundSnapshotRules::figure(total));

        if (change == QStringLiteral("edit")) {
            dialog->rows().at(1)->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("7"));
            sent[1] = QJsonObject{{"stockCode", "100001"}, {"stockName", "基金1"}, {"amount", 7.0}, {"profit", -2.25}};
            QCOMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ ") + FundSnapshotRules::figure(total - 1001 + 7));
        } else if (change == QStringLiteral("remove")) {
            dialog->rows().at(1)->findChild<QToolButton *>("removeRowButton")->click();
            QCOMPARE(dialog->rows().size(), cards);
            QCOMPARE(fieldText(dialog->rows().last(), "fundField"),
                     QStringLiteral("基金%1 (%2)").arg(cards).arg(100000 + cards));
            QCOMPARE(labelText(dialog, "leftOutNote"),
                     QStringLiteral("另有 %1 只基金未显示，保存时原样保留").arg(count - cards - 1));
            QCOMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ ") + FundSnapshotRules::figure(total - 1001));
            sent.removeAt(1);
        }
        dialog->findChild<QPushButton *>("saveButton")->click();

        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kSnapshotSavePath).size(), 1);
        QCOMPARE(m_fixture.server->requestsTo("POST", kSnapshotSavePath).first().jsonBody().toObject().value("items")
                     .toArray(),
                 sent);
        delete dialog;
    }

    // The cards of a large saved snapshot are made a batch per turn (all of them at once held the window):
    // the first show while the others are still to come, the totals and the line of kept funds count every
    // fund from the start, and the cards come in the funds' order to the last there is room for.
    void theCardsOfALargeSnapshotFillABatchPerTurnInOrder()
    {
        const int cards = int(FundPositionSnapshotDialog::maxRows);
        const int count = cards + 5;
        QJsonArray saved;
        double total = 0;
        for (int i = 0; i < count; ++i) {
            saved.append(QJsonObject{{"stockCode", QStringLiteral("%1").arg(100000 + i)},
                                     {"stockName", QStringLiteral("基金%1").arg(i)}, {"amount", 1000 + i}, {"profit", 1}});
            total += 1000 + i;
        }
        m_fixture.server->setReply("GET", kSnapshotPath,
                                   FakeReply::envelope(QJsonObject{{QStringLiteral("positions"), saved}}));
        QPointer<FundPositionSnapshotDialog> dialog;
        qsizetype cardsWhileFilling = -1;
        QString totalWhileFilling;
        QString noteWhileFilling;
        AfterFirstShown filling(QStringLiteral("fundSnapshotRow"), [&] {
            cardsWhileFilling = dialog->rows().size();
            totalWhileFilling = labelText(dialog, "totalMarketValue");
            noteWhileFilling = labelText(dialog, "leftOutNote");
        });
        dialog = shownDialog();

        QTRY_VERIFY(filling.looked());
        QVERIFY2(cardsWhileFilling > 0 && cardsWhileFilling < cards, qPrintable(QString::number(cardsWhileFilling)));
        QCOMPARE(totalWhileFilling, QStringLiteral("¥ ") + FundSnapshotRules::figure(total));
        QCOMPARE(noteWhileFilling, QStringLiteral("另有 5 只基金未显示，保存时原样保留"));
        QTRY_COMPARE(dialog->rows().size(), cards);
        QTRY_VERIFY(dialog->rows().last()->isVisible());
        for (int i = 0; i < cards; ++i) {
            QCOMPARE(fieldText(dialog->rows().at(i), "fundField"),
                     QStringLiteral("基金%1 (%2)").arg(i).arg(100000 + i));
        }
        QCOMPARE(labelText(dialog, "leftOutNote"), QStringLiteral("另有 5 只基金未显示，保存时原样保留"));
        QCOMPARE(labelText(dialog, "totalMarketValue"), QStringLiteral("¥ ") + FundSnapshotRules::figure(total));
        delete dialog;
    }

    // A save pressed while the cards of a large snapshot still come makes none of the cards left: it sends
    // every fund once, the one the user changed on its card as changed.
    void aSaveWhileTheCardsStillComeSendsEveryFundOnce()
    {
        const int count = 3000;
        QJsonArray saved;
        QJsonArray sent;
        for (int i = 0; i < count; ++i) {
            const QJsonObject fund{{"stockCode", QStringLiteral("%1").arg(100000 + i)},
                                   {"stockName", QStringLiteral("基金%1").arg(i)}, {"amount", 1000 + i}, {"profit", 1}};
            saved.append(fund);
            sent.append(fund);
        }
        sent[1] = QJsonObject{{"stockCode", "100001"}, {"stockName", "基金1"}, {"amount", 7.0}, {"profit", 1}};
        m_fixture.server->setReply("GET", kSnapshotPath,
                                   FakeReply::envelope(QJsonObject{{QStringLiteral("positions"), saved}}));
        QPointer<FundPositionSnapshotDialog> dialog;
        qsizetype cardsAtSave = -1;
        qsizetype cardsAfterSave = -1;
        AfterFirstShown pressed(QStringLiteral("fundSnapshotRow"), [&] {
            cardsAtSave = dialog->rows().size();
            dialog->rows().at(1)->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("7"));
            dialog->findChild<QPushButton *>("saveButton")->click();
            cardsAfterSave = dialog->rows().size();
        });
        dialog = shownDialog();

        QTRY_VERIFY(pressed.looked());
        QVERIFY2(cardsAtSave > 1 && cardsAtSave < FundPositionSnapshotDialog::maxRows,
                 qPrintable(QString::number(cardsAtSave)));
        QCOMPARE(cardsAfterSave, cardsAtSave);
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kSnapshotSavePath).size(), 1);
        QCOMPARE(m_fixture.server->requestsTo("POST", kSnapshotSavePath).first().jsonBody().toObject().value("items")
                     .toArray(),
                 sent);
        delete dialog;
    }

    // Checking ten thousand funds held the window's thread: a worker checks a large form, so the press of
    // 保存快照 returns at once and the check says later why the funds cannot be saved (the last repeats the
    // first). Checked on the window's thread, the refusal shows before the press has returned.
    void aLargeSaveIsCheckedWhileTheWindowTurns()
    {
        const int count = 10000;
        QJsonArray saved;
        for (int i = 0; i < count; ++i) {
            const int code = i + 1 < count ? 100000 + i : 100000;
            saved.append(QJsonObject{{"stockCode", QString::number(code)}, {"stockName", QStringLiteral("基金%1").arg(i)},
                                     {"amount", 1000 + i}, {"profit", 1}});
        }
        m_fixture.server->setReply("GET", kSnapshotPath,
                                   FakeReply::envelope(QJsonObject{{QStringLiteral("positions"), saved}}));
        QPointer<FundPositionSnapshotDialog> dialog = shownDialog();
        QTRY_COMPARE(dialog->rows().size(), FundPositionSnapshotDialog::maxRows);
        const QString refusal = QStringLiteral("第 %1 行与第 1 行是同一只基金，请合并为一行").arg(count);
        QVERIFY(SettledClick::clickWhenSettled(dialog->findChild<QPushButton *>("saveButton"), "保存快照"));
        // The press has returned with no event handled since: a check on a worker has not answered yet.
        QVERIFY2(labelText(dialog, "errorText") != refusal, "the funds were checked before the press returned");

        QTRY_COMPARE(labelText(dialog, "errorText"), refusal);
        QVERIFY(m_fixture.server->requestsTo("POST", kSnapshotSavePath).isEmpty());
        delete dialog;
    }

    void closingTheDialogStopsItsReads_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("held");
        for (const char *way : {"取消", "Escape", "the window's close", "deleted"}) {
            QTest::addRow("%s, the cards' NAVs under way", way) << QString::fromUtf8(way) << kQuotesPath;
            QTest::addRow("%s, the saved snapshot under way", way) << QString::fromUtf8(way) << kSnapshotPath;
        }
    }

    // Given the dialog's reads held by the server (the saved snapshot, or the NAV each card of it reads),
    // when the user closes the dialog, whichever way, or it is deleted, then each read under way is aborted
    // by the client and nothing more is asked: a read left running outlived its screen, and a program
    // ending during one failed at its exit.
    void closingTheDialogStopsItsReads()
    {
        QFETCH(QString, way);
        QFETCH(QString, held);
        constexpr int cards = 3;
        m_fixture.server->setReply("GET", kSnapshotPath, savedFunds(cards));
        m_fixture.server->setReply("GET", held, FakeReply::envelope(QJsonValue::Null).heldBack());
        const ClientReplies replies;
        QPointer<FundPositionSnapshotDialog> dialog = shownDialog();
        const int asked = held == kQuotesPath ? cards : 1;
        QTRY_VERIFY2(m_fixture.server->heldCount() == asked, "the reads reached the server");

        if (way == u"取消") {
            QVERIFY(SettledClick::clickWhenSettled(dialog->findChild<QPushButton *>("cancelButton"), "取消"));
        } else if (way == u"Escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (way == u"the window's close") {
            m_window->close();
        } else {
            delete dialog;
        }
        QVERIFY(!dialog || !dialog->isVisible());

        QTRY_VERIFY2(replies.abortedTo("GET", held) == asked, "the client aborted every read under way");
        QCOMPARE(replies.underWayTo("GET", held), 0);
        m_fixture.server->releaseHeld();
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", kSnapshotPath), 1);
        QCOMPARE(replies.madeTo("GET", kQuotesPath), held == kQuotesPath ? cards : 0);
        delete dialog;
    }

    // A card removed while its NAV is read aborts that read; the other cards' reads go on.
    void aRemovedCardStopsItsNavRead()
    {
        constexpr int cards = 3;
        m_fixture.server->setReply("GET", kSnapshotPath, savedFunds(cards));
        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(QJsonObject{}).heldBack());
        const ClientReplies replies;
        QPointer<FundPositionSnapshotDialog> dialog = shownDialog();
        QTRY_VERIFY2(m_fixture.server->heldCount() == cards, "every card's NAV read reached the server");

        QVERIFY(SettledClick::clickWhenSettled(dialog->rows().at(1)->findChild<QToolButton *>("removeRowButton"),
                                               "the second card's 删除"));

        QTRY_VERIFY2(replies.abortedTo("GET", kQuotesPath) == 1, "the removed card's read was aborted");
        QCOMPARE(replies.underWayTo("GET", kQuotesPath), cards - 1);
        QCOMPARE(dialog->rows().size(), cards - 1);
        m_fixture.server->releaseHeld();
        QTRY_VERIFY2(replies.underWayTo("GET", kQuotesPath) == 0, "the others were answered");
        QCOMPARE(replies.abortedTo("GET", kQuotesPath), 1);
        QCOMPARE(replies.madeTo("GET", kQuotesPath), cards);
        delete dialog;
    }

    // Given a saved snapshot of a hundred funds, each of whose cards reads its NAV, while the server holds
    // the answers, then the cards ask a few at a time, the first cards first; once the answers come, every
    // card shows its NAV. A hundred reads at once made a hundred replies, most of them only waiting in Qt.
    void theCardsReadTheirNavsAFewAtATime()
    {
        const int cards = int(FundPositionSnapshotDialog::maxRows);
        const int most = FundPositionSnapshotDialog::mostNavsInFlight;
        QJsonObject navs;
        for (int i = 0; i < cards; ++i)
            navs.insert(QString::number(100000 + i), 1.5);
        m_fixture.server->setReply("GET", kSnapshotPath, savedFunds(cards));
        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(navs).heldBack());
        const ClientReplies replies;
        RepliesInFlight inFlight(NetworkManagers::journal(), kQuotesPath, *m_fixture.server);
        QPointer<FundPositionSnapshotDialog> dialog = shownDialog();

        QTRY_COMPARE(dialog->rows().size(), cards);
        QTRY_VERIFY2(m_fixture.server->heldCount() >= most, "the first cards' NAV reads reached the server");
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.madeTo("GET", kQuotesPath), most);
        QStringList asked;
        QStringList first;
        for (const RecordedRequest &request : m_fixture.server->requestsTo("GET", kQuotesPath))
            asked.append(request.queryValue("codes"));
        for (int i = 0; i < most; ++i)
            first.append(QString::number(100000 + i));
        asked.sort();
        QCOMPARE(asked, first);

        m_fixture.server->setReply("GET", kQuotesPath, FakeReply::envelope(navs));
        m_fixture.server->releaseHeld();
        const auto shown = [&dialog] {
            return int(std::ranges::count_if(dialog->rows(), [](FundSnapshotRowCard *card) {
                return labelText(card, "navText") == QStringLiteral("净值 1.5000");
            }));
        };
        QTRY_COMPARE(shown(), cards);
        QCOMPARE(replies.madeTo("GET", kQuotesPath), cards);
        QVERIFY2(inFlight.most() <= most, qPrintable(QString::number(inFlight.most())));
        delete dialog;
    }

    void refusalsSendNothingAndAFailureKeepsTheRows()
    {
        m_fixture.server->setReply("POST", kSnapshotSavePath,
                                   FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("账户不存在")));
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        QTRY_COMPARE(dialog->rows().size(), 1);
        FundSnapshotRowCard *row = dialog->rows().first();
        auto *save = dialog->findChild<QPushButton *>("saveButton");

        save->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("请至少添加一只基金"));
        row->findChild<QLineEdit *>("fundField")->setText(QStringLiteral("005827"));
        save->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("第 1 行请输入正确的持有金额"));
        row->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("50"));
        row->findChild<QLineEdit *>("profitField")->setText(QStringLiteral("x"));
        save->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("第 1 行请输入正确的持有收益"));
        // An amount with an exponent is no amount: it is told, not read as 1000.
        auto *amount = row->findChild<QLineEdit *>("amountField");
        amount->clear();
        QTest::keyClicks(amount, QStringLiteral("1e3"));
        save->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("第 1 行请输入正确的持有金额"));
        amount->setText(QStringLiteral("50"));
        QVERIFY(m_fixture.server->requestsTo("POST", kSnapshotSavePath).isEmpty());

        row->findChild<QLineEdit *>("profitField")->setText(QStringLiteral("0"));
        save->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("保存基金快照失败: 账户不存在"));
        QVERIFY(save->isEnabled());
        QCOMPARE(dialog->rows().size(), 1);
        QCOMPARE(row->code(), QStringLiteral("005827"));
        delete dialog;
    }

    void aFundCodeOfZerosIsNotSaved_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("saved");
        QTest::newRow("typed") << "某基金 (000000)" << QJsonValue();
        QTest::newRow("typed with its mark") << "000000.OF" << QJsonValue();
        QTest::newRow("the snapshot saved before")
            << "" << QJsonValue(QJsonObject{{"positions", QJsonArray{snapshotObject(
                                                   R"({"stockCode": "000000", "stockName": "某基金", "amount": 100, "profit": 1})")}}});
    }

    // A code of zeros names no fund: a row under it would be a holding of nothing.
    void aFundCodeOfZerosIsNotSaved()
    {
        QFETCH(QString, typed);
        QFETCH(QJsonValue, saved);
        m_fixture.server->setReply("GET", kSnapshotPath, FakeReply::envelope(saved));
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        QTRY_COMPARE(dialog->rows().size(), 1);
        FundSnapshotRowCard *row = dialog->rows().first();
        if (!typed.isEmpty()) {
            row->findChild<QLineEdit *>("fundField")->setText(typed);
            row->findChild<QLineEdit *>("amountField")->setText(QStringLiteral("100"));
            row->findChild<QLineEdit *>("profitField")->setText(QStringLiteral("1"));
        }
        QTRY_VERIFY(!fieldText(row, "fundField").isEmpty());

        dialog->findChild<QPushButton *>("saveButton")->click();

        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("第 1 行基金代码无效，请从搜索结果中选择基金"));
        QVERIFY(m_fixture.server->requestsTo("POST", kSnapshotSavePath).isEmpty());
        delete dialog;
    }

    void recognisedRowsAreAppended()
    {
        QTemporaryDir folder;
        const QString path = picture(folder, QStringLiteral("SHOT.PNG"));
        FundPositionSnapshotDialog *dialog = shownDialog();
        QTRY_COMPARE(dialog->rows().size(), 1);

        dialog->findChild<QPushButton *>("uploadButton")->click();
        QTRY_VERIFY(visibleDialog("FundImageRecognizeSubDialog"));
        QVERIFY(dialog->findChild<QLabel *>("recognizingText")->isVisible());
        visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog")->handleDroppedFiles({path});

        QTRY_COMPARE(dialog->rows().size(), 3);
        QCOMPARE(fieldText(dialog->rows().at(1), "fundField"), QStringLiteral("易方达优质 (110011)"));
        QCOMPARE(fieldText(dialog->rows().at(1), "amountField"), QStringLiteral("2000"));
        QCOMPARE(fieldText(dialog->rows().at(1), "profitField"), QStringLiteral("150.5"));
        QCOMPARE(fieldText(dialog->rows().at(2), "fundField"), QStringLiteral("某基金 ()"));
        QVERIFY(!dialog->findChild<QLabel *>("recognizingText")->isVisible());
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kRecognizePath).first().jsonBody().toObject();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(sent.value("image").toString(), QString::fromLatin1(file.readAll().toBase64()));
        QCOMPARE(sent.value("imageType").toString(), QStringLiteral("png"));
        QCOMPARE(sent.value("accountType").toInt(), 6);
        QCOMPARE(sent.value("currencySymbol").toString(), QStringLiteral("¥"));
        QVERIFY(m_fixture.server->requestsTo("GET", kQuotesPath).isEmpty());

        dialog->findChild<QPushButton *>("saveButton")->click();
        QTRY_COMPARE(labelText(dialog, "errorText"), QStringLiteral("第 3 行请从搜索结果中选择基金"));
        delete dialog;
    }

    void aRowSearchesFromTwoCharactersAndAPickFillsIt()
    {
        m_fixture.server->setReply(
            "GET", kSnapshotSearchPath,
            FakeReply::envelope(QJsonArray{snapshotObject(R"({"id": 1, "stockCode": "005827", "stockName": "易方达蓝筹",
                                                      "stockSymbol": "005827", "marketType": 6})")})
                .heldBack());
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        QTRY_COMPARE(dialog->rows().size(), 1);
        FundSnapshotRowCard *row = dialog->rows().first();
        auto *fund = row->findChild<QLineEdit *>("fundField");

        fund->setText(QStringLiteral("易"));
        fund->setText(QStringLiteral("易方"));
        fund->setText(QStringLiteral("易方达"));
        // The text typed while the first search is answered is searched once it is.
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        QTRY_COMPARE(m_fixture.server->requestsTo("GET", kSnapshotSearchPath).size(), 2);
        QTRY_COMPARE(m_fixture.server->heldCount(), 1);
        m_fixture.server->releaseHeld();
        const auto asked = m_fixture.server->requestsTo("GET", kSnapshotSearchPath);
        QCOMPARE(asked.at(0).queryValue(QStringLiteral("stockStr")), QStringLiteral("易方"));
        QCOMPARE(asked.at(1).queryValue(QStringLiteral("stockStr")), QStringLiteral("易方达"));
        QListWidget *results = nullptr;
        QTRY_VERIFY((results = row->findChild<QListWidget *>("resultList")) && results->isVisible());
        QCOMPARE(results->count(), 1);
        const ClientReplies replies;

        results->itemClicked(results->item(0));
        QCOMPARE(fund->text(), QStringLiteral("易方达蓝筹 (005827)"));
        QVERIFY(!results->isVisible());
        QCOMPARE(row->code(), QStringLiteral("005827"));
        QVERIFY(PostedWork::run());
        QCOMPARE(replies.requests(), QStringList());
        QCOMPARE(m_fixture.server->requestsTo("GET", kSnapshotSearchPath).size(), 2);
        delete dialog;
    }

    // A row's search that fails says why under the field, not as one without a match; 重试 searches the
    // same text again.
    void aRowsFailedSearchSaysWhyAndRetries()
    {
        m_fixture.server->enqueueReply("GET", kSnapshotSearchPath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙")));
        m_fixture.server->enqueueReply(
            "GET", kSnapshotSearchPath,
            FakeReply::envelope(QJsonArray{snapshotObject(R"({"id": 1, "stockCode": "005827", "stockName": "易方达蓝筹",
                                                      "stockSymbol": "005827", "marketType": 6})")}));
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        QTRY_COMPARE(dialog->rows().size(), 1);
        FundSnapshotRowCard *row = dialog->rows().first();
        auto *fund = row->findChild<QLineEdit *>("fundField");
        fund->setText(QStringLiteral("易方达"));

        QWidget *failure = nullptr;
        QTRY_VERIFY((failure = row->findChild<QWidget *>("searchFailure")) && failure->isVisible());
        QCOMPARE(labelText(failure, "errorMessage"), QStringLiteral("搜索失败: Exception: 搜索基金失败: 服务繁忙"));
        QCOMPARE(fund->text(), QStringLiteral("易方达"));
        auto *retry = failure->findChild<QPushButton *>("retryButton");
        QVERIFY(retry && retry->isVisible());
        retry->click();

        QListWidget *results = nullptr;
        QTRY_VERIFY((results = row->findChild<QListWidget *>("resultList")) && results->isVisible());
        QCOMPARE(results->count(), 1);
        QVERIFY(!row->findChild<QWidget *>("searchFailure"));
        const auto asked = m_fixture.server->requestsTo("GET", kSnapshotSearchPath);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).queryValue(QStringLiteral("stockStr")), QStringLiteral("易方达"));
        delete dialog;
    }

    void thePickerChoosesAFileAndRecognitionStarts()
    {
        QTemporaryDir folder;
        const QByteArray webp = TestPictures::encoded("WEBP");
        const QString path = written(folder, QStringLiteral("b.webp"), webp);
        auto *dialog = new FundImageRecognizeSubDialog(m_window.get(), ApiService());
        dialog->show();

        QTest::mouseClick(dialog->findChild<FileDropArea *>("imageDropArea"), Qt::LeftButton);
        QFileDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog->findChild<QFileDialog *>("recognizeFileDialog")));
        picker->selectFile(path);
        static_cast<QDialog *>(picker)->accept();

        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).size(), 1);
        const QJsonObject sent = m_fixture.server->requestsTo("POST", kRecognizePath).first().jsonBody().toObject();
        QCOMPARE(sent.value("imageType").toString(), QStringLiteral("webp"));
        QCOMPARE(sent.value("image").toString(), QString::fromLatin1(webp.toBase64()));
        QTRY_VERIFY(!dialog->isVisible());
    }

    void imageTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("png upper case") << "/x/SHOT.PNG" << "png" << "";
        QTest::newRow("jpg") << "/x/a.jpg" << "jpeg" << "";
        QTest::newRow("jpeg") << "/x/a.JPEG" << "jpeg" << "";
        QTest::newRow("webp") << "/x/a.webp" << "webp" << "";
        QTest::newRow("gif") << "/x/holdings.gif" << "jpeg" << "不支持的图片格式 .gif，请使用 PNG / JPG / WebP";
    }

    void imageTypes()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QFETCH(QString, refusal);

        QCOMPARE(FundImageRecognizeSubDialog::imageTypeOf(path), type);
        QCOMPARE(FundImageRecognizeSubDialog::formatRefusal(path).value_or(QString()), refusal);
    }

    // Given an answer listing a thousand holdings, then the first two hundred become rows and the
    // message says how many were left out.
    void aRecognitionAddsAtMostTwoHundredRows()
    {
        QJsonArray positions;
        for (int index = 0; index < 1000; ++index)
            positions.append(QJsonObject{
                {"stockCode", QString::number(110000 + index)}, {"stockName", "基金"}, {"amount", 10}});
        m_fixture.server->setReply("POST", kRecognizePath,
                                   FakeReply::envelope(QJsonObject{{"positions", positions}}));
        QTemporaryDir folder;
        FundPositionSnapshotDialog *dialog = shownDialog();
        QTRY_COMPARE(dialog->rows().size(), 1);

        dialog->findChild<QPushButton *>("uploadButton")->click();
        FundImageRecognizeSubDialog *recognition = nullptr;
        QTRY_VERIFY(
            (recognition = visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog")));
        recognition->handleDroppedFiles({picture(folder, QStringLiteral("shot.png"))});

        QTRY_COMPARE(dialog->rows().size(), 201);
        QCOMPARE(fieldText(dialog->rows().at(200), "fundField"), QStringLiteral("基金 (110199)"));
        QTRY_COMPARE(labelText(dialog, "errorText"),
                     QStringLiteral("识别结果超过 200 条，另有 800 条未添加"));
        delete dialog;
    }

    void aPipeOrADeviceNamedLikeAPictureIsNeverRead_data() { NonRegularFiles::addPictureLikeRows(); }

    // Nothing guarded this dialog: the pipe blocked the window for ever and the device was read to no end.
    void aPipeOrADeviceNamedLikeAPictureIsNeverRead()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = NonRegularFiles::make(kind, folder.path(), QStringLiteral("holdings.png"));
        QVERIFY(!path.isEmpty());
        auto *dialog = new FundImageRecognizeSubDialog(m_window.get(), ApiService());
        dialog->show();

        dialog->handleDroppedFiles({path});

        QTRY_COMPARE(labelText(dialog, "pickerError"), QStringLiteral("所选的不是图片文件，请重新选择"));
        QVERIFY(dialog->findChild<QLabel *>("pickerError")->isVisible());
        QVERIFY(m_fixture.server->requestsTo("POST", kRecognizePath).isEmpty());
        delete dialog;
    }

    void textNamedLikeAPictureIsNeverSent_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::newRow("picked") << true;
        QTest::newRow("dropped") << false;
    }

    // It went up to the recognition, and the rows of its reply were filled in.
    void textNamedLikeAPictureIsNeverSent()
    {
        QFETCH(bool, picked);
        QTemporaryDir folder;
        const QString fake = written(folder, QStringLiteral("fake.png"), "not a picture");
        auto *dialog = new FundImageRecognizeSubDialog(m_window.get(), ApiService());
        dialog->show();
        auto *area = dialog->findChild<FileDropArea *>("imageDropArea");

        if (picked) {
            QTest::mouseClick(area, Qt::LeftButton);
            QFileDialog *picker = nullptr;
            QTRY_VERIFY((picker = dialog->findChild<QFileDialog *>("recognizeFileDialog")));
            picker->selectFile(fake);
            static_cast<QDialog *>(picker)->accept();
        } else {
            FileDrop::drop(area, {fake});
        }

        QTRY_COMPARE(labelText(dialog, "pickerError"), QStringLiteral("所选的不是图片文件，请重新选择"));
        QVERIFY(dialog->findChild<QLabel *>("pickerError")->isVisible());
        QVERIFY(area->isVisible());
        // A picture dropped next is the one upload the server sees.
        QFile shot(picture(folder, QStringLiteral("shot.png")));
        QVERIFY(shot.open(QIODevice::ReadOnly));
        FileDrop::drop(area, {shot.fileName()});
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).size(), 1);
        QCOMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).first().jsonBody()["image"].toString(),
                 QString::fromLatin1(shot.readAll().toBase64()));
        QTRY_VERIFY(!dialog->isVisible());
        delete dialog;
    }

    // Given a picture picked in the file dialog, then it is sent as it is, shown small beside the
    // recognition, or refused with this message before anything is sent.
    void aPictureOfManyMegapixels_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QString>("refusal");
        // Mend: Qt holds no 8000 x 8000 picture decoded (256 MB), and it was refused as no picture.
        QTest::newRow("8000 x 8000") << LargePictures::png(QSize(8000, 8000), Qt::white) << QString();
        QTest::newRow("claiming 60000 x 60000") << LargePictures::pngClaiming(QSize(60000, 60000))
                                                << QStringLiteral("图片尺寸过大，请压缩或裁剪后再上传");
        // Mend: it was sent, half grey.
        const QByteArray photo = LargePictures::jpegInQuarters(
            QSize(8000, 8000), {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200), QColor(220, 220, 60)},
            false, 6);
        QTest::newRow("the first half of an 8000 x 8000 photo")
            << photo.left(photo.size() / 2) << QStringLiteral("图片文件不完整，请重新选择");
    }

    void aPictureOfManyMegapixels()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QString, refusal);
        QTemporaryDir folder;
        const QString path = written(folder, QStringLiteral("holdings.png"), picture);
        m_fixture.server->setReply("POST", kRecognizePath, recognised());
        auto *dialog = new FundImageRecognizeSubDialog(m_window.get(), ApiService());
        dialog->show();
        auto *area = dialog->findChild<FileDropArea *>("imageDropArea");
        QTRY_VERIFY(area->isVisible());

        QTest::mouseClick(area, Qt::LeftButton);
        QFileDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog->findChild<QFileDialog *>("recognizeFileDialog")));
        picker->selectFile(path);
        static_cast<QDialog *>(picker)->accept();

        // A picture of 64 megapixels is decoded (scaled) before it goes; on a loaded machine that takes a
        // while.
        QTRY_VERIFY2_WITH_TIMEOUT(!m_fixture.server->requestsTo("POST", kRecognizePath).isEmpty()
                                      || !labelText(dialog, "pickerError").isEmpty(),
                                  "the picture was neither sent nor refused", 120000);
        QCOMPARE(labelText(dialog, "pickerError"), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).size(), 1);
            QCOMPARE(
                m_fixture.server->requestsTo("POST", kRecognizePath).first().jsonBody()["image"].toString(),
                QString::fromLatin1(picture.toBase64()));
        } else {
            QVERIFY(area->isVisible());
            QVERIFY(m_fixture.server->requestsTo("POST", kRecognizePath).isEmpty());
        }
        const QPixmap preview = dialog->findChild<QLabel *>("imagePreview")->pixmap();
        QCOMPARE(preview.isNull(), !refusal.isEmpty());
        delete dialog;
    }

    void aRefusedDropAFailureAndRetry()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("a.jpg"));
        QImage(4, 4, QImage::Format_RGB32).save(path, "JPG");
        m_fixture.server->enqueueReply("POST", kRecognizePath,
                                       FakeReply::envelope(QJsonValue::Null, 500, QStringLiteral("图片无法识别")));
        m_fixture.server->enqueueReply("POST", kRecognizePath, recognised());
        std::optional<QJsonObject> reply;
        bool done = false;
        auto run = [&]() -> QCoro::Task<> {
            reply = co_await FundImageRecognizeSubDialog::recognize(m_window.get(), ApiService());
            done = true;
        };
        run();
        QTRY_VERIFY(visibleDialog("FundImageRecognizeSubDialog"));
        auto *dialog = visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog");

        FileDrop::drop(dialog->findChild<FileDropArea *>("imageDropArea"),
                       {folder.filePath(QStringLiteral("holdings.gif"))});
        QCOMPARE(labelText(dialog, "pickerError"), QStringLiteral("不支持的图片格式 .gif，请使用 PNG / JPG / WebP"));
        QVERIFY(dialog->findChild<QLabel *>("pickerError")->isVisible());
        QVERIFY(m_fixture.server->requestsTo("POST", kRecognizePath).isEmpty());

        FileDrop::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {path});
        QTRY_COMPARE(labelText(dialog, "previewError"), QStringLiteral("图片无法识别"));
        QVERIFY(dialog->findChild<QLabel *>("previewError")->isVisible());
        auto *start = dialog->findChild<QPushButton *>("startButton");
        QCOMPARE(start->text(), QStringLiteral("重试"));
        QCOMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).first().jsonBody()["imageType"].toString(),
                 QStringLiteral("jpeg"));
        start->click();

        QTRY_VERIFY(done);
        QVERIFY(reply);
        QCOMPARE(reply->value("positions").toArray().size(), 2);
    }

    void closingWhileTheServerWorksGivesNothing()
    {
        QTemporaryDir folder;
        const QString path = written(folder, QStringLiteral("a.webp"), TestPictures::encoded("WEBP"));
        // The answer never comes while the dialog is open.
        m_fixture.server->setReply("POST", kRecognizePath, recognised().heldBack());
        auto *dialog = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        QTRY_COMPARE(dialog->rows().size(), 1);
        dialog->findChild<QPushButton *>("uploadButton")->click();
        QTRY_VERIFY(visibleDialog("FundImageRecognizeSubDialog"));
        auto *recognizer = visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog");
        recognizer->choose(path);
        QSignalSpy closed(m_fixture.server.get(), &FakeJournalServer::connectionClosed);
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).size(), 1);
        QVERIFY(recognizer->findChild<QPushButton *>("cancelButton")->isVisible());

        recognizer->findChild<QToolButton *>()->click(); // the title's close button

        QTRY_VERIFY(!visibleDialog("FundImageRecognizeSubDialog"));
        QTRY_VERIFY(!dialog->findChild<QLabel *>("recognizingText")->isVisible());
        // The request ends with the dialog, before its answer was sent
        const quint64 connection = m_fixture.server->requestsTo("POST", kRecognizePath).constFirst().connectionId;
        QTRY_VERIFY(std::ranges::any_of(
            closed, [connection](const QList<QVariant> &args) { return args.constFirst().toULongLong() == connection; }));
        QVERIFY(m_fixture.server->answeredTo("POST", kRecognizePath).isEmpty());
        QCOMPARE(dialog->rows().size(), 1);
        delete dialog;
    }

    // Mend: the picture was checked, read and made into its preview on the window's thread, as the
    // holdings dialog's was: an 8000 x 8000 screenshot held it for seconds. The dialog says that it reads,
    // the window turns meanwhile, and only then is the picture sent.
    void aLargePictureIsReadWhileTheWindowTurns()
    {
        QTemporaryDir folder;
        const QString path
            = written(folder, QStringLiteral("holdings.png"), LargePictures::png(QSize(8000, 8000), Qt::white));
        auto *dialog = new FundImageRecognizeSubDialog(m_window.get(), ApiService());
        dialog->show();
        const auto reading = [dialog] {
            auto *line = dialog->findChild<QLabel *>("busyText");
            return line && line->isVisible() && line->text() == QStringLiteral("正在读取图片…");
        };
        const ClientReplies replies;
        const WindowTurns turns(reading);

        FileDrop::drop(dialog->findChild<FileDropArea *>("imageDropArea"), {path});

        QTRY_VERIFY2(reading(), "the dialog did not say that it reads the picture");
        QCOMPARE(replies.madeTo("POST", kRecognizePath), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!reading(), "the picture was not read", 120000);
        QVERIFY(turns.count() > 0);
        QTRY_COMPARE(m_fixture.server->requestsTo("POST", kRecognizePath).size(), 1);
        QVERIFY(!dialog->findChild<QLabel *>("imagePreview")->pixmap().isNull());
        delete dialog;
    }

    void closingWhileThePictureIsReadSendsNothing()
    {
        QTemporaryDir folder;
        const QString path
            = written(folder, QStringLiteral("holdings.png"), LargePictures::png(QSize(8000, 8000), Qt::white));
        FundPositionSnapshotDialog *dialog = shownDialog();
        QTRY_COMPARE(dialog->rows().size(), 1);
        dialog->findChild<QPushButton *>("uploadButton")->click();
        FundImageRecognizeSubDialog *recognizer = nullptr;
        QTRY_VERIFY((recognizer = visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog")));
        const ClientReplies replies;
        FileDrop::drop(recognizer->findChild<FileDropArea *>("imageDropArea"), {path});
        QTRY_VERIFY2(labelText(recognizer, "busyText") == QStringLiteral("正在读取图片…"),
                     "the dialog did not say that it reads the picture");

        recognizer->findChild<QPushButton *>("cancelButton")->click();

        QTRY_VERIFY(!visibleDialog("FundImageRecognizeSubDialog"));
        QTRY_VERIFY(!dialog->findChild<QLabel *>("recognizingText")->isVisible());
        // The reading ends on its worker with no dialog to take the picture.
        QVERIFY(AllWorkDone::run(120000));
        QCOMPARE(replies.madeTo("POST", kRecognizePath), 0);
        QVERIFY(m_fixture.server->requestsTo("POST", kRecognizePath).isEmpty());
        QCOMPARE(dialog->rows().size(), 1);
        delete dialog;
    }

    void aSecondRecognitionAsksWhetherToReplaceOrAdd_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("funds");
        const QString first = QStringLiteral("易方达优质 (110011)");
        const QString second = QStringLiteral("某基金 ()");
        const QString third = QStringLiteral("华夏成长 (000001)");
        QTest::newRow("替换") << "替换" << QStringList{third};
        QTest::newRow("追加") << "追加" << QStringList{QString(), first, second, third};
        QTest::newRow("取消") << "取消" << QStringList{QString(), first, second};
    }

    // Mend: a second screenshot added its funds after those there were without a word, the same funds
    // twice. The user is asked; a card left blank is no fund to ask about.
    void aSecondRecognitionAsksWhetherToReplaceOrAdd()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, funds);
        m_fixture.server->enqueueReply("POST", kRecognizePath, recognised());
        m_fixture.server->setReply("POST", kRecognizePath,
                                   FakeReply::envelope(QJsonObject{{"positions", QJsonArray{snapshotObject(
                                       R"({"stockCode": "000001", "stockName": "华夏成长", "amount": 500})")}}}));
        QTemporaryDir folder;
        const QString shot = picture(folder, QStringLiteral("shot.png"));
        FundPositionSnapshotDialog *dialog = shownDialog();
        QTRY_COMPARE(dialog->rows().size(), 1);
        const auto recognise = [&] {
            dialog->findChild<QPushButton *>("uploadButton")->click();
            FundImageRecognizeSubDialog *recognizer = nullptr;
            QTRY_VERIFY((recognizer = visibleDialog<FundImageRecognizeSubDialog>("FundImageRecognizeSubDialog")));
            FileDrop::drop(recognizer->findChild<FileDropArea *>("imageDropArea"), {shot});
        };
        recognise();
        QTRY_COMPARE(dialog->rows().size(), 3);
        QVERIFY(!OpenDialogs::find<QLabel>("recognitionMergeText"));

        recognise();

        QTRY_VERIFY2(OpenDialogs::find<QLabel>("recognitionMergeText"), "nothing asked what to do with the funds");
        QVERIFY(OpenDialogs::find<QLabel>("recognitionMergeText")
                    ->text()
                    .startsWith(QStringLiteral("已录入 2 只基金，本次识别出 1 只基金。")));
        QCOMPARE(dialog->rows().size(), 3);
        QPushButton *chosen = OpenDialogs::buttonBeside(OpenDialogs::find<QLabel>("recognitionMergeText"), answer);
        QVERIFY(chosen);
        chosen->click();

        QTRY_VERIFY(!OpenDialogs::find<QLabel>("recognitionMergeText"));
        QTRY_COMPARE(dialog->rows().size(), funds.size());
        QStringList shown;
        for (QWidget *row : dialog->rows())
            shown.append(fieldText(row, "fundField"));
        QCOMPARE(shown, funds);
        QVERIFY(!dialog->findChild<QLabel *>("recognizingText")->isVisible());
        delete dialog;
    }

private:
    // A snapshot dialog of a fund account, shown; it loads the saved snapshot and starts with one row.
    FundPositionSnapshotDialog *shownDialog()
    {
        auto *dialog
            = new FundPositionSnapshotDialog(m_window.get(), ApiService(), 5, QStringLiteral("基金"));
        dialog->show();
        return dialog;
    }

    static QString written(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    static QString picture(const QTemporaryDir &folder, const QString &name)
    {
        const QString path = folder.filePath(name);
        QImage(4, 4, QImage::Format_RGB32).save(path, "PNG");
        return path;
    }

    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
};

VORNIC_TEST_MAIN(FundSnapshotDialogTest)
#include "tst_fund_snapshot_dialog.moc"
