#include "features/notebook/presentation/widgets/note_preview_lines.h"
#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QFontMetrics>
#include <QTest>

#include <vector>

namespace {

// The answer of the paint's own layout: the preview shaped as one line, wider than the column or not.
int shapedLines(const QFont &font, const QString &preview, int width)
{
    return QFontMetrics(font).horizontalAdvance(preview) > width ? 2 : 1;
}

// Widths around the preview's shaped advance, closer than kerning moves a sum by character, and far from it.
std::vector<int> widthsAround(int advance)
{
    return {advance / 2, advance - 40, advance - 12, advance - 5,  advance - 2,  advance - 1, advance,
            advance + 1, advance + 2,  advance + 5,  advance + 12, advance + 40, advance * 2};
}

} // namespace

// A note list works out for every row whether its preview takes one line or two before it first paints, from
// the characters' own advances where that is clear; the rows must be as tall as the lines the paint lays out,
// at every width, and at a width after another, where it uses what it measured before.
class NotePreviewLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void aPreviewTakesTheLinesItsShapedLineNeeds_data()
    {
        QTest::addColumn<QString>("preview");
        QTest::newRow("Chinese text")
            << QStringLiteral("买入前先写下止损价和理由，跌破止损价时不找借口，先执行再复盘");
        QTest::newRow("a short note") << QStringLiteral("止损");
        QTest::newRow("Latin letters that kern")
            << QStringLiteral("AVATAR WAVE Tesla Type VA To Yo AVAVAVAV");
        QTest::newRow("figures and signs")
            << QStringLiteral("MA20 上穿 MA60，KDJ 金叉，RSI=72.5%，放量 1.8 倍");
        QTest::newRow("ligatures") << QStringLiteral("office affluent fiffle ffi ffl");
        QTest::newRow("punctuation") << QStringLiteral(
            "《证券法》第 3 条——“公开、公平、公正”「市场」（常常）");
        QTest::newRow("a picture's mark") << QStringLiteral("图\uFFFC见上，K 线突破");
        QTest::newRow("an emoji") << QStringLiteral("今天大涨 \U0001F680\U0001F680 继续持有");
        QTest::newRow("combining accents") << QStringLiteral("Re\u0301sume\u0301 of the cafe\u0301 trade");
    }

    void aPreviewTakesTheLinesItsShapedLineNeeds()
    {
        QFETCH(QString, preview);
        const QFont font = AppTheme::font(AppTheme::TextStyle::Caption);
        const NotePreviewLines lines(font);
        const int advance = QFontMetrics(font).horizontalAdvance(preview);
        NotePreviewMeasure keptAcrossWidths;
        for (const int width : widthsAround(advance)) {
            NotePreviewMeasure fresh;
            QCOMPARE(lines.of(preview, width, fresh), shapedLines(font, preview, width));
            QCOMPARE(lines.of(preview, width, keptAcrossWidths), shapedLines(font, preview, width));
        }
    }
};

VORNIC_TEST_MAIN(NotePreviewLinesTest)
#include "tst_note_preview_lines.moc"
