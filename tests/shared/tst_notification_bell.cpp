/*
 * Tests the notification bell with its badge, panel and tiles, by clicks in a shown window.
 * Notifications enter through the one NotificationCenter, the badge follows its unread count, a
 * click on the bell opens the panel and marks all read, and a click on a tile may lead on to a
 * forecast dialog. The centre, the preferences and the clock outlive a single test, so init()
 * clears the stored records, reloads the centre and fixes the time before it builds a new window.
 * The tray service is made once and shared, with its flashing stopped before each test.
 */
#include "features/ai_prediction/presentation/kronos_prediction_dialog.h"
#include "shared/theme/app_theme.h"
#include "core/services/notification_center.h"
#include "shared/window/tray_service.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "shared/notifications/notification_bell.h"
#include "shared/notifications/notification_list.h"
#include "shared/notifications/notification_panel.h"
#include "shared/notifications/notification_time_text.h"
#include "shared/widgets/overlay_dialog.h"
#include "support/scroll_to_end.h"
#include "support/shown_widgets.h"
#include "support/storage_test_env.h"
#include "support/test_main.h"
#include "support/zone_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A Monday afternoon.
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 0));

// One instance serves the whole process, so what a test adds would still be there for the next one
// if init() did not load the centre again.
NotificationCenter &center()
{
    return NotificationCenter::instance();
}

// Numbers the messages from 1 in the order they are added. The newest has the highest number, and
// a list with the newest first starts with "第3条" after three calls of add().
void addNotifications(int count)
{
    for (int index = 0; index < count; ++index)
        center().add(QStringLiteral("第%1条").arg(index + 1), QStringLiteral("止损提醒"), NotifType::stopLoss);
}

// The payload decides what a click on the tile does; the texts stay the same for each route.
void addPrediction(const QJsonObject &payload)
{
    center().add(QStringLiteral("贵州茅台(600519) AI 形态分析已完成，点击查看"), QStringLiteral("AI 形态分析完成"),
                 NotifType::system, payload);
}

// Reads the preferences and not the centre, to show what would survive a restart. A missing key
// gives an empty array.
QJsonArray storedRecords()
{
    const QString stored = StorageUtils::preferences().value("notification_records").toString();
    return QJsonDocument::fromJson(stored.toUtf8()).array();
}

// The click is handled before the call returns, so callers can check its direct effects at once
// and need to wait only for what is put off to the event loop.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class TestNotificationBell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void badgeText_data();
    void badgeText();
    void badgeIsPaintedOnlyWithUnread();
    void openingMarksAllReadAndStopsTheFlashing();
    void panelSitsUnderTheBell();
    void ways_to_close_data();
    void ways_to_close();
    void notificationArrivingWhileOpenShowsUnread();
    void emptyListSaysSo();
    void listScrollsBeyondItsHeight();
    void aFullListFillsInOrderToTheLast();
    void fiftyThousandStoredNotificationsShowThoseKept();
    void tileShowsTitleTwoLinesAndTime();
    void aCutTileShowsItsTextsWholeInItsTooltip_data();
    void aCutTileShowsItsTextsWholeInItsTooltip();
    void tileRoutes_data();
    void tileRoutes();
    void timeText_data();
    void timeText();
    void timeTextIsBeijingsWhateverTheComputersZone_data();
    void timeTextIsBeijingsWhateverTheComputersZone();

private:
    NotificationBell *bell() const { return m_bell; }
    NotificationPanel *openPanel();
    OverlayDialog *openedDialog() const;
    QPushButton *panelButton(const QString &name) const;

    // Declared first and therefore destroyed last, after the tray service and the window.
    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<TrayService> m_tray;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window, which deletes it; cleanup() only clears the pointer.
    NotificationBell *m_bell = nullptr;
};

void TestNotificationBell::initTestCase()
{
    AppTheme::apply();
    // The storage environment starts before anything here reads or writes the preferences.
    m_storage = std::make_unique<StorageTestEnv>();
    m_storage->start();
    TrayService::Options tray;
    // Far longer than a test runs, so no tick of the flashing falls into one.
    tray.flashInterval = 1h;
    // Answers for the system, so the tests do not depend on a desktop that has a tray.
    tray.trayAvailable = [] { return true; };
    // Does nothing, so leaving through the tray cannot end the test program.
    tray.exitApp = [] {};
    m_tray = std::make_unique<TrayService>(tray);
    m_tray->init();
    QVERIFY(m_tray->isInitialized());
}

void TestNotificationBell::init()
{
    Clock::setFixed(kNow);
    // Must come before the centre's init(), which reads this key: the other way round the records
    // of the test before would be loaded again.
    StorageUtils::preferences().remove("notification_records");
    await(center().init());
    m_tray->stopFlashing();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    auto *row = new QHBoxLayout(m_window.get());
    // Puts the bell 12 pixels from the top and 40 from the right edge, which leaves the lower left
    // of the window free for a click beside the panel.
    row->setContentsMargins(0, 12, 40, 0);
    row->addStretch(1);
    m_bell = new NotificationBell;
    m_bell->setTray(m_tray.get());
    // The layout makes the window the bell's parent, and with that its owner.
    row->addWidget(m_bell, 0, Qt::AlignTop);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestNotificationBell::cleanup()
{
    // Deletes the bell along with the window, and the pointer is cleared right after so that it
    // does not dangle between tests.
    m_window.reset();
    m_bell = nullptr;
    Clock::reset();
}

// Clicks the bell, which toggles: on an open panel the same click would close it. Callers check
// the result before they use it.
NotificationPanel *TestNotificationBell::openPanel()
{
    click(bell());
    return bell()->panel();
}

OverlayDialog *TestNotificationBell::openedDialog() const
{
    // Looks for a visible dialog, since one that has closed may still be a child of the window
    // until it is deleted.
    for (auto *dialog : m_window->findChildren<OverlayDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Finds a button by its object name. The panel must be open, as it is used here without a check.
QPushButton *TestNotificationBell::panelButton(const QString &name) const
{
    return bell()->panel()->findChild<QPushButton *>(name);
}

void TestNotificationBell::badgeText_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1";
    // 99 is the last number written out, and 100 is the first to become "99+". With nothing unread
    // the text is empty.
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("200") << 200 << "99+";
}

void TestNotificationBell::badgeText()
{
    QFETCH(int, unread);
    QFETCH(QString, text);

    QCOMPARE(NotificationBell::badgeText(unread), text);
}

void TestNotificationBell::badgeIsPaintedOnlyWithUnread()
{
    // Inside the badge's circle, above its text.
    const QPoint inBadge(bell()->width() - NotificationBell::badgeSize / 2, 2);
    // Shows that the point is not red to begin with; without this, the check after adding would
    // prove nothing. Each grab paints the bell anew with the unread count of that moment.
    QVERIFY(bell()->grab().toImage().pixelColor(inBadge) != AppTheme::errorRed());

    addNotifications(3);

    QCOMPARE(bell()->grab().toImage().pixelColor(inBadge), AppTheme::errorRed());

    center().markAllRead();

    QVERIFY(bell()->grab().toImage().pixelColor(inBadge) != AppTheme::errorRed());
}

void TestNotificationBell::openingMarksAllReadAndStopsTheFlashing()
{
    addNotifications(5);
    m_tray->startFlashing(QStringLiteral("止损/回撤提醒：..."));
    // Makes sure there is something to mark, so that the zero after opening is the work of the
    // click.
    QCOMPARE(center().unreadCount().value(), 5);

    NotificationPanel *panel = openPanel();

    QVERIFY(panel);
    QVERIFY(bell()->isOpen());
    QCOMPARE(center().unreadCount().value(), 0);
    QVERIFY(!m_tray->isFlashing());
    // The read marks must be in the preferences as soon as the panel is open, not just in the
    // centre's memory.
    const QJsonArray stored = storedRecords();
    QCOMPARE(stored.size(), 5);
    for (const QJsonValue &record : stored)
        QCOMPARE(record.toObject().value("read"), QJsonValue(true));
    QCOMPARE(panel->list()->tiles().size(), 5);
    for (NotificationTile *tile : panel->list()->tiles())
        QVERIFY(tile->record().read);
    // The glyph is blue while the panel is open.
    const QRect box = bell()->boxRect();
    const QColor glyph = bell()->grab().toImage().pixelColor(box.center() + QPoint(0, 2));
    QCOMPARE(glyph, AppTheme::accent());
}

void TestNotificationBell::panelSitsUnderTheBell()
{
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    // The bell's box is moved into the window's coordinates. The panel covers the whole window, so
    // positions of the card inside it can be compared with the box directly.
    const QRect box(bell()->mapTo(m_window.get(), bell()->boxRect().topLeft()), bell()->boxRect().size());
    QCOMPARE(panel->geometry(), m_window->rect());
    QCOMPARE(panel->card()->width(), NotificationPanel::panelWidth);
    QCOMPARE(panel->card()->geometry().right(), box.right());
    // QRect::bottom() is the last row inside the rectangle. A box at y 12 that is 40 high has its
    // bottom at 51, so the card starts at 52 plus the gap.
    QCOMPARE(panel->card()->y(), box.bottom() + 1 + NotificationBell::gapToPanel);
}

void TestNotificationBell::ways_to_close_data()
{
    QTest::addColumn<QString>("way");

    // The way is either one of the two words the test handles itself, "bell" and "outside", or the
    // object name of a button in the panel.
    QTest::newRow("the bell again") << "bell";
    QTest::newRow("the cross") << "closeButton";
    QTest::newRow("beside the panel") << "outside";
    QTest::newRow("mark all read") << "markAllReadButton";
}

void TestNotificationBell::ways_to_close()
{
    QFETCH(QString, way);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);
    // Added after the opening, because opening marks all read. The two are still unread when the
    // panel closes, and that is what separates the ways.
    addNotifications(2);
    QCOMPARE(center().unreadCount().value(), 2);

    // A click beside the panel's card still lands on the panel widget, which fills the window; the
    // point is at the lower left, away from the card under the bell.
    if (way == QLatin1String("bell"))
        click(bell());
    else if (way == QLatin1String("outside"))
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, m_window->height() - 20));
    else
        click(panelButton(way));

    // The bell counts as closed at once, while the panel widget may be deleted later, so only the
    // second check waits.
    QVERIFY(!bell()->isOpen());
    QTRY_VERIFY(m_window->findChildren<NotificationPanel *>().isEmpty());
    // Closing by itself marks nothing: the two stay unread unless the button for it was clicked.
    QCOMPARE(center().unreadCount().value(), way == QLatin1String("markAllReadButton") ? 0 : 2);
}

void TestNotificationBell::notificationArrivingWhileOpenShowsUnread()
{
    addNotifications(1);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    center().add(QStringLiteral("账户「长线」已从最高点回撤 12.50%，超过提醒阈值 8.00%"),
                 QStringLiteral("回撤提醒"), NotifType::drawdown);

    // Only the new one counts: the first was marked read by opening, and an open panel does not
    // mark what arrives later.
    QCOMPARE(center().unreadCount().value(), 1);
    QList<NotificationTile *> tiles = panel->list()->tiles();
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.first()->titleText(), QStringLiteral("回撤提醒"));
    QVERIFY(!tiles.first()->record().read);
    QVERIFY(tiles.last()->record().read);

    // This notification has no payload, so the click marks it read and leaves the panel open.
    click(tiles.first());

    QCOMPARE(center().unreadCount().value(), 0);
    QVERIFY(bell()->isOpen());
    // Fetched again because the list may have made new tiles when the record changed; the earlier
    // pointers are not used after the click.
    tiles = panel->list()->tiles();
    QCOMPARE(tiles.size(), 2);
    QVERIFY(tiles.first()->record().read);
}

void TestNotificationBell::emptyListSaysSo()
{
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    QVERIFY(panel->list()->tiles().isEmpty());
    QCOMPARE(panel->list()->height(), NotificationList::emptyHeight);
    // The label must be visible as well, so a placeholder that exists but is hidden does not
    // count.
    bool saysEmpty = false;
    for (QLabel *label : panel->list()->findChildren<QLabel *>())
        saysEmpty = saysEmpty || (label->text() == QStringLiteral("暂无通知") && label->isVisible());
    QVERIFY(saysEmpty);
}

void TestNotificationBell::listScrollsBeyondItsHeight()
{
    addNotifications(2);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);
    // Below the limit the list is as high as its tiles, and this height is the base for the last
    // comparison.
    const int twoHigh = panel->list()->height();
    QVERIFY(twoHigh < NotificationList::maxHeight);
    const int cardWithTwo = panel->card()->height();

    // Added while the panel is open, so the list has to grow in place, up to its limit and no
    // further.
    addNotifications(20);

    QCOMPARE(panel->list()->height(), NotificationList::maxHeight);
    QCOMPARE(panel->list()->tiles().size(), 22);
    // The card grows by exactly what the list gained; its other parts keep their height.
    QCOMPARE(panel->card()->height(), cardWithTwo + NotificationList::maxHeight - twoHigh);
}

// As many notifications as the centre keeps: the panel opens with the first batch of tiles at its full
// height, and the rest follow, newest first, to the oldest, which the user reaches by scrolling.
void TestNotificationBell::aFullListFillsInOrderToTheLast()
{
    const int count = int(NotificationCenter::maxRecords);
    addNotifications(count);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);
    NotificationList *list = panel->list();
    // Read straight after the click, before the event loop can add another batch.
    QCOMPARE(list->tiles().size(), NotificationList::tilesPerTurn);
    QCOMPARE(list->height(), NotificationList::maxHeight);
    // Asks for the tiles afresh each time, as their number grows. A tile scrolled out of sight
    // still counts as visible, but its visible region is empty, so this holds only once the
    // scrolling has reached the last one.
    const auto oldestShown = [list, count] {
        const QList<NotificationTile *> tiles = list->tiles();
        return tiles.size() == count && tiles.last()->isVisible() && !tiles.last()->visibleRegion().isEmpty();
    };
    QVERIFY2(ScrollToEnd::until(list, oldestShown), qPrintable(QString::number(list->tiles().size())));
    const QList<NotificationTile *> tiles = list->tiles();
    // The messages run backwards: index 0 holds the number count, and the last index holds "第1条".
    for (int index = 0; index < count; ++index)
        QCOMPARE(tiles.at(index)->messageText(), QStringLiteral("第%1条").arg(count - index));
    // The content ends with the last tile's lowest row, so no empty space is left below it. The 1
    // is there because bottom() still lies inside the tile.
    QCOMPARE(list->widget()->height(), tiles.last()->geometry().bottom() + 1);
}

// Preferences holding fifty thousand notifications, far more than the centre keeps: the start reads those
// kept, and the bell's panel fills with them, newest first, and makes no tile after the last.
void TestNotificationBell::fiftyThousandStoredNotificationsShowThoseKept()
{
    const int kept = int(NotificationCenter::maxRecords);
    QByteArray stored = "[";
    // Stored newest first: index 0 has "第1条". The numbers therefore rise down the list here, while
    // after addNotifications() they fall.
    for (int index = 0; index < 50000; ++index) {
        stored += (index > 0 ? "," : "") + QByteArrayLiteral("{\"id\":\"") + QByteArray::number(index)
                  + "_0\",\"type\":\"stopLoss\",\"title\":\"止损提醒\",\"message\":\"第"
                  + QByteArray::number(index + 1) + "条\",\"timestamp\":1741586400000,\"read\":true}";
    }
    StorageUtils::preferences().setValue("notification_records", QString::fromUtf8(stored + ']'));
    // Loads the centre a second time, now with the large store; init() has already loaded it
    // empty.
    await(center().init());
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);
    NotificationList *list = panel->list();

    // Until the list stops filling, or makes a tile beyond those kept.
    QTRY_VERIFY2(!list->isFilling() || list->tiles().size() > kept, qPrintable(QString::number(list->tiles().size())));
    const QList<NotificationTile *> tiles = list->tiles();
    // Exactly the kept number, although the store held many more. The loop below shows that these
    // are the first ones stored.
    QCOMPARE(tiles.size(), kept);
    for (int index = 0; index < kept; ++index)
        QCOMPARE(tiles.at(index)->messageText(), QStringLiteral("第%1条").arg(index + 1));
    QCOMPARE(list->widget()->height(), tiles.last()->geometry().bottom() + 1);
}

void TestNotificationBell::tileShowsTitleTwoLinesAndTime()
{
    // Eight characters repeated twelve times make 96, too many for the two lines a tile has.
    const QString longMessage = QString(QStringLiteral("止损/回撤提醒：")).repeated(12);
    center().add(longMessage, QStringLiteral("止损提醒"), NotifType::stopLoss);
    // The clock moves on 300000 milliseconds after the notification is added and before the tile
    // is made, which gives the "5分钟前" below.
    Clock::advance(5 * 60 * 1000);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    NotificationTile *tile = panel->list()->tiles().first();

    QCOMPARE(tile->titleText(), QStringLiteral("止损提醒"));
    // One line break means two lines, and the ellipsis U+2026 at the end shows that the rest was
    // cut.
    QCOMPARE(tile->messageText().count(QLatin1Char('\n')), 1);
    QVERIFY(tile->messageText().endsWith(QChar(0x2026)));
    QCOMPARE(tile->timeText(), QStringLiteral("5分钟前"));
}

void TestNotificationBell::aCutTileShowsItsTextsWholeInItsTooltip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cut");
    const QString longTitle = QStringLiteral("止损提醒：") + QStringLiteral("贵州茅台").repeated(20);
    const QString longMessage = QStringLiteral("持仓已跌破止损价，请及时处理。").repeated(10);
    QTest::newRow("a long title") << longTitle << QStringLiteral("第1条") << true;
    QTest::newRow("a long message") << QStringLiteral("止损提醒") << longMessage << true;
    // Text in a right-to-left script must come back from the tooltip in the same order of
    // characters.
    QTest::newRow("a title reading from the right")
        << QStringLiteral("صندوق الاستثمار العربي ").repeated(6) << QStringLiteral("第1条") << true;
    // The tags are part of the title, so the tooltip must show them as text and not apply them.
    QTest::newRow("a long title like markup") << QStringLiteral("<b>MA20</b> ").repeated(12)
                                              << QStringLiteral("第1条") << true;
    QTest::newRow("both fit") << QStringLiteral("止损提醒") << QStringLiteral("第1条") << false;
}

// A tile whose title or message is cut with "…" shows both whole in its tooltip, as they read; a tile
// that shows them whole has none.
void TestNotificationBell::aCutTileShowsItsTextsWholeInItsTooltip()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, cut);
    center().add(message, title, NotifType::stopLoss);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    NotificationTile *tile = panel->list()->tiles().first();

    // Either text may be the one that was cut. Comparing with the column checks both directions:
    // the last row must end without an ellipsis.
    QCOMPARE(tile->titleText().endsWith(QChar(0x2026)) || tile->messageText().endsWith(QChar(0x2026)), cut);
    // The tooltip has the title on its first line and then the message, both whole even if only
    // one was cut. Without a cut it must be empty.
    QCOMPARE(ShownWidgets::toolTipRead(tile), cut ? title + u'\n' + message : QString());
}

void TestNotificationBell::tileRoutes_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<bool>("closes");
    // An empty market means that no dialog may open, whether or not the panel closes.
    QTest::addColumn<QString>("market");

    QTest::newRow("forecast with market")
        << QJsonObject{{"route", "ai_prediction"}, {"stockCode", "00700"}, {"stockName", "腾讯控股"}, {"market", "hk"}}
        << true << "hk";
    QTest::newRow("forecast without market is an A share")
        << QJsonObject{{"route", "ai_prediction"}, {"stockCode", "600519"}, {"stockName", "贵州茅台"}} << true
        << "a";
    // The route alone closes the panel, but without a stock name there is no dialog to follow.
    QTest::newRow("forecast without name opens nothing")
        << QJsonObject{{"route", "ai_prediction"}, {"stockCode", "600519"}} << true << "";
    QTest::newRow("another route stays") << QJsonObject{{"route", "review"}, {"stockCode", "600519"}} << false
                                         << "";
    QTest::newRow("no payload stays") << QJsonObject() << false << "";
}

void TestNotificationBell::tileRoutes()
{
    QFETCH(QJsonObject, payload);
    QFETCH(bool, closes);
    QFETCH(QString, market);
    if (payload.isEmpty())
        center().add(QStringLiteral("您今天还未复盘喔！记得记录今日复盘。"), QStringLiteral("复盘提醒"),
                     NotifType::review);
    else
        addPrediction(payload);
    NotificationPanel *panel = openPanel();
    QVERIFY(panel);

    // The notification was the only one added since init(), so the first tile is the one with the
    // payload.
    click(panel->list()->tiles().first());

    QCOMPARE(bell()->isOpen(), !closes);
    // There is no event to wait for when nothing should happen, so the event loop is turned twice,
    // enough for a dialog that was due on its next turn to show up.
    if (market.isEmpty()) {
        // The dialog would open on the next turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!openedDialog());
        return;
    }
    // The dialog opens after the click has returned, so it has to be waited for.
    QTRY_VERIFY(openedDialog());
    auto *forecast = openedDialog()->findChild<KronosPredictionDialog *>();
    QVERIFY(forecast);
    QCOMPARE(forecast->stockCode(), payload.value("stockCode").toString());
    QCOMPARE(forecast->market(), market);
    // A click beside the dialog closes it.
    QTest::mouseClick(openedDialog(), Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_VERIFY(!openedDialog());
}

void TestNotificationBell::timeText_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("then");
    QTest::addColumn<QString>("text");

    const QDateTime monday = kNow;
    // The steps by elapsed time: up to 59 seconds, and for times in the future, "刚刚"; from 60
    // seconds whole minutes, rounded down, so 3599 seconds give 59; from 3600 seconds the day and
    // the time.
    QTest::newRow("59 seconds") << monday << monday.addSecs(-59) << "刚刚";
    QTest::newRow("in the future") << monday << monday.addSecs(600) << "刚刚";
    QTest::newRow("one minute") << monday << monday.addSecs(-60) << "1分钟前";
    QTest::newRow("59 minutes 59 seconds") << monday << monday.addSecs(-3599) << "59分钟前";
    QTest::newRow("one hour") << monday << monday.addSecs(-3600) << "今天 13:00";
    QTest::newRow("this morning") << monday << QDateTime(monday.date(), QTime(0, 5)) << "今天 00:05";
    QTest::newRow("23 hours, the day before") << monday << monday.addSecs(-23 * 3600) << "昨天 15:00";
    // 30 hours before 02:00 on 10 March is 20:00 on 8 March, two dates back, yet the text says
    // "昨天": under 48 hours, an earlier date counts as yesterday.
    QTest::newRow("30 hours, two days before")
        << QDateTime(monday.date(), QTime(2, 0)) << QDateTime(monday.date(), QTime(2, 0)).addSecs(-30 * 3600)
        << "昨天 20:00";
    // This row and the next mark the border: one second short of 48 hours is still "昨天", and at
    // exactly 48 hours the date is written.
    QTest::newRow("just under two days") << monday << monday.addSecs(-48 * 3600 + 1) << "昨天 14:00";
    QTest::newRow("two days") << monday << monday.addSecs(-48 * 3600) << "3月8日 14:00";
    QTest::newRow("three days") << QDateTime(QDate(2025, 3, 13), QTime(9, 5))
                                << QDateTime(QDate(2025, 3, 10), QTime(9, 5)) << "3月10日 09:05";
}

void TestNotificationBell::timeText()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, then);
    QFETCH(QString, text);

    QCOMPARE(NotificationTimeText::format(then.toMSecsSinceEpoch(), now), text);
    // A timestamp of 0 gives an empty text and not a date in 1970.
    QCOMPARE(NotificationTimeText::format(0, now), QString());
}

void TestNotificationBell::timeTextIsBeijingsWhateverTheComputersZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    // One row for each zone, so a failure names the zone it happened in.
    for (const auto &[name, zone] : ZoneScope::farZones())
        QTest::newRow(name) << zone;
}

// Given a computer in another zone, "today" and the times are Beijing's: a notice of 00:05 in Beijing (the
// day before in UTC) is today's, at 00:05.
void TestNotificationBell::timeTextIsBeijingsWhateverTheComputersZone()
{
    QFETCH(QByteArray, zone);
    // Holds the zone until the end of the test, and must come before toLocalTime() below, which
    // converts to the zone in force at that moment.
    const ZoneScope computer(zone);
    // As the computer's clock reads it: in its own zone.
    const QDateTime now = ZoneScope::beijing(QDate(2025, 3, 10), QTime(14, 0)).toLocalTime();
    // Turns a March day and a time on Beijing's clock into milliseconds since the epoch, which
    // carry no zone of their own.
    const auto at = [](int day, QTime time) {
        return ZoneScope::beijing(QDate(2025, 3, day), time).toMSecsSinceEpoch();
    };
    // 00:05 in Beijing is 16:05 UTC on 9 March. Judged by the date in UTC or further west, it
    // would not fall on the 10th as expected here.
    QCOMPARE(NotificationTimeText::format(at(10, QTime(0, 5)), now), QStringLiteral("今天 00:05"));
    QCOMPARE(NotificationTimeText::format(at(9, QTime(23, 30)), now), QStringLiteral("昨天 23:30"));
    // Three days and almost five hours back, past the 48 hours, so the date is written, again as
    // Beijing's calendar has it.
    QCOMPARE(NotificationTimeText::format(at(7, QTime(9, 5)), now), QStringLiteral("3月7日 09:05"));
}

VORNIC_TEST_MAIN(TestNotificationBell)
#include "tst_notification_bell.moc"
