/*
 * Checks a JSON reader that keeps a text as it was written: the spelling of numbers, the order of
 * members and repeated keys. Parsing gives either a value or an error text, so the tests check for
 * success before they look inside. Most of them then walk the value directly, while one group
 * converts it to Qt's JSON types and compares the result with an object built by hand. The last
 * cases cover refused texts and the depth of nesting that must still be read.
 */
#include "core/network/json_parser.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

class JsonParserTest : public QObject
{
    Q_OBJECT

private slots:
    void numbersKeepTheirWrittenText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("integerLiteral");
        QTest::newRow("whole decimal") << QByteArray("1.0") << "1.0" << false;
        QTest::newRow("zero decimal") << QByteArray("0.0") << "0.0" << false;
        QTest::newRow("integer") << QByteArray("7") << "7" << true;
        QTest::newRow("negative") << QByteArray("-12") << "-12" << true;
        QTest::newRow("trailing zero") << QByteArray("1.50") << "1.50" << false;
        // The spelling decides, not the value: 1e2 equals 100, yet it is not an integer literal
        // because it has an exponent.
        QTest::newRow("exponent") << QByteArray("1e2") << "1e2" << false;
        QTest::newRow("signed exponent") << QByteArray("-2.5E-3") << "-2.5E-3" << false;
    }

    void numbersKeepTheirWrittenText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(bool, integerLiteral);

        // The added blanks must be skipped and must not turn up in the number's text.
        const auto value = JsonParser::parseWritten(" " + json + " ");

        QVERIFY2(value, value ? "" : qPrintable(value.error()));
        QVERIFY(value->isNumber());
        QCOMPARE(value->text(), text);
        QCOMPARE(value->isIntegerLiteral(), integerLiteral);
        // The number is compared with Qt's own reading of the same text, so 1e2 has to give 100
        // and -2.5E-3 has to give -0.0025.
        QCOMPARE(value->toDouble(), text.toDouble());
    }

    void objectsKeepTheirMemberOrder()
    {
        const auto value = JsonParser::parseWritten(QByteArray(R"({"z":1,"a":[true,false,null],"m":{"y":"2","b":3}})"));

        QVERIFY(value && value->isObject());
        QStringList keys;
        for (const auto &member : value->members())
            keys.append(member.first);
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators of its arguments.
        QCOMPARE(keys, (QStringList{"z", "a", "m"}));
        const WrittenJson *list = value->member("a");
        QVERIFY(list && list->isArray());
        QCOMPARE(list->elements().size(), std::size_t(3));
        QVERIFY(list->elements().at(0).toBool());
        QVERIFY(!list->elements().at(1).toBool());
        QVERIFY(list->elements().at(2).isNull());
        // The nested object is written with y before b, so an order sorted by key would put b
        // first and fail here.
        QCOMPARE(value->member("m")->members().front().first, QStringLiteral("y"));
        QCOMPARE(value->member("m")->member("y")->text(), QStringLiteral("2"));
        // The text of the string "2" and of the number 2 is the same, so only the type tells them
        // apart.
        QVERIFY(value->member("m")->member("y")->isString());
        // A key that is not there gives a null pointer, so callers have to test the result before
        // using it.
        QVERIFY(!value->member("missing"));
    }

    void aRepeatedKeyGivesItsLastValue()
    {
        const auto value = JsonParser::parseWritten(QByteArray(R"({"rate":1,"rate":2.0})"));

        QVERIFY(value);
        // Both members stay in the list as written; only the lookup by key settles on the last
        // one.
        QCOMPARE(value->members().size(), std::size_t(2));
        QCOMPARE(value->member("rate")->text(), QStringLiteral("2.0"));
    }

    void anObjectConvertsToTheSameMembersInAnyWrittenOrder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QJsonObject>("expected");
        // Several rows spell this object in different ways, and each must convert to exactly these
        // three members.
        const QJsonObject three{{"a", 1}, {"b", 2.5}, {"c", "x"}};
        QTest::newRow("ascending") << QByteArray(R"({"a":1,"b":2.5,"c":"x"})") << three;
        QTest::newRow("descending") << QByteArray(R"({"c":"x","b":2.5,"a":1})") << three;
        QTest::newRow("mixed") << QByteArray(R"({"b":2.5,"c":"x","a":1})") << three;
        // The key c comes first with 1 and later with "x". The later value has to win even though
        // another member stands between the two.
        QTest::newRow("descending, a key repeated") << QByteArray(R"({"c":1,"b":2.5,"c":"x","a":1})") << three;
        QTest::newRow("a key first and last") << QByteArray(R"({"c":1,"a":1,"b":2.5,"c":"x"})") << three;
        // Of the values 7, 8 and 1 written for a, only the 1 may remain, with or without other
        // members in between.
        QTest::newRow("a key thrice, its last value wins")
            << QByteArray(R"({"a":7,"a":8,"b":2.5,"a":1,"c":"x"})") << three;
        QTest::newRow("nested, descending")
            << QByteArray(R"({"z":{"y":1,"x":[{"q":2,"p":3}]},"a":null})")
            << QJsonObject{{"a", QJsonValue::Null},
                           {"z", QJsonObject{{"x", QJsonArray{QJsonObject{{"p", 3}, {"q", 2}}}}, {"y", 1}}}};
        // Keys are ordered by character code, not by alphabet: the empty key first, then B before
        // a, a before ab because it is its prefix, and the Chinese key last.
        QTest::newRow("keys that differ in case and length")
            << QByteArray(R"({"b":1,"B":2,"ab":3,"a":4,"":5,"中":6})")
            << QJsonObject{{"", 5}, {"B", 2}, {"a", 4}, {"ab", 3}, {"b", 1}, {"中", 6}};
        // Neither direction is the order of the keys as text, where k10 comes before k2, so both
        // inputs need real sorting.
        for (const bool descending : {false, true}) {
            QByteArray json = "{";
            QJsonObject many;
            for (int index = 0; index < 3000; ++index) {
                // Counting down maps index 0 to 2999 and index 2999 to 0, so both rows hold the
                // same members.
                const int number = descending ? 2999 - index : index;
                const QString key = QStringLiteral("k%1").arg(number);
                json += (index > 0 ? ",\"" : "\"") + key.toUtf8() + "\":" + QByteArray::number(number);
                many.insert(key, number);
            }
            // The closing brace is added only here, after the loop has written the opening one and
            // all members.
            QTest::newRow(descending ? "3,000 members descending" : "3,000 members ascending") << json + '}' << many;
        }
    }

    void anObjectConvertsToTheSameMembersInAnyWrittenOrder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QJsonObject, expected);

        const auto value = JsonParser::parseWritten(json);

        QVERIFY2(value, value ? "" : qPrintable(value.error()));
        const QJsonValue converted = value->toJsonValue();
        QVERIFY(converted.isObject());
        // The keys are compared in the order the object holds them, so a member in the wrong
        // place, missing or doubled shows up before the values are looked at.
        QCOMPARE(converted.toObject().keys(), expected.keys());
        QCOMPARE(converted.toObject(), expected);
    }

    void stringsAreUnescaped()
    {
        // C++ halves the backslashes first, so the parser sees the JSON escapes themselves. The
        // third string is a surrogate pair that must be joined into one character, U+1F600, while
        // the last holds plain UTF-8 without escapes.
        const auto value = JsonParser::parseWritten(
            QByteArray("[\"a\\\"b\\\\c\\/d\\n\\t\", \"\\u4e2d\\u6587\", \"\\ud83d\\ude00\", \"天天基金\"]"));

        QVERIFY2(value, value ? "" : qPrintable(value.error()));
        const auto &texts = value->elements();
        QCOMPARE(texts.at(0).text(), QStringLiteral("a\"b\\c/d\n\t"));
        QCOMPARE(texts.at(1).text(), QStringLiteral("中文"));
        QCOMPARE(texts.at(2).text(), QString::fromUtf8("\xF0\x9F\x98\x80"));
        QCOMPARE(texts.at(3).text(), QStringLiteral("天天基金"));
    }

    void badTextsAreRefusedWithTheirOffset_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("blank") << QByteArray("   ");
        QTest::newRow("unclosed array") << QByteArray("[1,2");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        // Each value is fine by itself, but a text may hold only one; whatever follows it, other
        // than blanks, is an error.
        QTest::newRow("two values") << QByteArray("1 2");
        QTest::newRow("leading zero") << QByteArray("01");
        QTest::newRow("bare point") << QByteArray("1.");
        QTest::newRow("plus sign") << QByteArray("+1");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("unquoted key") << QByteArray("{a:1}");
        // The raw literal keeps the backslash, so the parser itself meets an escape that JSON does
        // not have.
        QTest::newRow("bad escape") << QByteArray(R"(["\x"])");
        QTest::newRow("short unicode escape") << QByteArray(R"(["\u12"])");
        // Here C++ does turn \n into a real line break, and JSON does not allow one unescaped
        // inside a string.
        QTest::newRow("control character") << QByteArray("[\"a\nb\"]");
        QTest::newRow("unterminated string") << QByteArray("[\"abc");
        QTest::newRow("word") << QByteArray("nul");
        // The brackets match, so only the depth can be the reason for refusal. Together with the
        // 500 levels read below, this places the limit from 500 to 599.
        QTest::newRow("too deep") << QByteArray(600, '[') + QByteArray(600, ']');
    }

    void badTextsAreRefusedWithTheirOffset()
    {
        QFETCH(QByteArray, json);

        const auto value = JsonParser::parseWritten(json);

        QVERIFY(!value);
        // Only the opening and the presence of an offset are checked, so the rest of the wording
        // may change without breaking these rows.
        QVERIFY2(value.error().startsWith(QStringLiteral("FormatException: ")), qPrintable(value.error()));
        QVERIFY2(value.error().contains(QStringLiteral("at offset")), qPrintable(value.error()));
    }

    void nestingUpToTheLimitIsRead()
    {
        const QByteArray json = QByteArray(500, '[') + QByteArray(500, ']');
        QVERIFY(JsonParser::parseWritten(json));
    }
};

VORNIC_TEST_GUILESS_MAIN(JsonParserTest)
#include "tst_json_parser.moc"
