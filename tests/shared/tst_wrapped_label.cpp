/*
 * Holds a custom label against a plain QLabel with word wrap, which serves as the reference, so no
 * pixel sizes are written down and the tests don't depend on the fonts installed. Both labels get
 * the same text, font, margin, least width and style sheet. Their size hints and heights are
 * compared first, then their drawn images in a real window. A second test changes text and font on
 * a living label to show that its measurements follow.
 */
#include "shared/theme/app_theme.h"
#include "shared/widgets/wrapped_label.h"
#include "support/test_main.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

class TestWrappedLabel : public QObject
{
    Q_OBJECT

private slots:
    void measuresAsAWrappedLabel_data();
    void measuresAsAWrappedLabel();
    void aNewTextOrFontIsMeasuredAnew();
};

void TestWrappedLabel::measuresAsAWrappedLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("leastWidth");
    QTest::addColumn<QString>("sheet");
    // The style travels through the table as an int and is cast back where the font is built.
    const int caption = int(AppTheme::TextStyle::Caption);
    const int body = int(AppTheme::TextStyle::Body);
    QTest::newRow("a plan's description") << QStringLiteral("买").repeated(66) << caption << 0 << 0 << QString();
    QTest::newRow("short") << QStringLiteral("回踩五日线加仓") << caption << 0 << 0 << QString();
    QTest::newRow("one character") << QStringLiteral("买") << body << 0 << 0 << QString();
    QTest::newRow("empty") << QString() << caption << 0 << 0 << QString();
    QTest::newRow("words") << QStringLiteral("Buy back once the price holds above the five day line, then add on a second test")
                           << body << 0 << 0 << QString();
    // Line breaks in the text, one of them leaving an empty line, must add to the height beside
    // the breaks that wrapping makes.
    QTest::newRow("lines of its own") << QStringLiteral("放量上攻\n回踩加仓\n\n止损 5%") << caption << 0 << 0 << QString();
    QTest::newRow("mixed and long") << (QStringLiteral("📈 回踩 MA5 加仓，") + QStringLiteral("量能放大").repeated(60))
                                    << body << 0 << 0 << QString();
    QTest::newRow("with a margin") << QStringLiteral("买").repeated(66) << caption << 5 << 0 << QString();
    QTest::newRow("with a least width") << QStringLiteral("买").repeated(66) << caption << 0 << 150 << QString();
    // Padding and border take width from the text and add height around it, so they change where
    // lines break as well as the total.
    QTest::newRow("boxed by a sheet") << QStringLiteral("复盘").repeated(300) << body << 0 << 0
                                      << QStringLiteral("QLabel { padding: 8px 10px; border: 1px solid #ccc; }");
    // The qproperty- entries set the label's own indent and alignment through the sheet, so these
    // reach it without a call to a setter.
    QTest::newRow("framed, indented") << QStringLiteral("复盘").repeated(300) << body << 2 << 0
                                      << QStringLiteral("QLabel { border: 2px solid #ccc; qproperty-indent: 6;"
                                                        " qproperty-alignment: AlignTop; }");
}

// What a layout asks of the label, at any width, is what it asks of a word-wrapped plain label of the
// same text, and at one width both draw the same.
void TestWrappedLabel::measuresAsAWrappedLabel()
{
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(int, margin);
    QFETCH(int, leastWidth);
    QFETCH(QString, sheet);
    auto *wrapped = new WrappedLabel(text);
    auto *plain = new QLabel(text);
    // QLabel guesses the format of its text by default; fixing it to plain keeps the reference
    // from reading markup.
    plain->setTextFormat(Qt::PlainText);
    plain->setWordWrap(true);
    for (QLabel *label : {static_cast<QLabel *>(wrapped), plain}) {
        label->setFont(AppTheme::font(AppTheme::TextStyle(style)));
        label->setMargin(margin);
        label->setMinimumWidth(leastWidth);
        label->setStyleSheet(sheet);
    }
    QCOMPARE(wrapped->sizeHint(), plain->sizeHint());
    QCOMPARE(wrapped->minimumSizeHint(), plain->minimumSizeHint());
    // The widths run from none at all, and from less than one character, to far more than the
    // shorter texts need, so both forced breaks and single lines are covered.
    for (const int width : {0, 1, 17, 40, 120, 333, 600, 1000, 5000})
        QCOMPARE(wrapped->heightForWidth(width), plain->heightForWidth(width));
    QCOMPARE(wrapped->hasHeightForWidth(), plain->hasHeightForWidth());

    QWidget window;
    // Both labels share one column of fixed width and so wrap at the same width; the stretch below
    // takes the spare height, which would otherwise be shared out between them.
    window.setFixedWidth(260);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(wrapped);
    layout->addWidget(plain);
    layout->addStretch();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout may settle only after the window is exposed, and images of different sizes would
    // never be equal.
    QTRY_COMPARE(wrapped->size(), plain->size());
    QCOMPARE(wrapped->grab().toImage(), plain->grab().toImage());
}

// The text and the font a label is given later are measured, not those it was shaped with.
void TestWrappedLabel::aNewTextOrFontIsMeasuredAnew()
{
    WrappedLabel wrapped(QStringLiteral("买").repeated(10));
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    // Asking twice checks that a repeated question gets the same answer, and has the ten-character
    // text measured before it is replaced. Any height kept from here would be too small for the 90
    // characters that follow.
    QCOMPARE(wrapped.heightForWidth(100), wrapped.heightForWidth(100));
    const QString longer = QStringLiteral("卖").repeated(90);
    wrapped.setText(longer);
    plain.setText(longer);
    QCOMPARE(wrapped.heightForWidth(100), plain.heightForWidth(100));
    QCOMPARE(wrapped.sizeHint(), plain.sizeHint());
    QFont large = wrapped.font();
    // At 30 pixels about three of these characters fit into a width of 100, so the same text needs
    // some 30 lines; a height kept from the smaller font would show up at once.
    large.setPixelSize(30);
    wrapped.setFont(large);
    plain.setFont(large);
    QCOMPARE(wrapped.heightForWidth(100), plain.heightForWidth(100));
    QCOMPARE(wrapped.sizeHint(), plain.sizeHint());
}

VORNIC_TEST_MAIN(TestWrappedLabel)
#include "tst_wrapped_label.moc"
