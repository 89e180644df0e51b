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

    StyledPage()
    {
        page.setObjectName(QStringLiteral("page"));
        page.setStyleSheet(QStringLiteral("#page { background: #fafafa; }"));
        new QVBoxLayout(&page);
        page.resize(240, 80);
    }

    void hold(QComboBox *list)
    {
        page.layout()->addWidget(list);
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
    void popupLooksAndPicksAsAPlainComboBoxDoes_data();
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

// Moved into a styled page, a box has its popup made by Qt at the change of style; made inside one, it
// has none until it is opened.
void TestChoiceBox::popupLooksAndPicksAsAPlainComboBoxDoes_data()
{
    QTest::addColumn<bool>("madeInside");
    QTest::newRow("moved into the page") << false;
    QTest::newRow("made inside the page") << true;
}

void TestChoiceBox::popupLooksAndPicksAsAPlainComboBoxDoes()
{
    QFETCH(bool, madeInside);
    auto *plain = new QComboBox;
    StyledPage plainPage;
    plainPage.hold(plain);
    StyledPage choicePage;
    auto *choice = madeInside ? new ChoiceBox(&choicePage.page) : new ChoiceBox;
    choicePage.hold(choice);
    QCOMPARE(choice->findChild<QAbstractItemView *>() != nullptr, !madeInside);

    const QImage expected = openPopup(plain);
    plain->hidePopup();
    const QImage drawn = openPopup(choice);
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn, expected);
    // A sheet of its own, so that its style data goes with it.
    QVERIFY(!choice->view()->window()->styleSheet().isEmpty());

    QSignalSpy activated(choice, &QComboBox::activated);
    QAbstractItemView *view = choice->view();
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(choice->currentText(), QStringLiteral("复盘"));
}

VORNIC_TEST_MAIN(TestChoiceBox)
#include "tst_choice_box.moc"
