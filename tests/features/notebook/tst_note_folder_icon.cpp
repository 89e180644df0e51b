#include "features/notebook/presentation/widgets/note_folder_icon.h"
#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

class TestNoteFolderIcon : public QObject
{
    Q_OBJECT

private slots:
    void takesTheRoomOfALabelOfItsText_data();
    void takesTheRoomOfALabelOfItsText();
};

void TestNoteFolderIcon::takesTheRoomOfALabelOfItsText_data()
{
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("one icon") << QStringList{"📁"} << QString();
    QTest::newRow("the same icon again") << QStringList{"📁", "📁", "📁"} << QString();
    QTest::newRow("icons of other widths") << QStringList{"📁", "★", "复盘", "📁📁"} << QString();
    QTest::newRow("padded by a sheet") << QStringList{"📁", "📁"} << QStringLiteral("padding: 2px 6px;");
}

// Side by side with labels of the same texts, each icon is as large as its label, measured or kept.
void TestNoteFolderIcon::takesTheRoomOfALabelOfItsText()
{
    QFETCH(QStringList, icons);
    QFETCH(QString, sheet);
    QWidget window;
    window.setStyleSheet(sheet.isEmpty() ? QString() : QStringLiteral("QLabel { %1 }").arg(sheet));
    auto *layout = new QVBoxLayout(&window);
    QList<QPair<NoteFolderIcon *, QLabel *>> pairs;
    for (const QString &text : icons) {
        auto *row = new QHBoxLayout;
        auto *icon = new NoteFolderIcon(text);
        auto *label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        row->addWidget(icon);
        row->addWidget(label);
        row->addStretch();
        layout->addLayout(row);
        pairs.append({icon, label});
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const auto &[icon, label] : pairs) {
        QCOMPARE(icon->sizeHint(), label->sizeHint());
        QCOMPARE(icon->minimumSizeHint(), label->minimumSizeHint());
        QCOMPARE(icon->size(), label->size());
    }
}

VORNIC_TEST_MAIN(TestNoteFolderIcon)
#include "tst_note_folder_icon.moc"
