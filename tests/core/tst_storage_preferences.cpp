/*
 * Tests of the preference getters and setters in StorageUtils, run against a real INI file in an
 * environment that every test gets afresh. Most tests follow one path: write through a setter or
 * straight into the file, call start() again to stand for a restart, then compare what the getters
 * give. Tests that put their own text in the file reset StorageUtils first, since init() has
 * already opened a store. Sort orders also depend on the stored token, because the user id read
 * from it is part of their keys. The later tests cover writes that fail, oversized files, and
 * which thread does the work.
 */
#include "support/blocked_folder.h"
#include "support/process_reads.h"
#include "support/storage_test_env.h"

#include "core/utils/day_key.h"
#include "core/utils/storage_utils.h"
#include "support/test_main.h"
#include "support/window_turns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <functional>

using Getter = std::function<QVariant()>;
// Columns of a Qt Test table keep their values by meta-type, so addColumn and QFETCH need this to
// carry a function.
Q_DECLARE_METATYPE(Getter)

namespace {

// Turns a missing value into an invalid QVariant, so one column can hold both "none" and a value
// of any type. An invalid QVariant does not equal false or 0, so a getter that gives a zero
// instead of nothing fails its row.
template<typename T>
QVariant orNull(const std::optional<T> &value)
{
    // The optional is read only once it is known to hold something.
    return value ? QVariant::fromValue(*value) : QVariant();
}

// Builds a token of three parts joined by dots, with the given JSON as the middle one. The first
// and last parts are fixed and there is no real signature, so these tests rely on the user id
// being read without one being checked.
QString tokenWithJson(const QByteArray &json)
{
    // JSON Web Tokens use the URL alphabet of base64 without "=" at the end. Plain base64 could
    // put "+", "/" or padding in the part.
    const QByteArray part = json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%1.c2ln").arg(QString::fromLatin1(part));
}

} // namespace

// Qt Test runs each private slot as a test and calls init() and cleanup() around it, and around
// every row of a test with a _data slot. No test or row therefore starts with values that another
// one stored.
class TstStoragePreferences : public QObject
{
    Q_OBJECT

    std::unique_ptr<StorageTestEnv> m_env;

private slots:
    void init()
    {
        // A new environment is made here but its store is opened by start(). Tests call start()
        // again on the same object to reopen the same file, which is what makes it a restart.
        m_env = std::make_unique<StorageTestEnv>();
        m_env->start();
    }

    // Destroys the environment before the next init() makes another. Without this, the assignment
    // in init() would build the new one while the old one still existed.
    void cleanup() { m_env.reset(); }

    void initCreatesThePreferenceFile()
    {
        QVERIFY(StorageUtils::isInitialized());
        // Canonical paths resolve symbolic links, so the two sides match even when a temporary
        // folder is reached by different spellings of its path.
        QCOMPARE(QFileInfo(StorageUtils::preferences().fileName()).canonicalFilePath(),
                 QFileInfo(m_env->preferencesFile()).canonicalFilePath());
    }

    // Qt Test calls this once, before init() has run for the first row, so no store may be read
    // here. That is why each row holds a lambda: the getter is called only in the test body, after
    // init().
    void defaultsOnAFreshStore_data()
    {
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QVariant>("expected"); // invalid = none

        // Rows that expect this have no default, and the caller must handle the absence. The other
        // rows name the value that the getter itself supplies.
        const QVariant none;
        QTest::newRow("last_account") << Getter([] { return orNull(await(StorageUtils::getLastAccount())); }) << none;
        QTest::newRow("last_selected_account_id")
            << Getter([] { return orNull(await(StorageUtils::getLastSelectedAccountId())); }) << none;
        QTest::newRow("last_buy_condition_id")
            << Getter([] { return orNull(await(StorageUtils::getLastBuyConditionId())); }) << none;
        QTest::newRow("window_width") << Getter([] { return orNull(StorageUtils::getWindowWidth()); }) << none;
        QTest::newRow("window_height") << Getter([] { return orNull(StorageUtils::getWindowHeight()); }) << none;
        QTest::newRow("window_x") << Getter([] { return orNull(StorageUtils::getWindowX()); }) << none;
        QTest::newRow("window_y") << Getter([] { return orNull(StorageUtils::getWindowY()); }) << none;
        QTest::newRow("window_maximized") << Getter([] { return QVariant(StorageUtils::getWindowMaximized()); })
                                          << QVariant(false);
        QTest::newRow("setting_close_to_tray") << Getter([] { return QVariant(StorageUtils::getCloseToTray()); })
                                               << QVariant(true);
        QTest::newRow("setting_home_theme") << Getter([] { return QVariant(StorageUtils::getHomeTheme()); })
                                            << QVariant(QStringLiteral("darkBlue"));
        // The colour is compared as the number 0xAARRGGBB: 0xFF1A3A5C is fully opaque, with red
        // 0x1A, green 0x3A and blue 0x5C.
        QTest::newRow("setting_home_theme_color")
            << Getter([] { return QVariant(StorageUtils::getHomeThemeCustomColor().rgba()); })
            << QVariant(QRgb(0xFF1A3A5C));
        QTest::newRow("pc_setting_review_reminder_enabled")
            << Getter([] { return QVariant(StorageUtils::getReviewReminderEnabled()); }) << QVariant(false);
        QTest::newRow("pc_setting_review_reminder_time")
            << Getter([] { return QVariant(StorageUtils::getReviewReminderTime()); })
            << QVariant(QStringLiteral("15:30"));
        QTest::newRow("pc_setting_unset_stop_loss_reminder_enabled")
            << Getter([] { return QVariant(StorageUtils::getUnsetStopLossReminderEnabled()); }) << QVariant(false);
        QTest::newRow("pc_setting_account_drawdown_pct")
            << Getter([] { return orNull(StorageUtils::getAccountDrawdownAlertPct()); }) << none;
        QTest::newRow("pc_setting_stop_loss_time_start")
            << Getter([] { return QVariant(StorageUtils::getStopLossTimeStart()); })
            << QVariant(QStringLiteral("09:00"));
        QTest::newRow("pc_setting_stop_loss_time_end")
            << Getter([] { return QVariant(StorageUtils::getStopLossTimeEnd()); })
            << QVariant(QStringLiteral("15:00"));
        // The same default of 10 is what handEditedValues expects when the stored limit cannot be
        // read as a whole number.
        QTest::newRow("pc_setting_stop_loss_daily_limit")
            << Getter([] { return QVariant(StorageUtils::getStopLossDailyLimit()); }) << QVariant(qint64(10));
        QTest::newRow("pc_setting_stop_loss_today")
            << Getter([] { return QVariant(StorageUtils::getStopLossTodaysCount(5)); }) << QVariant(qint64(0));
        QTest::newRow("pc_setting_reminder_suppress")
            << Getter([] { return orNull(StorageUtils::getReminderSuppressToday(5, QStringLiteral("review"))); })
            << none;
        QTest::newRow("pc_setting_last_unset_stop_loss_remind_date")
            << Getter([] { return orNull(StorageUtils::getLastUnsetStopLossRemindDate(5)); }) << none;
        QTest::newRow("pc_setting_last_review_remind_date")
            << Getter([] { return orNull(StorageUtils::getLastReviewRemindDate(5)); }) << none;
        QTest::newRow("pc_setting_update_skip_today")
            << Getter([] { return orNull(StorageUtils::getUpdateSkipToday()); }) << none;
        QTest::newRow("pc_mcp_enabled") << Getter([] { return QVariant(StorageUtils::getMcpEnabled()); })
                                        << QVariant(false);
        QTest::newRow("pc_mcp_expanded") << Getter([] { return QVariant(StorageUtils::getMcpExpanded()); })
                                         << QVariant(false);
        QTest::newRow("pc_mcp_version") << Getter([] { return QVariant(StorageUtils::getMcpVersion()); })
                                        << QVariant(QString(""));
        QTest::newRow("pc_mcp_config_path") << Getter([] { return QVariant(StorageUtils::getMcpConfigPath()); })
                                            << QVariant(QString(""));
        QTest::newRow("hide_money") << Getter([] { return QVariant(StorageUtils::getHideMoney()); })
                                    << QVariant(false);
        QTest::newRow("ai_terms_agreed") << Getter([] { return QVariant(StorageUtils::getAiTermsAgreed()); })
                                         << QVariant(false);
        QTest::newRow("wp_config_cache") << Getter([] { return orNull(StorageUtils::getWpConfigCache()); }) << none;
        QTest::newRow("wp_cache_version") << Getter([] { return orNull(StorageUtils::getWpCacheVersion()); })
                                          << none;
        QTest::newRow("notification_records")
            << Getter([] { return orNull(StorageUtils::getNotificationRecords()); }) << none;
        QTest::newRow("account_overview_data_cache")
            << Getter([] { return orNull(StorageUtils::getAccountOverviewDataCache()); }) << none;
        QTest::newRow("account_overview_cache_date")
            << Getter([] { return orNull(StorageUtils::getAccountOverviewCacheDate()); }) << none;
        QTest::newRow("account_overview_order")
            << Getter([] { return orNull(StorageUtils::getAccountOverviewOrder()); }) << none;
        QTest::newRow("account_overview_collapsed")
            << Getter([] { return orNull(StorageUtils::getAccountOverviewCollapsed()); }) << none;
        QTest::newRow("account_overview_table_col_collapsed")
            << Getter([] { return orNull(StorageUtils::getAccountOverviewTableColCollapsed()); }) << none;
        QTest::newRow("account_overview_table")
            << Getter([] { return QVariant(StorageUtils::getAccountOverviewTable()); }) << QVariant(false);
    }

    // The row's getter runs against the store that init() has just opened, to which this test has
    // written nothing.
    void defaultsOnAFreshStore()
    {
        QFETCH(Getter, getter);
        QFETCH(QVariant, expected);
        QCOMPARE(getter(), expected);
    }

    // Written values come back with their type after a restart, when the file is read afresh.
    void valuesSurviveARestart()
    {
        // Each save is awaited, so its change is finished before the restart below. The values are
        // chosen to differ from the defaults wherever there is one, so a lost write cannot pass as
        // a default.
        await(StorageUtils::saveLastAccount(QStringLiteral("13800000000")));
        // This is 2^53 + 1, the first whole number that a double cannot hold. If the id went
        // through a double anywhere on its way, it would come back as 9007199254740992.
        await(StorageUtils::saveLastSelectedAccountId(Q_INT64_C(9007199254740993)));
        await(StorageUtils::saveLastBuyConditionId(12));
        // 1280.5, 20.25 and 12.5 are exact in binary, so the checks below can compare doubles for
        // equality.
        await(StorageUtils::setWindowSize(1280.5, 800));
        await(StorageUtils::setWindowPosition(-10, 20.25));
        await(StorageUtils::setWindowMaximized(true));
        await(StorageUtils::saveCloseToTray(false));
        await(StorageUtils::saveHomeTheme(QStringLiteral("custom")));
        await(StorageUtils::saveReviewReminderEnabled(true));
        await(StorageUtils::saveReviewReminderTime(QStringLiteral("16:05")));
        await(StorageUtils::saveAccountDrawdownAlertPct(12.5));
        // Zero is a real limit and not the same as no limit stored: a getter that took 0 for
        // "missing" would give the default of 10.
        await(StorageUtils::saveStopLossDailyLimit(0));
        await(StorageUtils::saveReminderSuppressToday(5, QStringLiteral("stop_loss"), QStringLiteral("20250309")));
        QVERIFY(await(StorageUtils::setMcpEnabled(true)));
        QVERIFY(await(StorageUtils::setMcpVersion(QStringLiteral("1.2.0"))));
        // The backslashes, comma and space all matter in an INI file: a backslash starts an escape
        // and an unquoted comma splits a value into a list. The path must come back unchanged.
        QVERIFY(await(StorageUtils::setMcpConfigPath(QStringLiteral("C:\\a, b\\.mcp.json"))));
        await(StorageUtils::saveAccountOverviewOrder(QStringLiteral("3,1,2")));
        await(StorageUtils::saveNotificationRecords(QStringLiteral("[{\"id\":\"a\"}]")));

        // The restart. Without it the getters could answer from memory and the test would say
        // nothing about the file.
        m_env->start();
        QCOMPARE(await(StorageUtils::getLastAccount()), QStringLiteral("13800000000"));
        QCOMPARE(await(StorageUtils::getLastSelectedAccountId()), Q_INT64_C(9007199254740993));
        QCOMPARE(await(StorageUtils::getLastBuyConditionId()), 12);
        QCOMPARE(StorageUtils::getWindowWidth(), 1280.5);
        QCOMPARE(StorageUtils::getWindowHeight(), 800.0);
        QCOMPARE(StorageUtils::getWindowX(), -10.0);
        QCOMPARE(StorageUtils::getWindowY(), 20.25);
        QVERIFY(StorageUtils::getWindowMaximized());
        QVERIFY(!StorageUtils::getCloseToTray());
        QCOMPARE(StorageUtils::getHomeTheme(), QStringLiteral("custom"));
        QVERIFY(StorageUtils::getReviewReminderEnabled());
        QCOMPARE(StorageUtils::getReviewReminderTime(), QStringLiteral("16:05"));
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), 12.5);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 0);
        QCOMPARE(StorageUtils::getReminderSuppressToday(5, QStringLiteral("stop_loss")), QStringLiteral("20250309"));
        QVERIFY(StorageUtils::getMcpEnabled());
        QCOMPARE(StorageUtils::getMcpVersion(), QStringLiteral("1.2.0"));
        QCOMPARE(StorageUtils::getMcpConfigPath(), QStringLiteral("C:\\a, b\\.mcp.json"));
        QCOMPARE(StorageUtils::getAccountOverviewOrder(), QStringLiteral("3,1,2"));
        QCOMPARE(StorageUtils::getNotificationRecords(), QStringLiteral("[{\"id\":\"a\"}]"));
    }

    // Saving nullopt removes the key instead of storing an empty or zero value. The first check
    // proves that the key was there, so its absence afterwards comes from the removal.
    void noDrawdownRemovesTheKey()
    {
        await(StorageUtils::saveAccountDrawdownAlertPct(30));
        QVERIFY(StorageUtils::preferences().contains(QStringLiteral("pc_setting_account_drawdown_pct")));
        await(StorageUtils::saveAccountDrawdownAlertPct(std::nullopt));
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("pc_setting_account_drawdown_pct")));
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::nullopt);
    }

    // Given a preference folder that takes no more writes (it has become a file: nothing can be written
    // in it, not even by the administrator), when a setting, a sort order and the removal
    // of a setting are written, then each says so, naming the folder and why, and reads as before: what
    // the program goes on with is what is stored. Once the folder is mended, writes are stored again, and
    // none of the refused values reaches the file with them.
    void aWriteTheFileDoesNotTakeIsTakenBackAndSaysWhy()
    {
        // The token must be stored while writes still work. Without a user id the sort order reads
        // as none anyway, and the check on the refused order would prove nothing.
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":5})")));
        await(StorageUtils::saveStopLossDailyLimit(3));
        await(StorageUtils::saveAccountDrawdownAlertPct(12.5));
        // The path is taken before the folder is blocked, because the error text is compared with
        // it further down.
        const QString folder = QFileInfo(m_env->preferencesFile()).absolutePath();
        BlockedFolder blocked(folder);
        // Everything below relies on writes failing, so the test stops here if the folder could
        // not be blocked.
        QVERIFY(blocked.blocked());

        // The three writes cover a changed value (3 to 7), a removed key and a key that was not
        // there before. Taking them back means restoring 3, restoring 12.5 and leaving no key at
        // all.
        const StorageUtils::Written limit = await(StorageUtils::saveStopLossDailyLimit(7));
        const StorageUtils::Written drawdown = await(StorageUtils::saveAccountDrawdownAlertPct(std::nullopt));
        await(StorageUtils::saveAccountSortOrder({4, 2}));

        QVERIFY(!limit);
        // The error has to hold the full folder path followed by the reason, so that a user can
        // tell which place to mend.
        QCOMPARE(limit.error(), QStringLiteral("%1 不是文件夹").arg(folder));
        QVERIFY(!drawdown);
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 3);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(12.5));
        QCOMPARE(await(StorageUtils::getAccountSortOrder()), std::nullopt);

        QVERIFY(blocked.putBack());
        // A different setting is saved on purpose. If 7, the removal or the order {4, 2} were
        // still pending in memory, this successful write would carry them into the file, and the
        // checks after the restart would see them.
        QVERIFY(await(StorageUtils::saveReviewReminderEnabled(true)));
        m_env->start();
        QVERIFY(StorageUtils::getReviewReminderEnabled());
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 3);
        QCOMPARE(StorageUtils::getAccountDrawdownAlertPct(), std::optional<double>(12.5));
        QCOMPARE(await(StorageUtils::getAccountSortOrder()), std::nullopt);
    }

    // Alpha 128 is 0x80 and red 255 is 0xFF, so the stored number is 0x80FF0000.
    void customColourKeepsItsAlpha()
    {
        await(StorageUtils::saveHomeThemeCustomColor(QColor(255, 0, 0, 128)));
        // Read as 64 bits because 0x80FF0000 is 2164195328, above the 2147483647 that a signed
        // 32-bit integer can hold.
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("setting_home_theme_color")).toLongLong(),
                 Q_INT64_C(0x80FF0000));
        m_env->start();
        QCOMPARE(StorageUtils::getHomeThemeCustomColor(), QColor(255, 0, 0, 128));
    }

    // The rows cover a day and month of one digit, which need a leading zero (5 January gives
    // 20260105), and the last day of a year.
    void dayKeys_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("key");
        QTest::newRow("5 January") << QDate(2026, 1, 5) << "20260105";
        QTest::newRow("31 December") << QDate(2026, 12, 31) << "20261231";
        QTest::newRow("9 March") << QDate(2025, 3, 9) << "20250309";
    }

    void dayKeys()
    {
        QFETCH(QDate, day);
        QFETCH(QString, key);
        // The clock stands one second before midnight, so that the step of 1000 ms at the end
        // crosses into the next day.
        Clock::setFixed(QDateTime(day, QTime(23, 59, 59)));
        QCOMPARE(QString::number(DayKey::today()), key);
        // 5 goes into the key and 3 is the count: for 5 January the key is
        // pc_setting_stop_loss_today_20260105_5.
        await(StorageUtils::saveStopLossTodaysCount(5, 3));
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("pc_setting_stop_loss_today_%1_5").arg(key)).toInt(),
                 3);
        QCOMPARE(StorageUtils::getStopLossTodaysCount(5), 3);
        // One second later it is another day with a count of its own.
        Clock::advance(1000);
        // In the 31 December row the key is now the one for 20270101, under which nothing is
        // stored, so the count is 0. No code has to reset yesterday's count, because it is simply
        // no longer looked up.
        QCOMPARE(StorageUtils::getStopLossTodaysCount(5), 0);
    }

    // Values written by hand, by an older version or pulled from elsewhere never break a getter.
    void handEditedValues_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QVariant>("expected");

        // Getters with a default must fall back to it on text they cannot read, while those
        // wrapped in orNull must give none. The expected column follows that split.
        const Getter closeToTray([] { return QVariant(StorageUtils::getCloseToTray()); });
        const Getter limit([] { return QVariant(StorageUtils::getStopLossDailyLimit()); });
        const Getter width([] { return orNull(StorageUtils::getWindowWidth()); });
        const Getter maximized([] { return QVariant(StorageUtils::getWindowMaximized()); });
        const Getter colour([] { return QVariant(StorageUtils::getHomeThemeCustomColor().rgba()); });
        const Getter time([] { return QVariant(StorageUtils::getReviewReminderTime()); });
        const Getter order([] { return orNull(StorageUtils::getAccountOverviewOrder()); });
        const Getter drawdown([] { return orNull(StorageUtils::getAccountDrawdownAlertPct()); });
        const Getter selected([] { return orNull(await(StorageUtils::getLastSelectedAccountId())); });

        QTest::newRow("flag as word") << QByteArray("setting_close_to_tray=maybe") << closeToTray << QVariant(true);
        // The default is true, so getting false here and in the next row proves that the text was
        // understood and not just replaced by the default.
        QTest::newRow("flag as 0") << QByteArray("setting_close_to_tray=0") << closeToTray << QVariant(false);
        QTest::newRow("flag as FALSE") << QByteArray("setting_close_to_tray=FALSE") << closeToTray << QVariant(false);
        QTest::newRow("maximized as 1") << QByteArray("window_maximized=1") << maximized << QVariant(true);
        QTest::newRow("limit as word") << QByteArray("pc_setting_stop_loss_daily_limit=ten") << limit
                                       << QVariant(qint64(10));
        // A decimal counts as a whole number when its fraction is zero, so 7.0 gives 7. In the
        // next row 7.5 is refused and gives the default 10; it is not cut to 7.
        QTest::newRow("limit as 7.0") << QByteArray("pc_setting_stop_loss_daily_limit=7.0") << limit
                                      << QVariant(qint64(7));
        QTest::newRow("limit as 7.5") << QByteArray("pc_setting_stop_loss_daily_limit=7.5") << limit
                                      << QVariant(qint64(10));
        // QSettings reads an unquoted comma as a separator and returns a list of strings. Neither
        // member is picked as the limit.
        QTest::newRow("limit as list") << QByteArray("pc_setting_stop_loss_daily_limit=1, 2") << limit
                                       << QVariant(qint64(10));
        QTest::newRow("width as word") << QByteArray("window_width=wide") << width << QVariant();
        QTest::newRow("width as integer") << QByteArray("window_width=1280") << width << QVariant(1280.0);
        // Qt's conversion from text to double accepts "nan", so a successful conversion is not
        // enough: the getter must also refuse a value that is not an ordinary number.
        QTest::newRow("width as nan") << QByteArray("window_width=nan") << width << QVariant();
        // -2147483648 is the signed 32-bit reading of the bits 0x80000000, and the colour is taken
        // from those bits.
        QTest::newRow("colour as signed") << QByteArray("setting_home_theme_color=-2147483648") << colour
                                          << QVariant(QRgb(0x80000000));
        QTest::newRow("colour as text") << QByteArray("setting_home_theme_color=red") << colour
                                        << QVariant(QRgb(0xFF1A3A5C));
        // The @Variant(...) form makes QSettings unpack a serialised value, and these two bytes
        // are too few for one. The getter must give its default for the result.
        QTest::newRow("time as bad variant") << QByteArray("pc_setting_review_reminder_time=@Variant(\\0\\x1)") << time
                                             << QVariant(QStringLiteral("15:30"));
        // Unquoted, this text reaches the getter as a list of three strings, and it has to be
        // joined again with commas. In valuesSurviveARestart the same order is written by the
        // program and comes back as one text.
        QTest::newRow("order unquoted") << QByteArray("account_overview_order=3,1,2") << order
                                        << QVariant(QStringLiteral("3,1,2"));
        QTest::newRow("drawdown as word") << QByteArray("pc_setting_account_drawdown_pct=high") << drawdown
                                          << QVariant();
        // A flag must not turn into the account id 1.
        QTest::newRow("account id as flag") << QByteArray("last_selected_account_id=true") << selected << QVariant();
        QTest::newRow("account id as text") << QByteArray("last_selected_account_id=\"42\"") << selected
                                            << QVariant(qint64(42));
    }

    void handEditedValues()
    {
        QFETCH(QByteArray, line);
        QFETCH(Getter, getter);
        QFETCH(QVariant, expected);
        // The order matters: the store opened by init() is let go, then the file is replaced, then
        // start() reads the new text. Replacing the file under an open store would leave the
        // getters with what was read before.
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        writePreferenceFile(m_env->preferencesFile(), line);
        m_env->start();
        QCOMPARE(getter(), expected);
    }

    // Opening must succeed, a setting absent from the damage must read as its default, and a new
    // value must be accepted.
    void aDamagedFileStillOpens()
    {
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // Bytes that are not text, then a quote that is never closed, then a line with no "=".
        writePreferenceFile(m_env->preferencesFile(), QByteArray("\x01\x02\xff\nsetting_home_theme=\"light\nx"));
        m_env->start();
        QVERIFY(StorageUtils::isInitialized());
        QCOMPARE(StorageUtils::getStopLossDailyLimit(), 10);
        QVERIFY(await(StorageUtils::setMcpEnabled(true)));
        QVERIFY(StorageUtils::getMcpEnabled());
    }

    // A value of a key this version does not read, larger than any of the program's own (another version's,
    // or a damaged file's), was written again whole at every change: it is dropped at start, and the log
    // names its key and size, never the value. Every key the program reads is kept, whatever its size, and so
    // is an unknown value within the bound.
    void aLargeUnknownValueIsDroppedAtStart()
    {
        // Twice the bound for one unknown value, so these keys survive because the program reads
        // them and not because they are small.
        const QByteArray known(2 * 1024 * 1024, 'k');
        // Exactly the largest unknown value that is kept, 1048576 bytes. One more "b" makes
        // past_the_bound 1048577, the smallest that is dropped.
        const QByteArray atTheBound(1024 * 1024, 'b');
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // The huge entry comes first, yet the unknown ones after it are kept, so a dropped entry
        // does not use up the total. Those three come to 18 + 1048589 + 1048592 = 2097199 bytes,
        // under 2162688, so past_the_bound goes only because of the bound on a single value. Two
        // of the known keys end in ids, so they cannot be recognised by a fixed full name.
        writePreferenceFile(m_env->preferencesFile(),
                            "from_another_version=" + QByteArray(50 * 1024 * 1024, 'x') + "\nsmall_unknown=kept"
                                + "\nat_the_bound=" + atTheBound + "\npast_the_bound=" + atTheBound + "b"
                                + "\nwp_config_cache=" + known + "\naccount_overview_data_cache=" + known
                                + "\npc_sort_position_9_3=" + known + "\npc_setting_reminder_suppress_review_today_9="
                                + known + "\nhide_money=true");
        const QString dropped = QStringLiteral("[Preferences] dropped the value of a key this version does not read: ");
        // The total counts a whole entry: 20 bytes of key, "=" and 52428800 bytes of value make
        // 52428821. ignoreMessage also fails the test if the message never comes, so it has to be
        // set up before start().
        QTest::ignoreMessage(QtWarningMsg,
                             "[Preferences] dropped values of keys this version does not read past "
                             "2162688 bytes together (keys: 1, bytes: 52428821): "
                             "from_another_version (52428821)");
        // The bound on one value counts the value alone, without its key, hence 1048577.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(dropped + "past_the_bound 1048577 characters"));

        m_env->start();

        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("from_another_version")));
        // Pending changes must be in the file before its size is taken and a second QSettings
        // reads it. What is kept comes to about 9 MiB, well under the 20 MiB allowed.
        StorageUtils::preferences().sync();
        QVERIFY(QFileInfo(m_env->preferencesFile()).size() < 20 * 1024 * 1024);
        const QSettings file(m_env->preferencesFile(), QSettings::IniFormat);
        QVERIFY(!file.contains(QStringLiteral("from_another_version")));
        QVERIFY(!file.contains(QStringLiteral("past_the_bound")));
        QCOMPARE(file.value(QStringLiteral("small_unknown")).toString(), QStringLiteral("kept"));
        QCOMPARE(file.value(QStringLiteral("at_the_bound")).toString().size(), atTheBound.size());
        // Compared inside QVERIFY2 so that a failure prints the key rather than the value of 2
        // MiB.
        for (const char *key : {"wp_config_cache", "account_overview_data_cache", "pc_sort_position_9_3",
                                "pc_setting_reminder_suppress_review_today_9"})
            QVERIFY2(file.value(QLatin1String(key)).toString() == QLatin1String(known), key);
        QVERIFY(StorageUtils::getHideMoney());
    }

    // Values of keys this version does not read, each within the bound of one but together tens of MB, were
    // parsed at every start before the first window, and kept: past a total for them all they are dropped at
    // the first start, said once in the log by their keys, count and size, never their values; every key the
    // program reads is kept, and the next start reads a small file and drops nothing.
    void manyUnknownValuesPastTheirTotalAreDroppedOnce()
    {
        const QByteArray known(512 * 1024, 'k');
        QByteArray lines = "hide_money=true\nwp_config_cache=" + known
                           + "\npc_sort_account_9=\"[3,1,2]\"\nnotification_records=[]";
        // Numbers are padded to two digits, so every key is 23 bytes long and every entry 23 + 1 +
        // 1000000 = 1000024 bytes. Each value is below the bound for a single one, which leaves
        // only the total to drop them.
        for (int i = 0; i < 50; ++i)
            lines += "\nfrom_another_version_" + QByteArray::number(i).rightJustified(2, '0') + "="
                     + QByteArray(1000000, 'v');
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        writePreferenceFile(m_env->preferencesFile(), lines);
        // Each entry is its key of 23 bytes, "=" and the value: 2 fit in the total, 2 MiB and 64 KiB.
        QTest::ignoreMessage(QtWarningMsg,
                             "[Preferences] dropped values of keys this version does not read past "
                             "2162688 bytes together (keys: 48, bytes: 48001152): "
                             "from_another_version_02 (1000024), from_another_version_03 (1000024), "
                             "from_another_version_04 (1000024), from_another_version_05 (1000024), "
                             "from_another_version_06 (1000024), from_another_version_07 (1000024), "
                             "from_another_version_08 (1000024), from_another_version_09 (1000024), "
                             "from_another_version_10 (1000024), from_another_version_11 (1000024), "
                             "and 38 more");

        // Entries 00 and 01 take 2000048 bytes of the 2162688, and a third would make 3000072. So
        // 02 to 49 go: 48 entries of 1000024 bytes, 48001152 in all. The log names the first ten
        // and counts the other 38.
        m_env->start();

        const qint64 afterFirstStart = QFileInfo(m_env->preferencesFile()).size();
        // Room for the two kept entries, the known value and 1024 bytes for all the small ones. A
        // third unknown entry of 1000024 bytes would break this limit.
        QVERIFY2(afterFirstStart < 2 * 1000024 + known.size() + 1024,
                 qPrintable(QString::number(afterFirstStart)));
        QVERIFY(StorageUtils::preferences().contains(QStringLiteral("from_another_version_01")));
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("from_another_version_02")));
        QVERIFY(StorageUtils::getHideMoney());
        QCOMPARE(StorageUtils::getWpConfigCache(), QString::fromLatin1(known));
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("pc_sort_account_9")).toString(),
                 QStringLiteral("[3,1,2]"));
        QCOMPARE(StorageUtils::getNotificationRecords(), QStringLiteral("[]"));

        // From here on, any warning that starts with [Preferences] fails the test, which is how
        // the second start is shown to drop nothing. It must come after the first start, whose
        // warning is expected.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^\\[Preferences\\]")));
        m_env->start();

        // An unchanged size shows that the second start neither dropped anything more nor let the
        // file grow.
        QCOMPARE(QFileInfo(m_env->preferencesFile()).size(), afterFirstStart);
        QVERIFY(StorageUtils::getHideMoney());
        QCOMPARE(StorageUtils::getWpConfigCache(), QString::fromLatin1(known));
    }

    // A file of one value of 50 MB of a key this version does not read held the window's thread while
    // QSettings parsed it whole, before the first window: the file is read past on a worker, and the window's
    // thread reads no more than what is kept.
    void aHugeFileIsNotReadOnTheWindowsThread()
    {
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        writePreferenceFile(m_env->preferencesFile(),
                            "hide_money=true\nfrom_another_version=" + QByteArray(50 * 1024 * 1024, 'x'));
        QTest::ignoreMessage(QtWarningMsg,
                             "[Preferences] dropped values of keys this version does not read past "
                             "2162688 bytes together (keys: 1, bytes: 52428821): "
                             "from_another_version (52428821)");
        // Made after the big file is written and just before the start, so it covers the reads of
        // the start alone. If the system offers no such count, the next check fails instead of
        // letting the test pass unmeasured.
        const ProcessReads windowThread(ProcessReads::Of::thisThread);
        QVERIFY(windowThread.isAvailable());

        m_env->startAsTheApplication();

        // Checked before any getter is called. The limit of 1 MiB is far below the 50 MiB in the
        // file, so parsing the file on this thread could not go unnoticed.
        QVERIFY2(windowThread.sinceStart() < 1024 * 1024,
                 qPrintable(QString::number(windowThread.sinceStart())));
        QVERIFY(StorageUtils::getHideMoney());
        QVERIFY(!StorageUtils::preferences().contains(QStringLiteral("from_another_version")));
        QVERIFY(QFileInfo(m_env->preferencesFile()).size() < 1024);
    }

    // Given a file that takes seconds to write whole (a large value of a key the program reads), a change is
    // written on a thread of its own: the window's thread turns while the file is written, and the change
    // reaches the file.
    void aWriteLeavesTheWindowTurning()
    {
        StorageUtils::resetForTests({m_env->service(), m_env->timeLimit()});
        // The key is one the program reads, so start() keeps its 20 MiB and every later change has
        // to write them again.
        writePreferenceFile(m_env->preferencesFile(), "wp_config_cache=" + QByteArray(20 * 1024 * 1024, 'c'));
        m_env->start();

        // Not awaited yet: the test needs the time while the write is under way.
        QCoro::Task<StorageUtils::Written> writing = StorageUtils::setMcpEnabled(true);
        // Counts turns of the event loop for as long as the write is not ready. It refers to the
        // task above and is declared after it, so it is destroyed first.
        const WindowTurns turns([&writing] { return !writing.isReady(); });
        QVERIFY(TestWait::until("the write of the file", [&writing] { return writing.isReady(); }));

        QVERIFY(turns.count() > 0);
        // The write is already finished here; awaiting it only takes out its result, to check that
        // it succeeded as well as ended.
        QVERIFY(await(std::move(writing)));
        m_env->start();
        QVERIFY(StorageUtils::getMcpEnabled());
    }

    // Only a whole JSON number counts as a user id. Text, a fraction, a missing id and a token
    // that cannot be taken apart all give none, never 0, so no orders can be kept under a made-up
    // user.
    void userIdComesFromTheToken_data()
    {
        QTest::addColumn<QString>("token"); // empty = nothing stored
        QTest::addColumn<QVariant>("userId");
        QTest::newRow("integer id") << tokenWithJson(R"({"id":42})") << QVariant(qint64(42));
        QTest::newRow("text id") << tokenWithJson(R"({"id":"42"})") << QVariant();
        QTest::newRow("fraction id") << tokenWithJson(R"({"id":42.5})") << QVariant();
        QTest::newRow("no id") << tokenWithJson(R"({"sub":"u"})") << QVariant();
        QTest::newRow("malformed") << QStringLiteral("a.b") << QVariant();
        QTest::newRow("no token") << QString() << QVariant();
    }

    void userIdComesFromTheToken()
    {
        QFETCH(QString, token);
        QFETCH(QVariant, userId);
        // The row that stands for no token goes through clearToken(), so it tests a store without
        // one and not a token that fails to parse.
        if (token.isEmpty())
            await(StorageUtils::clearToken());
        else
            await(StorageUtils::saveToken(token));
        QCOMPARE(orNull(await(StorageUtils::getUserId())), userId);
    }

    // Only a JSON array made up of numbers is an order. One member of another kind rejects the
    // whole list, since leaving it out would silently lose an account from the order.
    void accountOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("order");
        using Ids = QList<qint64>;
        QTest::newRow("numbers") << "[3,1.0,2]" << QVariant::fromValue(Ids{3, 1, 2});
        // Truncation is towards zero: 3.7 becomes 3 and -1.2 becomes -1, where rounding would give
        // 4 and rounding down would give -2.
        QTest::newRow("fractions truncated") << "[3.7,-1.2]" << QVariant::fromValue(Ids{3, -1});
        // An empty array is a stored order with no members, which is not the same as none.
        QTest::newRow("empty array") << "[]" << QVariant::fromValue(Ids{});
        QTest::newRow("object") << R"({"a":1})" << QVariant();
        QTest::newRow("not json") << "3,1,2" << QVariant();
        QTest::newRow("empty text") << "" << QVariant();
        QTest::newRow("text member") << R"([1,"2"])" << QVariant();
        QTest::newRow("null member") << "[1,null]" << QVariant();
    }

    void accountOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, order);
        // The key holds the user id, so a token with id 42 must be stored for the getter to look
        // under pc_sort_account_42.
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":42})")));
        // Written past the setter, which produces proper arrays itself and could not store the
        // broken texts.
        StorageUtils::preferences().setValue(QStringLiteral("pc_sort_account_42"), stored);
        QCOMPARE(orNull(await(StorageUtils::getAccountSortOrder())), order);
    }

    // Codes are text, so unlike account ids a member of another kind does not reject the list: a
    // number, flag or null becomes its JSON spelling, and 600519 gives "600519". A value that is
    // not an array still gives none.
    void positionOrders_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("order");
        QTest::newRow("codes") << R"(["600519","00700"])" << QVariant(QStringList{"600519", "00700"});
        QTest::newRow("mixed members") << R"([600519,2.5,true,null,"a"])"
                                       << QVariant(QStringList{"600519", "2.5", "true", "null", "a"});
        QTest::newRow("object") << R"({"a":1})" << QVariant();
        QTest::newRow("not json") << "600519" << QVariant();
        QTest::newRow("empty text") << "" << QVariant();
    }

    void positionOrders()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, order);
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":42})")));
        // The two orders live under separate keys, user id first and then account id. Both get the
        // same text, so the two getters must treat it alike.
        StorageUtils::preferences().setValue(QStringLiteral("pc_sort_position_42_7"), stored);
        StorageUtils::preferences().setValue(QStringLiteral("pc_sort_fund_position_42_7"), stored);
        QCOMPARE(orNull(await(StorageUtils::getPositionSortOrder(7))), order);
        QCOMPARE(orNull(await(StorageUtils::getFundSortOrder(7))), order);
    }

    // Checks the exact keys and JSON texts that the setters write, then that another account or
    // another user finds nothing there.
    void ordersAreKeptPerUserAndAccount()
    {
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":42})")));
        await(StorageUtils::saveAccountSortOrder({5, 3}));
        await(StorageUtils::savePositionSortOrder(7, {QStringLiteral("600519")}));
        // The code stays quoted in the JSON. As a number, 000001 would lose its zeros.
        await(StorageUtils::saveFundSortOrder(7, {QStringLiteral("000001")}));
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("pc_sort_account_42")).toString(),
                 QStringLiteral("[5,3]"));
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("pc_sort_position_42_7")).toString(),
                 QStringLiteral("[\"600519\"]"));
        QCOMPARE(StorageUtils::preferences().value(QStringLiteral("pc_sort_fund_position_42_7")).toString(),
                 QStringLiteral("[\"000001\"]"));
        QCOMPARE(await(StorageUtils::getPositionSortOrder(8)), std::nullopt);

        // With the token of user 43 the getter looks under pc_sort_account_43. The order of user
        // 42 is still stored but must not show.
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":43})")));
        QCOMPARE(await(StorageUtils::getAccountSortOrder()), std::nullopt);
    }

    // An id given as text is no user id, so the three saves must store nothing at all.
    void noUserNoOrders()
    {
        await(StorageUtils::saveToken(tokenWithJson(R"({"id":"42"})")));
        await(StorageUtils::saveAccountSortOrder({1}));
        await(StorageUtils::savePositionSortOrder(7, {QStringLiteral("a")}));
        await(StorageUtils::saveFundSortOrder(7, {QStringLiteral("a")}));
        // The keys are searched by a part of their name because a mistake could store an order
        // under an empty or zero id. Asking the getter alone would miss that, as it gives none
        // without a user.
        const QStringList keys = StorageUtils::preferences().allKeys();
        QVERIFY(keys.filter(QStringLiteral("pc_sort_")).isEmpty());
        QCOMPARE(await(StorageUtils::getAccountSortOrder()), std::nullopt);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the meta-object code that moc generates has to be
// included at the end, after the class is defined. Without it the program would not link.
VORNIC_TEST_GUILESS_MAIN(TstStoragePreferences)
#include "tst_storage_preferences.moc"
