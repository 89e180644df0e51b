#include "shared/widgets/choice_box.h"
#include "support/test_main.h"

#include <QAbstractItemView>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A page with a style sheet, as the application's screens have, holding the list.
struct StyledPage
{
    QWidget page;

    explicit StyledPage(QComboBox *list)
    {
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("#page { background: #fafafa; }"));
        (new QVBoxLayout(&page))->addWidget(list);
        page.resize(240, 80);
        list->addItems({QStringLiteral("未分类"), QStringLiteral("复盘"), QStringLiteral("计划")});
        page.show();
    }
};

QImage openPopup(QComboBox *list)
{
    list->showPopup();
    QWidget *popup = list->view()->window();
    if (!QTest::qWaitForWindowExposed(popup))
        return {};
    return popup->grab().toImage();
}

} // namespace

class TestChoiceBox : public QObject
{
    Q_OBJECT

private slots:
    void twoDigitsListsHoursOrMinutes_data();
    void twoDigitsListsHoursOrMinutes();
    void popupLooksAndPicksAsAPlainComboBoxDoes();
};

void TestChoiceBox::twoDigitsListsHoursOrMinutes_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("last");

    QTest::newRow("hours") << 24 << 9 << QStringLiteral("23");
    QTest::newRow("minutes") << 60 << 0 << QStringLiteral("59");
}

void TestChoiceBox::twoDigitsListsHoursOrMinutes()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, last);

    std::unique_ptr<ChoiceBox> list(ChoiceBox::twoDigits(count, current, QStringLiteral("hourList")));

    QCOMPARE(list->objectName(), QStringLiteral("hourList"));
    QCOMPARE(list->count(), count);
    QCOMPARE(list->itemText(0), QStringLiteral("00"));
    QCOMPARE(list->itemText(count - 1), last);
    QCOMPARE(list->currentIndex(), current);
}

void TestChoiceBox::popupLooksAndPicksAsAPlainComboBoxDoes()
{
    auto *plain = new QComboBox;
    auto *choice = new ChoiceBox;
    StyledPage plainPage(plain);
    StyledPage choicePage(choice);

    const QImage expected = openPopup(plain);
    plain->hidePopup();
    const QImage drawn = openPopup(choice);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, expected);

    QSignalSpy activated(choice, &QComboBox::activated);
    QAbstractItemView *view = choice->view();
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(choice->currentText(), QStringLiteral("复盘"));
}

VORNIC_TEST_MAIN(TestChoiceBox)
#include "tst_choice_box.moc"
