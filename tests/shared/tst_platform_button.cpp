#include "shared/widgets/platform_button.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QTest>

class TestPlatformButton : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void largerSizeAddsItsPadding();
    void pressRunsTheAction();
    void withoutActionIsDisabledAndIgnoresClicks();
    void losingTheActionDisablesTheButton();
    void primaryAndOutlinedAreEquallyTall();
    void iconIsDrawnAt14PixelsBesideTheLabel();
};

void TestPlatformButton::sizes_data()
{
    QTest::addColumn<ButtonSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMargins>("padding");

    QTest::newRow("small") << ButtonSize::small << QStringLiteral("ButtonSize.small")
                           << QMargins(12, 6, 12, 6);
    QTest::newRow("medium") << ButtonSize::medium << QStringLiteral("ButtonSize.medium")
                            << QMargins(16, 8, 16, 8);
    QTest::newRow("large") << ButtonSize::large << QStringLiteral("ButtonSize.large")
                           << QMargins(20, 10, 20, 10);
}

void TestPlatformButton::sizes()
{
    QFETCH(ButtonSize, size);
    QFETCH(QString, text);
    QFETCH(QMargins, padding);

    QCOMPARE(toString(size), text);
    QCOMPARE(buttonPadding(size), padding);
}

// The label is the same; the difference in size is the difference in inner space, on both sides.
void TestPlatformButton::largerSizeAddsItsPadding()
{
    PlatformButton small(QStringLiteral("保存"), [] {}, true, ButtonSize::small);
    PlatformButton large(QStringLiteral("保存"), [] {}, true, ButtonSize::large);

    QCOMPARE(large.sizeHint().width() - small.sizeHint().width(), 2 * (20 - 12));
    QCOMPARE(large.sizeHint().height() - small.sizeHint().height(), 2 * (10 - 6));
}

void TestPlatformButton::pressRunsTheAction()
{
    int pressed = 0;
    PlatformButton button(QStringLiteral("新增账户"), [&] { ++pressed; }, false, ButtonSize::medium);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);

    QCOMPARE(pressed, 1);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
}

void TestPlatformButton::withoutActionIsDisabledAndIgnoresClicks()
{
    PlatformButton button(QStringLiteral("保存中..."), {}, true, ButtonSize::medium);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);

    QVERIFY(!button.isEnabled());
    QCOMPARE(clicked.count(), 0);
}

void TestPlatformButton::losingTheActionDisablesTheButton()
{
    int pressed = 0;
    PlatformButton button(QStringLiteral("保存"), [&] { ++pressed; }, true, ButtonSize::medium);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    button.setOnPressed({});
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 0);
    QVERIFY(!button.isEnabled());

    button.setOnPressed([&] { ++pressed; });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 1);
}

void TestPlatformButton::primaryAndOutlinedAreEquallyTall()
{
    PlatformButton primary(QStringLiteral("筛选"), [] {}, true, ButtonSize::medium);
    PlatformButton outlined(QStringLiteral("筛选"), [] {}, false, ButtonSize::medium);

    QCOMPARE(primary.sizeHint(), outlined.sizeHint());
    QVERIFY(primary.isPrimary());
    QVERIFY(!outlined.isPrimary());
}

void TestPlatformButton::iconIsDrawnAt14PixelsBesideTheLabel()
{
    PlatformButton plain(QStringLiteral("导出Excel"), [] {}, false, ButtonSize::medium);
    PlatformButton withIcon(QStringLiteral("导出Excel"), [] {}, false, ButtonSize::medium);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    withIcon.setIcon(QIcon(pixmap));

    QCOMPARE(withIcon.iconSize(), QSize(14, 14));
    QVERIFY(withIcon.sizeHint().width() >= plain.sizeHint().width() + 14);
}

VORNIC_TEST_MAIN(TestPlatformButton)
#include "tst_platform_button.moc"
