/*
 * Checks where PopOverLayer places itself and its card, and which input makes it ask to be closed.
 * For each test and each data row, init() opens a CountingPopOver over a new 800 x 600 window. Its
 * callback adds one to m_closings for every request, and the tests send clicks or keys and compare
 * that count.
 */
#include "shared/widgets/pop_over_layer.h"

#include "shared/theme/app_theme.h"
#include "support/test_main.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

constexpr int kCardWidth = 200;
// The card is placed by its right edge, measured from the window's left: 700 - 200 puts its left
// edge at x 500.
constexpr int kCardRight = 700;
constexpr int kCardTop = 40;

// A pop-over with one button on its card, counting how often it was asked to close.
class CountingPopOver : public PopOverLayer
{
public:
    // The callback keeps the pointer, so the counter has to outlive the pop-over.
    CountingPopOver(QWidget *window, int *closings)
        : PopOverLayer(window,
                       Card{QStringLiteral("testCard"), kCardWidth, kCardRight, kCardTop, AppTheme::divider()},
                       [closings] { ++*closings; })
    {
        auto *layout = new QVBoxLayout(card());
        button = new QPushButton(QStringLiteral("按钮"), card());
        layout->addWidget(button);
        open();
    }

    QPushButton *button = nullptr;
};

} // namespace

class TestPopOverLayer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // One test object serves all tests and rows, so the count has to be reset each time.
        m_closings = 0;
        m_popOver = new CountingPopOver(m_window.get(), &m_closings);
    }

    void cleanup() { m_window.reset(); }

    void theLayerCoversTheWindowAndTheCardHangsFromItsCorner()
    {
        QCOMPARE(m_popOver->geometry(), m_window->rect());
        // QRect::right() is the last pixel inside, 699 here, hence the + 1.
        QCOMPARE(m_popOver->card()->geometry().right() + 1, kCardRight);
        QCOMPARE(m_popOver->card()->y(), kCardTop);
        QCOMPARE(m_popOver->card()->width(), kCardWidth);
        QVERIFY(m_popOver->hasFocus());

        // A narrow window keeps the whole card inside, and the layer follows its size.
        m_window->resize(150, 400);
        QCOMPARE(m_popOver->geometry(), m_window->rect());
        // The usual left edge, 500, would lie outside a window 150 px wide, so the card is held at
        // 0.
        QCOMPARE(m_popOver->card()->x(), 0);
    }

    void waysToClose_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("closings");
        QTest::newRow("a click beside the card") << "beside" << 1;
        QTest::newRow("Escape") << "escape" << 1;
        QTest::newRow("a click on the card") << "card" << 0;
        QTest::newRow("another key") << "key" << 0;
    }

    void waysToClose()
    {
        QFETCH(QString, way);
        QFETCH(int, closings);
        int clicked = 0;
        connect(m_popOver->button, &QPushButton::clicked, this, [&clicked] { ++clicked; });

        // Beside means (20, 580), left of the card's edge at x 500, so the layer itself gets the
        // click. The point (2, 2) on the card has to miss the button, or the later check for
        // exactly one click would fail.
        if (way == u"beside")
            QTest::mouseClick(m_popOver, Qt::LeftButton, {}, QPoint(20, m_window->height() - 20));
        else if (way == u"card")
            QTest::mouseClick(m_popOver->card(), Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::keyClick(m_popOver, way == u"escape" ? Qt::Key_Escape : Qt::Key_A);

        QCOMPARE(m_closings, closings);
        // The pop-over asks; its owner decides how it goes.
        QVERIFY(m_popOver->isVisible());
        // The card's own controls must still work after each way, and pressing one must not count
        // as a request to close.
        QTest::mouseClick(m_popOver->button, Qt::LeftButton);
        QCOMPARE(clicked, 1);
        QCOMPARE(m_closings, closings);
    }

private:
    std::unique_ptr<QWidget> m_window;
    CountingPopOver *m_popOver = nullptr;
    int m_closings = 0;
};

VORNIC_TEST_MAIN(TestPopOverLayer)
#include "tst_pop_over_layer.moc"
