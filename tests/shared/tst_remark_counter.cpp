#include "shared/widgets/remark_counter.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A remark box as the screens build one: the box, and its counter under it.
struct RemarkForm
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *line = nullptr;
    QPlainTextEdit *plain = nullptr;
    RemarkCounter *counter = nullptr;

    explicit RemarkForm(bool oneLine)
    {
        auto *layout = new QVBoxLayout(window.get());
        if (oneLine) {
            line = new QLineEdit;
            layout->addWidget(line);
            counter = new RemarkCounter(line);
        } else {
            plain = new QPlainTextEdit;
            layout->addWidget(plain);
            counter = new RemarkCounter(plain);
        }
        layout->addWidget(counter);
        window->show();
    }

    QWidget *box() const { return line ? static_cast<QWidget *>(line) : plain; }
    QString text() const { return line ? line->text() : plain->toPlainText(); }
};

} // namespace

class RemarkCounterTest : public QObject
{
    Q_OBJECT

private slots:
    // A paste past the 200 characters of a remark keeps the first 200 as a person counts them, whole, in the
    // mixes a library split before: a flag after an emoji, Thai or Devanagari beside one, long families.
    void aPasteIsCutAtTheLimitBetweenWholeCharacters_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QString>("pair");
        const QStringList pairs{QStringLiteral("😀🇨🇳"), QStringLiteral("ก😀"), QStringLiteral("😀क"),
                                QStringLiteral("复👨🏻\u200D👩🏼\u200D👧🏽\u200D👦🏾")};
        const QStringList names{"a flag after an emoji", "Thai beside an emoji", "Devanagari beside an emoji",
                                "families with skin tones"};
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            QTest::addRow("%s, one line", qPrintable(names.at(i))) << true << pairs.at(i);
            QTest::addRow("%s, a box", qPrintable(names.at(i))) << false << pairs.at(i);
        }
    }

    void aPasteIsCutAtTheLimitBetweenWholeCharacters()
    {
        QFETCH(bool, oneLine);
        QFETCH(QString, pair);
        RemarkForm form(oneLine);
        QGuiApplication::clipboard()->setText(pair.repeated(150));
        form.box()->setFocus();
        QTest::keyClick(form.box(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form.text(), pair.repeated(100));
        QVERIFY(form.text().isValidUtf16());
        QCOMPARE(form.counter->text(), QStringLiteral("200/200"));
    }

    // Typed one character at a time up to the limit, the counter follows; the next one is refused whole.
    void typingCountsEachCharacterOnce()
    {
        RemarkForm form(true);
        form.box()->setFocus();
        const QString flag = QStringLiteral("🇨🇳");
        for (int typed = 0; typed < 199; ++typed)
            QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, typed % 2 ? flag : QStringLiteral("😀"),
                                Qt::NoModifier);
        QCOMPARE(form.counter->text(), QStringLiteral("199/200"));
        QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, QStringLiteral("ก"), Qt::NoModifier);
        QCOMPARE(form.counter->text(), QStringLiteral("200/200"));
        QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, flag, Qt::NoModifier);
        QCOMPARE(form.counter->text(), QStringLiteral("200/200"));
        QVERIFY(form.text().endsWith(QStringLiteral("ก")));
    }
};

VORNIC_TEST_MAIN(RemarkCounterTest)
#include "tst_remark_counter.moc"
