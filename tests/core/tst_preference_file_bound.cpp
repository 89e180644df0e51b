/*
 * Runs PreferenceFileBound::keep on INI files and takes QSettings as the judge of the result. Each
 * case is written twice: keep changes one copy, and the other, read by QSettings and stripped of
 * the keys meant to go, is what the changed one must read as. Many cases use a total of 0, so that
 * each unknown key has to go, and put "known_b=evil" where QSettings takes it for part of a value:
 * cutting the entry in the wrong place would bring it to life as a key.
 */
#include "core/storage/preference_file_bound.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Receives the key with its section, as QSettings names it, so "grp/known_b" is not known although
// "known_b" is.
bool isKnown(const QString &key)
{
    return key == QLatin1String("known_a") || key == QLatin1String("known_b");
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file closes as this returns, so its bytes are on disk before keep reads them. A failing
// check leaves only this helper, not the test that called it.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Every key and value QSettings reads from the file.
QVariantMap readBack(const QString &path)
{
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// The pieces the file is read in are 256 KiB: a byte that takes the next one (a backslash, the CR of an
// escaped CR LF) put last in a piece.
constexpr qsizetype kPiece = 256 * 1024;

// Fills up with 'x' so that the last bytes end exactly at the piece's border: for "u1=" and one
// backslash, 3 + 262140 + 1 = 262144.
QByteArray lastInFirstPiece(const QByteArray &start, const QByteArray &last)
{
    return start + QByteArray(kPiece - start.size() - last.size(), 'x') + last;
}

} // namespace

class TstPreferenceFileBound : public QObject
{
    Q_OBJECT

private slots:
    // Given a file as another version or a hand left it and a total for the keys the program does not read,
    // the file QSettings reads afterwards holds every key it read before, with the same value, but those
    // dropped; and the dropped are the unknown keys past the total, in the file's order.
    void keepsEveryKnownKeyAndUnknownOnesWithinTheTotal_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QStringList>("dropped"); // as QSettings names them
        QTest::addColumn<QStringList>("named");   // as the outcome names them; empty: as dropped

        const QByteArray hundred(100, 'v');
        // An entry counts with its key and "=": u1 is 3 + 100 = 103 bytes and fits in 120, u2
        // would make it 206 and goes. known_b stands after the dropped one and still stays.
        QTest::newRow("past the total, in the file's order")
            << "known_a=1\nu1=" + hundred + "\nu2=" + hundred + "\nknown_b=2" << qint64(120)
            << QStringList{"u2"} << QStringList();
        // u1 has 203 bytes and is dropped without using up the total; u2 brings it to 103, and u3
        // would bring it to 206.
        QTest::newRow("a later one that fits is kept")
            << "u1=" + QByteArray(200, 'v') + "\nu2=" + hundred + "\nu3=" + hundred << qint64(120)
            << QStringList{"u1", "u3"} << QStringList();
        // Each entry is 3 + 7 = 10 bytes, so the first fills the total of 10 exactly.
        QTest::newRow("one just at the total is kept, and one past it dropped")
            << QByteArray("u1=1234567\nu2=1234567") << qint64(10) << QStringList{"u2"} << QStringList();
        // The known entry's 1008 bytes do not count: u1 alone uses the 4.
        QTest::newRow("a known value far past the total")
            << "u1=1\nknown_a=" + QByteArray(1000, 'k') + "\nu2=1" << qint64(4) << QStringList{"u2"}
            << QStringList();
        // The quotes run over the line ends, so known_b=evil is text inside u1 and has to leave
        // with it.
        QTest::newRow("a quoted value over lines") << QByteArray("u1=\"a\nknown_b=evil\n\"\nknown_a=1")
                                                   << qint64(0) << QStringList{"u1"} << QStringList();
        // Taken for an opening quote, the escaped one would swallow the known_a line after it.
        QTest::newRow("an escaped quote ends no quotes")
            << QByteArray("u1=a\\\"b\nknown_a=1\nu2=\"x;y\"") << qint64(0) << QStringList{"u1", "u2"}
            << QStringList();
        QTest::newRow("an escaped line end goes on")
            << QByteArray("u1=abc\\\nknown_b=evil\nknown_a=1\nu2=abc\\\r\nknown_b=evil") << qint64(0)
            << QStringList{"u1", "u2"} << QStringList();
        QTest::newRow("comments") << QByteArray("; known_b=commented\nknown_a=1;known_b=after\n  ;\nu1=x ; y")
                                  << qint64(0) << QStringList{"u1"} << QStringList();
        // The section is part of the name, so known_b under [grp] is unknown. [general] means the
        // default section in spite of its case, and its known_b stays, while [%General] is a
        // section really called General.
        QTest::newRow("sections") << QByteArray(
            "known_a=1\n[grp]\nknown_b=2\nu=3\n[general]\nknown_b=4\n[%General]\nknown_a=5")
                                  << qint64(0) << QStringList{"grp/known_b", "grp/u", "General/known_a"}
                                  << QStringList();
        // %5F and %U005F both stand for "_", so the first two keys are known ones once decoded. A
        // backslash in a key reads as "/", and a "%" without digits stands for itself.
        QTest::newRow("escaped keys") << QByteArray("known%5Fa=1\nknown%U005Fb=2\nun\\known=3\nu%=4")
                                      << qint64(0) << QStringList{"un/known", "u%"} << QStringList();
        QTest::newRow("CR LF, a mark of UTF-8, spaces and lines of no key")
            << QByteArray("\xef\xbb\xbfknown_a=1\r\n junk\r\n\t u1 = 2 \r\n\r\nknown_b = 3") << qint64(0)
            << QStringList{"u1"} << QStringList();
        QTest::newRow("a quoted key")
            << QByteArray("\"u=1\"=2\nknown_a=1") << qint64(0) << QStringList{"\"u=1\""} << QStringList();
        QTest::newRow("an unended quote runs to the end")
            << QByteArray("known_a=1\nu=\"abc\nknown_b=2") << qint64(0) << QStringList{"u"} << QStringList();
        // The long key is dropped, as its entry is far past 3 bytes, and is named by its first
        // 1024 characters only; "u=3" takes the 3 bytes exactly.
        QTest::newRow("a key longer than any of ours")
            << "known_a=1\n" + QByteArray(2000, 'k') + "=2\nu=3" << qint64(3)
            << QStringList{QString(2000, 'k')} << QStringList{QString(1024, 'k')};
        // The overlong section name is reported as "[…]". The [General] header after it must end
        // that section, or known_b would be lost too.
        QTest::newRow("a section of a header longer than any")
            << "known_a=1\n[" + QByteArray(2000, 'g') + "]\nknown_a=2\n[General]\nknown_b=3" << qint64(1000)
            << QStringList{QString(2000, 'g') + "/known_a"} << QStringList{"[…]/known_a"};
        // The line end this backslash escapes is the first byte of the next piece, so the escape
        // has to be carried over the border.
        QTest::newRow("a backslash last in a piece")
            << lastInFirstPiece("u1=", "\\") + "\nknown_b=evil\nknown_a=1" << qint64(0) << QStringList{"u1"}
            << QStringList();
        QTest::newRow("an escaped CR LF across pieces")
            << lastInFirstPiece("u1=", "\\\r") + "\nknown_b=evil\nknown_a=1" << qint64(0) << QStringList{"u1"}
            << QStringList();
        // Here the state of being inside quotes has to outlast the piece.
        QTest::newRow("a quote last in a piece")
            << lastInFirstPiece("u1=", "\"") + "\nknown_b=evil\n\"\nknown_a=1" << qint64(0)
            << QStringList{"u1"} << QStringList();
    }

    void keepsEveryKnownKeyAndUnknownOnesWithinTheTotal()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, total);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, named);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("preferences.ini"));
        const QString before = folder.filePath(QStringLiteral("before.ini"));
        writeFile(path, content);
        writeFile(before, content);

        const PreferenceFileBound::Outcome outcome = PreferenceFileBound::keep(path, total, &isKnown);

        QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
        // Taken from the untouched copy, so the expectation is what QSettings makes of the content
        // and not a second reading of the format.
        QVariantMap expected = readBack(before);
        // Also checks the case itself: a name that QSettings does not read from the file fails
        // here.
        for (const QString &key : dropped)
            QVERIFY2(expected.remove(key) == 1, qPrintable(key));
        QCOMPARE(readBack(path), expected);
        QStringList names;
        for (const PreferenceFileBound::Dropped &each : outcome.named)
            names.append(each.key);
        QCOMPARE(names, named.isEmpty() ? dropped : named);
        QCOMPARE(outcome.droppedKeys, qint64(dropped.size()));
    }

    // The outcome counts every key dropped and its bytes, and names the first few; a file of which nothing is
    // dropped is left as it was, its bytes and its permissions too.
    void countsAllAndNamesTheFirst()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("preferences.ini"));
        QByteArray content = "[General]\nknown_a=1";
        // Gives u00 to u29 after the known key. With u00 to u09 filling the total, u10 is the
        // first to go, and 10 + known_a make the 11 keys read back.
        for (int i = 0; i < 30; ++i)
            content += QStringLiteral("\nu%1=%2")
                           .arg(i, 2, 10, QLatin1Char('0'))
                           .arg(QString(96, 'v'))
                           .toLatin1();
        writeFile(path, content);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        const PreferenceFileBound::Outcome outcome = PreferenceFileBound::keep(path, 1000, &isKnown);

        // Each entry "uNN=" and 96 bytes: 10 fit in 1000.
        QCOMPARE(outcome.droppedKeys, qint64(20));
        QCOMPARE(outcome.droppedBytes, qint64(20 * 100));
        QCOMPARE(outcome.named.size(), PreferenceFileBound::namedAtMost);
        QCOMPARE(outcome.named.first().key, QStringLiteral("u10"));
        QCOMPARE(outcome.named.first().bytes, qint64(100));
        // For a file of the current user Qt reports the User flags beside the Owner ones, though
        // only the Owner ones were set.
        QCOMPARE(QFileInfo(path).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(readBack(path).size(), qsizetype(11));

        const QByteArray kept = contentOf(path);
        // The ten unknown entries left are exactly 1000 bytes, so a second run with the same total
        // finds nothing to drop.
        const PreferenceFileBound::Outcome again = PreferenceFileBound::keep(path, 1000, &isKnown);
        QCOMPARE(again.droppedKeys, qint64(0));
        QVERIFY(again.failure.isEmpty());
        QCOMPARE(contentOf(path), kept);
    }
};

VORNIC_TEST_GUILESS_MAIN(TstPreferenceFileBound)
#include "tst_preference_file_bound.moc"
