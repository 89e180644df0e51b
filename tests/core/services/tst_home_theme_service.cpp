/*
 * Runs HomeThemeService against a real preference store kept in a temporary configuration folder.
 * Tests write raw values under the two theme keys, start a service through started() and compare
 * what it holds, or what it wrote back. The store is opened once, in initTestCase(), after
 * XDG_CONFIG_HOME points at the temporary folder; init() then removes both keys so that each test
 * begins without a stored theme.
 */
#include "core/services/home_theme_service.h"
#include "core/storage/preference_store.h"
#include "core/utils/storage_utils.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The key names are spelled out here, so these tests also fail if the service starts reading its
// settings under other names, which would lose what users have stored.
const QString kThemeKey = QStringLiteral("setting_home_theme");
const QString kColorKey = QStringLiteral("setting_home_theme_color");

PreferenceStore &themePreferences()
{
    return StorageUtils::preferences();
}

// A fresh start: a new service loading what the preferences hold.
std::unique_ptr<HomeThemeService> started()
{
    // waitFor() runs the event loop until the coroutine is done, so callers receive a service that
    // has finished loading.
    auto service = std::make_unique<HomeThemeService>();
    QCoro::waitFor(service->init());
    return service;
}

// Reads through a 64-bit integer because an opaque colour such as 0xFF1A3A5C is 4279908956, beyond
// the signed 32-bit range. The cast keeps the low 32 bits.
QRgb storedColor()
{
    return static_cast<QRgb>(themePreferences().value(kColorKey).toLongLong());
}

} // namespace

class TestHomeThemeService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedModeLoads_data();
    void storedModeLoads();
    void storedColourLoads_data();
    void storedColourLoads();
    void randomModeStoresANewDarkColourAtEveryStart();
    void otherModesLeaveTheStoredColourAlone();
    void secondInitOfARunDoesNothing();
    void randomColoursStayInTheirBand();
    void modeNamesRoundTrip_data();
    void modeNamesRoundTrip();

private:
    // Deleted with the test object, so the folder outlasts all the tests that use the store.
    QTemporaryDir m_config;
};

// A preference file of this test's own, also when the suites run side by side.
void TestHomeThemeService::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Must come before StorageUtils::init(), or the store could open in the user's own
    // configuration folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCoro::waitFor(StorageUtils::init());
}

void TestHomeThemeService::init()
{
    themePreferences().remove(kThemeKey);
    themePreferences().remove(kColorKey);
}

void TestHomeThemeService::storedModeLoads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<HomeThemeMode>("mode");

    QTest::newRow("missing") << QVariant() << HomeThemeMode::darkBlue;
    QTest::newRow("light") << QVariant(QStringLiteral("light")) << HomeThemeMode::light;
    QTest::newRow("random") << QVariant(QStringLiteral("random")) << HomeThemeMode::random;
    QTest::newRow("custom") << QVariant(QStringLiteral("custom")) << HomeThemeMode::custom;
    QTest::newRow("darkBlue") << QVariant(QStringLiteral("darkBlue")) << HomeThemeMode::darkBlue;
    // Names must match exactly: neither a part of a name nor another case is accepted, and both
    // fall back to dark blue.
    QTest::newRow("unknown name blue") << QVariant(QStringLiteral("blue")) << HomeThemeMode::darkBlue;
    QTest::newRow("wrong case Light") << QVariant(QStringLiteral("Light")) << HomeThemeMode::darkBlue;
    QTest::newRow("empty text") << QVariant(QString()) << HomeThemeMode::darkBlue;
}

void TestHomeThemeService::storedModeLoads()
{
    QFETCH(QVariant, stored);
    QFETCH(HomeThemeMode, mode);
    // An invalid QVariant stands for a missing key, so nothing is written and the key really is
    // absent.
    if (stored.isValid())
        themePreferences().setValue(kThemeKey, stored);

    const auto service = started();

    QVERIFY(service->isLoaded());
    QCOMPARE(service->themeMode().value(), mode);
}

void TestHomeThemeService::storedColourLoads_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("missing: the default dark blue") << QVariant() << QColor(0x1A, 0x3A, 0x5C, 0xFF);
    // The number is laid out as AARRGGBB: 0x80 gives alpha 128 and 0xFF gives red 255.
    QTest::newRow("half-transparent pure red") << QVariant(qint64(0x80FF0000)) << QColor(255, 0, 0, 128);
    QTest::newRow("opaque green") << QVariant(qint64(0xFF00FF00)) << QColor(0, 255, 0, 255);
    // As a signed 32-bit number 0xFF112233 is -15654349. Its low 32 bits are unchanged, so it must
    // load as the same opaque colour.
    QTest::newRow("written as a signed 32-bit number")
        << QVariant(qint32(0xFF112233)) << QColor(0x11, 0x22, 0x33);
    // "red" is a colour name QColor knows, but the preference counts only as a number, so the
    // default is expected.
    QTest::newRow("not a number: the default") << QVariant(QStringLiteral("red")) << QColor(0x1A, 0x3A, 0x5C);
}

void TestHomeThemeService::storedColourLoads()
{
    QFETCH(QVariant, stored);
    QFETCH(QColor, colour);
    // Custom mode is set because random mode would replace the stored colour while loading.
    themePreferences().setValue(kThemeKey, QStringLiteral("custom"));
    if (stored.isValid())
        themePreferences().setValue(kColorKey, stored);

    const auto service = started();

    QCOMPARE(service->customColor().value(), colour);
}

void TestHomeThemeService::randomModeStoresANewDarkColourAtEveryStart()
{
    themePreferences().setValue(kThemeKey, QStringLiteral("random"));
    // Begins with the default dark blue in the store, so the later comparison shows that the first
    // start replaced it.
    themePreferences().setValue(kColorKey, qint64(0xFF1A3A5C));

    const auto first = started();
    // Has to be read before the second start, which overwrites the stored colour.
    const QRgb firstStored = storedColor();
    const auto second = started();
    const QRgb secondStored = storedColor();

    // The service must hold the same colour it stored, so that what is shown and what is saved
    // agree.
    QCOMPARE(first->customColor().value().rgba(), firstStored);
    QCOMPARE(second->customColor().value().rgba(), secondStored);
    QVERIFY(firstStored != 0xFF1A3A5C);
    QVERIFY(firstStored != secondStored);
    for (QRgb stored : {firstStored, secondStored}) {
        const QColor colour = QColor::fromRgba(stored);
        // Stored in 8 bits a channel: a dark colour's saturation moves by up to about 0.015.
        QVERIFY2(colour.lightnessF() >= 0.15 - 0.01 && colour.lightnessF() <= 0.35 + 0.01,
                 qPrintable(colour.name()));
        QVERIFY2(colour.hslSaturationF() >= 0.4 - 0.02 && colour.hslSaturationF() <= 0.7 + 0.02,
                 qPrintable(colour.name()));
        QCOMPARE(colour.alpha(), 255);
    }
    // The mode itself stays "random"; had the service saved it as "custom", later starts would
    // keep one colour.
    QCOMPARE(themePreferences().value(kThemeKey).toString(), QStringLiteral("random"));
}

void TestHomeThemeService::otherModesLeaveTheStoredColourAlone()
{
    themePreferences().setValue(kThemeKey, QStringLiteral("custom"));

    const auto service = started();

    // The default colour is used in memory but not written, so the key stays absent.
    QVERIFY(!themePreferences().contains(kColorKey));
    QCOMPARE(service->customColor().value(), QColor::fromRgba(HomeThemeService::defaultCustomColor));
}

// Preferences changed later in the run (a settings pull) reach the theme at the next start only.
void TestHomeThemeService::secondInitOfARunDoesNothing()
{
    themePreferences().setValue(kThemeKey, QStringLiteral("light"));
    HomeThemeService service;
    QCoro::waitFor(service.init());

    themePreferences().setValue(kThemeKey, QStringLiteral("random"));
    // If this second call loaded again, the mode would become random and a colour would be stored;
    // both checks below would notice.
    QCoro::waitFor(service.init());

    QCOMPARE(service.themeMode().value(), HomeThemeMode::light);
    QVERIFY(!themePreferences().contains(kColorKey));
}

// Draws 500 colours, since a single one could fall inside the band by chance. Lightness must lie
// from 0.15 to 0.35 and HSL saturation from 0.4 to 0.7.
void TestHomeThemeService::randomColoursStayInTheirBand()
{
    for (int draw = 0; draw < 500; ++draw) {
        const QColor colour = generateRandomThemeColor();
        // The slack of 0.001 absorbs rounding in QColor. It is tighter than in the stored-colour
        // test because nothing here has been reduced to 8 bits a channel.
        QVERIFY(colour.lightnessF() >= 0.15 - 1e-3 && colour.lightnessF() < 0.35 + 1e-3);
        QVERIFY(colour.hslSaturationF() >= 0.4 - 1e-3 && colour.hslSaturationF() < 0.7 + 1e-3);
        QCOMPARE(colour.alphaF(), 1.0f);
    }
}

// These names are what the preferences hold, so changing one would make stored settings fall back
// to dark blue.
void TestHomeThemeService::modeNamesRoundTrip_data()
{
    QTest::addColumn<HomeThemeMode>("mode");
    QTest::addColumn<QString>("name");

    QTest::newRow("light") << HomeThemeMode::light << QStringLiteral("light");
    QTest::newRow("random") << HomeThemeMode::random << QStringLiteral("random");
    QTest::newRow("custom") << HomeThemeMode::custom << QStringLiteral("custom");
    QTest::newRow("darkBlue") << HomeThemeMode::darkBlue << QStringLiteral("darkBlue");
}

void TestHomeThemeService::modeNamesRoundTrip()
{
    QFETCH(HomeThemeMode, mode);
    QFETCH(QString, name);

    // Both directions are checked against the written-out name; a mere round trip would still pass
    // if a name changed in both functions.
    QCOMPARE(homeThemeModeName(mode), name);
    QCOMPARE(homeThemeModeFromName(name), mode);
}

VORNIC_TEST_GUILESS_MAIN(TestHomeThemeService)
#include "tst_home_theme_service.moc"
