#include "core/utils/whole_characters.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "support/painted_texts.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

const QString kRightToLeft = QStringLiteral("صندوق الاستثمار العربي");

} // namespace

class TestElidedLabel : public QObject
{
    Q_OBJECT

private slots:
    void standsAsTallAsALabelOfItsText_data();
    void standsAsTallAsALabelOfItsText();
    void showsTheStartOfALongTextCut();
    void cutsBetweenWholeCharacters_data();
    void cutsBetweenWholeCharacters();
    void drawsWhatALabelOfItsShownTextDraws_data();
    void drawsWhatALabelOfItsShownTextDraws();
    void aCutTextShowsWholeInItsTooltip_data();
    void aCutTextShowsWholeInItsTooltip();
};

void TestElidedLabel::standsAsTallAsALabelOfItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("margin");
    QTest::newRow("latin") << QStringLiteral("Account") << QString() << 0;
    QTest::newRow("chinese") << QStringLiteral("复盘目录") << QString() << 0;
    QTest::newRow("emoji") << QStringLiteral("📁 复盘") << QString() << 0;
    QTest::newRow("empty") << QString() << QString() << 0;
    QTest::newRow("padded by a sheet") << QStringLiteral("复盘") << QStringLiteral("padding: 3px 5px;") << 0;
    QTest::newRow("with a margin") << QStringLiteral("复盘") << QString() << 4;
    QTest::newRow("as long as measured")
        << QStringLiteral("买").repeated(ElidedLabel::measuredCharacters) << QString() << 0;
    const QString longer = QStringLiteral("📁复盘 Review ") + QStringLiteral("买").repeated(200);
    QTest::newRow("longer") << longer << QString() << 0;
    QTest::newRow("longer, padded by a sheet") << longer << QStringLiteral("padding: 3px 5px;") << 0;
    QTest::newRow("longer, with a margin") << longer << QString() << 4;
}

// What a layout takes of the label, its height and its least width, is what it was as a plain label of
// as much of the text as it measures.
void TestElidedLabel::standsAsTallAsALabelOfItsText()
{
    QFETCH(QString, text);
    QFETCH(QString, sheet);
    QFETCH(int, margin);
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *elided = new ElidedLabel(text);
    auto *plain = new QLabel(text.left(ElidedLabel::measuredCharacters));
    plain->setTextFormat(Qt::PlainText);
    for (QLabel *label : {static_cast<QLabel *>(elided), plain}) {
        label->setFont(AppTheme::font(AppTheme::TextStyle::Body));
        label->setStyleSheet(sheet);
        label->setMargin(margin);
        layout->addWidget(label);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(elided->sizeHint(), plain->sizeHint());
    QCOMPARE(elided->minimumSizeHint(), QSize(0, plain->minimumSizeHint().height()));
    QCOMPARE(elided->height(), plain->height());
}

// A text far longer than the label keeps its whole in text() and shows its start.
void TestElidedLabel::showsTheStartOfALongTextCut()
{
    const QString text = QStringLiteral("复盘") + QStringLiteral("买").repeated(5000);
    ElidedLabel label(text);
    label.resize(120, 30);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QCOMPARE(label.text(), text);
    QCOMPARE(label.sizeHint().height(), QLabel(QStringLiteral("复盘")).sizeHint().height());
}

void TestElidedLabel::cutsBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::newRow("chinese") << QStringLiteral("复");
    QTest::newRow("emoji") << QStringLiteral("复😀");
    QTest::newRow("flags") << QStringLiteral("🇨🇳");
    QTest::newRow("accents") << QStringLiteral("e\u0301");
    QTest::newRow("skin tones") << QStringLiteral("👍🏽");
}

// At every width the painted start of a long text ends between whole characters, then "…".
void TestElidedLabel::cutsBetweenWholeCharacters()
{
    QFETCH(QString, character);
    const QString text = character.repeated(60);
    ElidedLabel label(text);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    for (int width = 30; width < 200; width += 3) {
        label.resize(width, 30);
        const QString painted = PaintedTexts::of(&label).join(QString());
        QVERIFY2(painted.endsWith(QChar(0x2026)), qPrintable(painted));
        const QString start = painted.chopped(1);
        QVERIFY2(text.startsWith(start), qPrintable(painted));
        QCOMPARE(WholeCharacters::endOf(text, WholeCharacters::count(start)), start.size());
    }
}

void TestElidedLabel::drawsWhatALabelOfItsShownTextDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("fits") << QStringLiteral("复盘 Review");
    QTest::newRow("cut") << QStringLiteral("复盘 Review ").repeated(20);
    QTest::newRow("reads from the right, fits") << kRightToLeft;
    QTest::newRow("reads from the right, cut") << (kRightToLeft + u' ').repeated(10);
    QTest::newRow("reads from the right after a figure") << QStringLiteral("2024 ") + kRightToLeft;
}

// A label lays a text that reads from the right out from the right: the elided label draws the start it
// shows, with "…" at its logical end, where a label of that start would draw it.
void TestElidedLabel::drawsWhatALabelOfItsShownTextDraws()
{
    QFETCH(QString, text);
    const QSize size(260, 30);
    ElidedLabel elided(text);
    elided.setFont(AppTheme::font(AppTheme::TextStyle::Body));
    elided.resize(size);
    const QString shown = elided.fontMetrics().elidedText(text, Qt::ElideRight, size.width());
    QLabel plain(shown);
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(elided.font());
    plain.resize(size);

    QCOMPARE(elided.grab().toImage(), plain.grab().toImage());
}

void TestElidedLabel::aCutTextShowsWholeInItsTooltip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ownTip");
    QTest::addColumn<QString>("shownTip");
    const QString longText = QStringLiteral("华").repeated(200);
    QTest::newRow("cut") << longText << QString() << longText;
    QTest::newRow("cut, reading from the right") << kRightToLeft.repeated(8) << QString() << kRightToLeft.repeated(8);
    QTest::newRow("cut, like markup") << QStringLiteral("<b>MA20</b> ").repeated(30) << QString()
                                      << QStringLiteral("<b>MA20</b> ").repeated(30);
    QTest::newRow("fits: the tooltip around it") << QStringLiteral("复盘") << QString() << QStringLiteral("行");
    QTest::newRow("a tooltip of its own") << longText << QStringLiteral("自己的") << QStringLiteral("自己的");
}

// The pointer resting on a label whose text is cut raises the whole text as it reads; on a label whose text
// fits, the tooltip of what lies around it; a tooltip given to the label stays its own.
void TestElidedLabel::aCutTextShowsWholeInItsTooltip()
{
    QFETCH(QString, text);
    QFETCH(QString, ownTip);
    QFETCH(QString, shownTip);
    QWidget row;
    row.setToolTip(QStringLiteral("行"));
    auto *layout = new QHBoxLayout(&row);
    auto *label = new ElidedLabel(text);
    label->setToolTip(ownTip);
    layout->addWidget(label);
    row.resize(240, 40);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QCOMPARE(ShownWidgets::toolTipOver(label), shownTip);
}

VORNIC_TEST_MAIN(TestElidedLabel)
#include "tst_elided_label.moc"
