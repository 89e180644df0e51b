/*
 * Tests PlatformButton on live widgets: its size and padding, the action a click runs, its enabled
 * state and the pixels it paints. Two tests are driven by tables: a function ending in _data fills
 * the rows, and the function of the same name runs once per row and fetches the columns by name.
 * Tests that send mouse events show their widget and wait until it is exposed, while those that
 * read only size hints, fonts or flags never show it. Callbacks count presses in a local variable
 * declared before the button, so the reference they hold stays valid as long as the button does.
 */
#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "support/test_main.h"

#include <QCursor>
#include <QImage>

#include <QSignalSpy>
#include <memory>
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
    void drawsItsColours_data();
    void drawsItsColours();
    void aDialogActionIsBoldAndAtLeast88By32();
    void aBusyButtonTurnsARingAndTakesNoClick();
};

void TestPlatformButton::sizes_data()
{
    // Column names and types have to match the QFETCH calls in sizes(), because QtTest finds a
    // mismatch only at run time.
    QTest::addColumn<ButtonSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMargins>("padding");

    // QMargins takes left, top, right, bottom, so a small button has 12 px at each side and 6 px
    // above and below.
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

    // Label and kind are equal, so the text's own size cancels out and only padding remains: 2 *
    // (20 - 12) = 16 px wider and, below, 2 * (10 - 6) = 8 px taller.
    QCOMPARE(large.sizeHint().width() - small.sizeHint().width(), 2 * (20 - 12));
    QCOMPARE(large.sizeHint().height() - small.sizeHint().height(), 2 * (10 - 6));
}

void TestPlatformButton::pressRunsTheAction()
{
    int pressed = 0;
    PlatformButton button(QStringLiteral("新增账户"), [&] { ++pressed; }, false, ButtonSize::medium);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    // Without a position the click lands in the middle of the button. Press and release are
    // delivered before the call returns, so the count can be compared at once.
    QTest::mouseClick(&button, Qt::LeftButton);

    QCOMPARE(pressed, 1);
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
}

void TestPlatformButton::withoutActionIsDisabledAndIgnoresClicks()
{
    // The empty braces pass no action, and that alone is what disables the button here; nothing
    // calls setEnabled().
    PlatformButton button(QStringLiteral("保存中..."), {}, true, ButtonSize::medium);
    // With no action there is no callback to count in, so the spy listens to the button's own
    // clicked signal.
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

    // Clearing the action has to disable the button within the call, since the click follows
    // without the event loop running in between.
    button.setOnPressed({});
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 0);
    QVERIFY(!button.isEnabled());

    // A new action enables the button again. The count then goes from 0 to 1, not 2, so the click
    // made while it was disabled was not kept for later.
    button.setOnPressed([&] { ++pressed; });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(pressed, 1);
}

void TestPlatformButton::primaryAndOutlinedAreEquallyTall()
{
    PlatformButton primary(QStringLiteral("筛选"), [] {}, true, ButtonSize::medium);
    PlatformButton outlined(QStringLiteral("筛选"), [] {}, false, ButtonSize::medium);

    // Compares the whole hint, so equal width is required as well as equal height; only the
    // primary flag differs between the two.
    QCOMPARE(primary.sizeHint(), outlined.sizeHint());
    QVERIFY(primary.isPrimary());
    QVERIFY(!outlined.isPrimary());
}

void TestPlatformButton::iconIsDrawnAt14PixelsBesideTheLabel()
{
    PlatformButton plain(QStringLiteral("导出Excel"), [] {}, false, ButtonSize::medium);
    PlatformButton withIcon(QStringLiteral("导出Excel"), [] {}, false, ButtonSize::medium);
    // The pixmap is larger than 14 px, so the expected icon size cannot simply be the picture's
    // own.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    withIcon.setIcon(QIcon(pixmap));

    QCOMPARE(withIcon.iconSize(), QSize(14, 14));
    // A lower bound only: the hint must grow by the icon's 14 px, and whatever gap is put between
    // icon and label may come on top.
    QVERIFY(withIcon.sizeHint().width() >= plain.sizeHint().width() + 14);
}

// The border in the accent colour (or the disabled colour), the fill by kind and state, and the label in
// its colour, as a user sees them; the pointer over the button darkens a primary one and tints an outlined one.
void TestPlatformButton::drawsItsColours_data()
{
    QTest::addColumn<bool>("dialogAction");
    // Read only for buttons made by the constructor. The dialogAction() factory takes no such
    // flag, so the value in its rows has no effect.
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pointerOver");
    // An invalid QColor means that the row sets no ink: drawsItsColours() calls setInk() only with
    // a valid one.
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("label");

    const QColor accent = AppTheme::accent();
    const QColor disabled = AppTheme::disabledBackground();
    const QColor red = AppTheme::errorRed();
    QTest::newRow("primary") << false << true << true << false << QColor() << accent << accent
                             << AppTheme::onAccent();
    // darker(110) divides the colour's brightness by 1.1, leaving about 91 %. The border keeps the
    // plain accent, so border and fill have to be painted separately in this state.
    QTest::newRow("primary, pointer over") << false << true << true << true << QColor() << accent
                                           << accent.darker(110) << AppTheme::onAccent();
    QTest::newRow("outlined") << false << false << true << false << QColor() << accent << AppTheme::surface()
                              << accent;
    QTest::newRow("outlined, pointer over") << false << false << true << true << QColor() << accent
                                            << AppTheme::hoverBackground() << accent;
    // Ink takes the accent's place in both border and label of an outlined button. In the primary
    // row below it takes over border and fill, while the label keeps the onAccent colour.
    QTest::newRow("outlined in red") << false << false << true << false << red << red << AppTheme::surface() << red;
    QTest::newRow("primary in red") << false << true << true << false << red << red << red << AppTheme::onAccent();
    // Without an action the kind no longer shows: this primary row and the outlined one after it
    // expect the same three colours, and the pointer changes nothing.
    QTest::newRow("disabled") << false << true << false << false << QColor() << disabled << disabled
                              << AppTheme::disabledText();
    QTest::newRow("disabled, pointer over") << false << false << false << true << QColor() << disabled << disabled
                                            << AppTheme::disabledText();
    // A dialog's main action: the accent fill under a white label, faded while it takes no click.
    QTest::newRow("dialog action") << true << true << true << false << QColor() << accent << accent
                                   << AppTheme::onAccent();
    QTest::newRow("dialog action, pointer over") << true << true << true << true << QColor() << accent
                                                 << accent.darker(110) << AppTheme::onAccent();
    // A disabled dialog action does not use the general disabled colours. Border and fill are the
    // accent with its brightness raised by 40 %, and the label stays as it was.
    QTest::newRow("dialog action, disabled") << true << true << false << false << QColor() << accent.lighter(140)
                                             << accent.lighter(140) << AppTheme::onAccent();
}

void TestPlatformButton::drawsItsColours()
{
    QFETCH(bool, dialogAction);
    QFETCH(bool, primary);
    QFETCH(bool, enabled);
    QFETCH(bool, pointerOver);
    QFETCH(QColor, ink);
    QFETCH(QColor, border);
    QFETCH(QColor, fill);
    QFETCH(QColor, label);
    // The pointer starts away from where the button will be.
    QCursor::setPos(0, 0);
    QWidget window;
    // The cast to std::function is needed because a lambda and nullptr have no common type for the
    // conditional operator. The nullptr becomes an empty function, which gives the disabled rows
    // their state.
    const std::function<void()> action = enabled ? std::function<void()>([] {}) : nullptr;
    // Both branches pass the window as parent, so the window on the stack deletes the button and
    // the raw pointer needs no cleanup.
    auto *button = dialogAction ? PlatformButton::dialogAction(QStringLiteral("一"), action, &window)
                                : new PlatformButton(QStringLiteral("一"), action, primary, ButtonSize::large, &window);
    if (ink.isValid())
        button->setInk(ink);
    button->resize(button->sizeHint());
    // Keeps the button 20 px in from the window's corner, so that a window opened at the screen's
    // origin does not place it under the waiting pointer.
    button->move(20, 20);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (pointerOver)
        QTest::mouseMove(button, button->rect().center());
    // Enter events arrive through the event loop, so this retries until the hover state is the one
    // the row wants. Grabbing earlier could catch the colours of the other state.
    QTRY_COMPARE(button->underMouse(), pointerOver);

    const QImage image = button->grab().toImage();
    // Opposite corner pixels must have the full border colour, which rules out rounded corners and
    // any gap around the border.
    QCOMPARE(image.pixel(0, 0), border.rgb());
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), border.rgb());
    // This point is past the border but still in the padding, which is 20 x 10 px for a large
    // button and 16 x 4 px for a dialog action, so the label cannot reach it.
    QCOMPARE(image.pixel(2, 2), fill.rgb());
    // Antialiasing blends the edges of a glyph with the fill, and where its strokes fall depends
    // on the font. So no fixed point is tested: all pixels are collected and one exact match is
    // enough.
    QSet<QRgb> inLabel;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inLabel.insert(image.pixel(x, y));
    QVERIFY2(inLabel.contains(label.rgb()), "no pixel of the label's colour");
}

// As the style sheet that dressed these buttons one by one gave them: 16/4 px around a bold label, never
// smaller than 88 x 32.
void TestPlatformButton::aDialogActionIsBoldAndAtLeast88By32()
{
    // Made without a parent, these buttons belong to the caller, hence the unique_ptr.
    std::unique_ptr<PlatformButton> save(PlatformButton::dialogAction(QStringLiteral("保存"), [] {}));
    std::unique_ptr<PlatformButton> longer(PlatformButton::dialogAction(QStringLiteral("+ 添加定投计划"), [] {}));

    QVERIFY(save->isPrimary());
    QVERIFY(save->isDialogAction());
    QVERIFY(save->font().bold());
    QCOMPARE(save->font(), AppTheme::font(AppTheme::TextStyle::BodyStrong));
    QCOMPARE(save->minimumSize(), QSize(88, 32));
    const QSize label = longer->fontMetrics().size(Qt::TextShowMnemonic, longer->text());
    // The hint is the label plus 2 * 16 = 32 px in width and 2 * 4 = 8 px in height; the 88 x 32
    // floor is checked through minimumSize() instead.
    QCOMPARE(longer->sizeHint(), label.grownBy(QMargins(16, 4, 16, 4)));
}

void TestPlatformButton::aBusyButtonTurnsARingAndTakesNoClick()
{
    int pressed = 0;
    QWidget window;
    PlatformButton *button = PlatformButton::dialogAction(QStringLiteral("保存"), [&] { ++pressed; }, &window);
    button->setRingDiameter(14);
    button->resize(120, 40);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    button->setBusy(true);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(pressed, 0);
    QVERIFY(!button->isEnabled());
    // The ring is looked up as a plain QWidget, without type or name. That works while it is the
    // button's only child widget; a further child could be found in its place.
    auto *ring = button->findChild<QWidget *>();
    QVERIFY(ring && ring->isVisible());
    QCOMPARE(ring->size(), QSize(14, 14));
    // QRect::center() rounds down: a 120 x 40 button has its centre at (59, 19), and a 14 px ring
    // placed at (53, 13) has the same one.
    QCOMPARE(ring->geometry().center(), button->rect().center());
    QCOMPARE(button->text(), QStringLiteral("保存"));

    button->setBusy(false);
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(pressed, 1);
    // The pointer found while busy is used again here, so ending the busy state must hide the ring
    // and not delete it.
    QVERIFY(!ring->isVisible());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
VORNIC_TEST_MAIN(TestPlatformButton)
#include "tst_platform_button.moc"
