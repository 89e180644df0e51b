/*
 * Tests three dashboard dialogs: the stop-loss alert, the fee correction and the account order.
 * Input rules are checked directly on the dialogs' static functions, without a window. For the
 * rest a dialog is opened over a plain window, filled in and clicked, and the test looks at the
 * request that reached the local fixture server, the note shown or the answer the dialog's
 * coroutine returned. The fixture and the window are renewed for each test, and the window must go
 * before the server stops.
 */
#include "core/utils/money_units.h"
#include "features/dashboard/presentation/header/account_sort_order_dialog.h"
#include "features/dashboard/presentation/records/fee_edit_dialog.h"
#include "features/dashboard/presentation/positions/stop_loss_dialog.h"
#include "shared/window/tray_service.h"
#include "support/journal_server_fixture.h"
#include "support/posted_work.h"
#include "support/shown_widgets.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Test data columns pass through Qt's meta type system, so the type used in addColumn and QFETCH
// is declared to it here, at global scope.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Used both to set the server's reply and to look up the requests received, so the two cannot
// drift apart.
const QString kStopLossPath = JournalServerFixture::api("/dashboard/position/stopLoss");

// A holding with fixed values that the tests expect again: id 31 returns as positionId=31, and
// price and cost appear in the dialog as 1688.500 and 1500.000. Only the stop-loss values vary,
// and an empty optional means that none is stored.
StockPosition position(std::optional<double> price, std::optional<double> ratio)
{
    StockPosition held;
    held.id = 31;
    held.stockCode = QStringLiteral("600519");
    held.stockName = QStringLiteral("贵州茅台");
    held.averageCost = 1500;
    held.currentPrice = 1688.5;
    held.stopLossPrice = price;
    held.stopLossRatio = ratio;
    return held;
}

} // namespace

// The private slots are the tests. The helpers at the end sit in a plain private section, so that
// Qt Test does not run them as tests.
class StockDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // If the server does not start, the failure in init makes Qt Test skip the test itself. The
    // reply set here is the ordinary success; a test that needs a refusal sets another for the
    // same path.
    void init()
    {
        QVERIFY2(m_fixture.start(), qPrintable(m_fixture.errorString()));
        m_fixture.server->setReply("POST", kStopLossPath, FakeReply::envelope(QJsonValue::Null));
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 700);
        m_window->show();
    }

    // Dialogs still open belong to the window and end with it, so it is destroyed while the
    // fixture is still running.
    void cleanup()
    {
        m_window.reset();
        m_fixture.stop();
    }

    // --- Stop-loss --------------------------------------------------------------------------------

    void stopLossInput_data()
    {
        // An empty refusal marks input that is accepted.
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("refusal");
        // A lone space counts as empty, so this is the case of both fields left blank.
        QTest::newRow("nothing") << " " << "" << "请至少填写止损价格或止损比例";
        QTest::newRow("price 0") << "0" << "" << "止损价格格式不正确";
        QTest::newRow("negative price") << "-1" << "" << "止损价格格式不正确";
        QTest::newRow("price abc") << "abc" << "" << "止损价格格式不正确";
        // Qt's number parsing accepts "inf", so a successful conversion alone is not enough to
        // accept a price.
        QTest::newRow("infinite price") << "inf" << "" << "止损价格格式不正确";
        // Both ends are excluded: 0 and 100 are refused, while 99.99 further down passes.
        QTest::newRow("ratio 100") << "" << "100" << "止损比例应为 0-100 之间的数字";
        QTest::newRow("ratio 0") << "" << "0" << "止损比例应为 0-100 之间的数字";
        // The price is checked before the ratio, and only the first error is told.
        QTest::newRow("both wrong: the price is told") << "x" << "200" << "止损价格格式不正确";
        // A well-formed number, but about 1e23 when counted in thousandths, far more than the
        // 9.2e18 or so that a signed 64-bit integer holds. It gets a message of its own instead of
        // the one for a bad format.
        QTest::newRow("price beyond the journal's range")
            << "99999999999999999999" << "" << "止损价格超出可记录的范围，请检查输入";
        QTest::newRow("ratio 99.99") << "" << "99.99" << "";
        QTest::newRow("price only") << " 9.8 " << "" << "";
    }

    void stopLossInput()
    {
        QFETCH(QString, price);
        QFETCH(QString, ratio);
        QFETCH(QString, refusal);

        const auto read = StopLossDialog::read(price, ratio);

        // The error may be read only when there is no value, so success is mapped to an empty
        // text.
        QCOMPARE(read ? QString() : read.error(), refusal);
    }

    // The dialog is built directly and never shown, as only its initial content matters. The
    // stored 9.8 is filled in with three decimals, and the ratio that is not stored leaves its
    // field empty, not at zero.
    void aStoredPriceFillsTheFieldsAndOffersTheClear()
    {
        StopLossDialog dialog(m_window.get(), ApiService(), position(9.8, std::nullopt));

        QCOMPARE(dialog.findChild<QLineEdit *>("priceField")->text(), QStringLiteral("9.800"));
        QCOMPARE(dialog.findChild<QLineEdit *>("ratioField")->text(), QString());
        QVERIFY(dialog.findChild<QPushButton *>("clearButton"));
        QCOMPARE(dialog.findChild<QLabel *>("dialogTitle")->text(), QStringLiteral("止损提醒 — 贵州茅台(600519)"));
        QVERIFY(labelTexts(&dialog).contains(QStringLiteral("现价：1688.500 元    成本：1500.000 元")));
    }

    // The two notes share their beginning and differ only in the ending about the tray icon.
    void theNoteTellsWhatTheAlertDoesHere_data()
    {
        QTest::addColumn<bool>("trayShown");
        QTest::addColumn<QString>("note");
        const QString alert = QStringLiteral("两项可任填其一；触发条件满足时 App 将弹出提醒窗口并记入消息通知");
        QTest::newRow("tray") << true << alert + QStringLiteral("，托盘图标同时闪动。");
        QTest::newRow("no tray") << false << alert + QStringLiteral("。");
    }

    // The note says what this program does when the alert is due, on this desktop: where the program
    // found no tray, it promises no flashing icon.
    void theNoteTellsWhatTheAlertDoesHere()
    {
        QFETCH(bool, trayShown);
        QFETCH(QString, note);
        // The answer to whether there is a tray is injected, so the test does not depend on the
        // desktop it runs on.
        TrayService::Options options;
        options.trayAvailable = [trayShown] { return trayShown; };
        TrayService tray(options);
        tray.init();
        QCOMPARE(tray.isInitialized(), trayShown);

        // The tray is passed as a pointer and declared before the dialog, so it outlives it.
        StopLossDialog dialog(m_window.get(), ApiService(), position(9.8, std::nullopt), &tray);

        const QStringList texts = labelTexts(&dialog);
        QVERIFY2(texts.contains(note), qPrintable(texts.join(u'|')));
        // Goes through all labels, not just the note, so that a mention of the tray elsewhere in
        // the dialog is caught too.
        for (const QString &text : texts)
            QVERIFY2(trayShown || !text.contains(QStringLiteral("托盘")), qPrintable(text));
        QVERIFY(!texts.join(QLatin1Char('\n')).contains(QStringLiteral("Windows")));
    }

    // What counts is whether a value is stored, not how large it is.
    void theClearIsOfferedOnlyWhenAValueIsStored_data()
    {
        QTest::addColumn<std::optional<double>>("price");
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::addColumn<bool>("offered");
        QTest::newRow("nothing stored") << std::optional<double>() << std::optional<double>() << false;
        QTest::newRow("a ratio") << std::optional<double>() << std::optional<double>(5) << true;
        // A stored 0 is still a stored value and can be cleared; a test for a non-zero number
        // would miss it.
        QTest::newRow("a price of 0") << std::optional<double>(0) << std::optional<double>() << true;
    }

    void theClearIsOfferedOnlyWhenAValueIsStored()
    {
        QFETCH(std::optional<double>, price);
        QFETCH(std::optional<double>, ratio);
        QFETCH(bool, offered);

        StopLossDialog dialog(m_window.get(), ApiService(), position(price, ratio));

        QCOMPARE(dialog.findChild<QPushButton *>("clearButton") != nullptr, offered);
        // Expects the text of the one ratio used in the rows, 5. A row with another ratio needs
        // this line changed as well.
        QCOMPARE(dialog.findChild<QLineEdit *>("ratioField")->text(), ratio ? QStringLiteral("5.00") : QString());
    }

    // Only the values given travel, as plain numbers in yuan and percent.
    void aSaveSendsOnlyTheValuesGiven_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("query");
        // The price of 9.8 is stored and prefilled, but the test empties its field, so it must not
        // be sent along.
        QTest::newRow("ratio alone while a price is stored") << "" << "5" << "positionId=31&stopLossRatio=5.0";
        QTest::newRow("price alone") << "9.85" << "" << "positionId=31&stopLossPrice=9.85";
        // Whole numbers travel with one decimal: 10 becomes 10.0.
        QTest::newRow("both") << "10" << "7.5" << "positionId=31&stopLossPrice=10.0&stopLossRatio=7.5";
    }

    // Opens the dialog with a stored price, overwrites both fields and saves.
    void aSaveSendsOnlyTheValuesGiven()
    {
        QFETCH(QString, price);
        QFETCH(QString, ratio);
        QFETCH(QString, query);
        const auto saved = std::make_shared<bool>(false);
        openStopLoss(position(9.8, std::nullopt), saved);
        auto *dialog = ShownWidgets::visibleDialog("StopLossDialog");
        dialog->findChild<QLineEdit *>("priceField")->setText(price);
        dialog->findChild<QLineEdit *>("ratioField")->setText(ratio);

        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        QTRY_VERIFY(*saved);
        // The values travel in the query string and the body stays empty. The raw query is
        // compared, so the order and the number format count too.
        QCOMPARE(m_fixture.server->requestsTo("POST", kStopLossPath).first().rawQuery, query);
        QVERIFY(m_fixture.server->requestsTo("POST", kStopLossPath).first().body.isEmpty());
    }

    // Clearing is expressed by leaving both values out: only the position's id is sent, neither
    // the typed 12 nor the stored 5.
    void theClearSendsNeitherValueWhateverIsTyped()
    {
        const auto saved = std::make_shared<bool>(false);
        openStopLoss(position(9.8, 5), saved);
        auto *dialog = ShownWidgets::visibleDialog("StopLossDialog");
        dialog->findChild<QLineEdit *>("priceField")->setText(QStringLiteral("12"));

        QTest::mouseClick(dialog->findChild<QPushButton *>("clearButton"), Qt::LeftButton);

        QTRY_VERIFY(*saved);
        QCOMPARE(m_fixture.server->requestsTo("POST", kStopLossPath).first().rawQuery, QStringLiteral("positionId=31"));
    }

    // A price is kept in thousandths, as every amount of the journal: a finer one is refused, not rounded.
    void badInputIsToldAndSendsNothing_data()
    {
        // These rows go through the open dialog, so they also prove that the refusal is shown and
        // that no request leaves.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ratio 100") << "ratioField" << "100" << "止损比例应为 0-100 之间的数字";
        QTest::newRow("price finer than a thousandth") << "priceField" << "9.12345" << "止损价格最多保留三位小数";
        // As a number 1e1 would be a valid price of 10, so it is the notation that is refused. The
        // same holds for the ratio 5e1, which would be 50 and within range.
        QTest::newRow("price with an exponent") << "priceField" << "1e1" << "止损价格格式不正确";
        QTest::newRow("ratio with an exponent") << "ratioField" << "5e1" << "止损比例应为 0-100 之间的数字";
        QTest::newRow("ratio finer than a hundredth")
            << "ratioField" << "12.345" << "止损比例最多保留两位小数";
    }

    void badInputIsToldAndSendsNothing()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const auto saved = std::make_shared<bool>(false);
        openStopLoss(position(std::nullopt, std::nullopt), saved);
        auto *dialog = ShownWidgets::visibleDialog("StopLossDialog");
        // Typed key by key, because setText is not held back by a validator. The comparison below
        // then shows that the field took the input unchanged.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(field), typed);

        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        // Once the refusal is on screen the click has been dealt with, so the absence of a request
        // can be checked without further waiting.
        QTRY_VERIFY(ShownWidgets::noteShown(refusal));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>(field)->text(), typed);
        QVERIFY(m_fixture.server->requestsTo("POST", kStopLossPath).isEmpty());
    }

    // The server's refusal must leave the user able to try again: the dialog stays, the typed
    // price is kept and the save button can be used.
    void aRefusalIsToldAndTheDialogStaysOpen()
    {
        // Replaces the success reply set in init for this path.
        m_fixture.server->setReply("POST", kStopLossPath, FakeReply::envelope(QJsonValue::Null, 500, "持仓不存在"));
        const auto saved = std::make_shared<bool>(false);
        openStopLoss(position(std::nullopt, std::nullopt), saved);
        auto *dialog = ShownWidgets::visibleDialog("StopLossDialog");
        dialog->findChild<QLineEdit *>("priceField")->setText(QStringLiteral("9.5"));

        QTest::mouseClick(dialog->findChild<QPushButton *>("saveButton"), Qt::LeftButton);

        QTRY_VERIFY(ShownWidgets::noteShown(QStringLiteral("保存失败：Exception: 设置止损失败: 持仓不存在")));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QPushButton *>("saveButton")->isEnabled());
        QCOMPARE(dialog->findChild<QLineEdit *>("priceField")->text(), QStringLiteral("9.5"));
        // The dialog has not answered yet, so the coroutine in openStopLoss has not written the
        // flag.
        QVERIFY(!*saved);
    }

    // --- Fee correction ---------------------------------------------------------------------------

    void feeInput_data()
    {
        // An empty optional stands for refused input.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("fee");
        QTest::newRow("negative") << "-1" << std::optional<double>();
        QTest::newRow("not a number") << "abc" << std::optional<double>();
        QTest::newRow("infinite") << "inf" << std::optional<double>();
        QTest::newRow("an exponent") << "1e1" << std::optional<double>();
        QTest::newRow("a plus") << "+5" << std::optional<double>();
        // A fee of zero is valid, unlike a stop-loss price of zero, so callers must test the
        // optional itself and not the number in it.
        QTest::newRow("zero") << "0" << std::optional<double>(0);
        QTest::newRow("padded") << " 5.000 " << std::optional<double>(5);
    }

    void feeInput()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, fee);

        QCOMPARE(FeeEditDialog::read(text), fee);
    }

    // 1.2345 yuan are 1234.5 thousandths, which becomes 1235; rounding half to even would give
    // 1234.
    void aFeeTravelsInThousandthsRoundedHalfAwayFromZero()
    {
        QCOMPARE(MoneyUnits::toThousandths(*FeeEditDialog::read(QStringLiteral("1.2345"))), 1235);
    }

    void theFeeDialogStaysOpenOnBadInputAndKeepsIt()
    {
        // The outer optional tells whether the dialog has answered at all, the inner one is the
        // answer itself. With a single optional, a dialog still open would look like one that
        // returned no fee.
        std::optional<std::optional<double>> answer;
        // The lambda captures nothing and takes what it needs as parameters. Those are copied into
        // the coroutine's frame, whereas captures would be lost with the temporary lambda while
        // the coroutine still waits.
        [](QWidget *context, std::optional<std::optional<double>> *answer) -> QCoro::Task<> {
            *answer = co_await FeeEditDialog::ask(context, QStringLiteral("贵州茅台"), 5120);
        }(m_window.get(), &answer);
        QDialog *dialog = nullptr;
        // The assignment inside the check is intended: the search is repeated until the dialog
        // appears, and the last result is kept. The fee goes in as 5120 thousandths and is shown
        // as 5.120.
        QTRY_VERIFY((dialog = dialogWithField()));
        auto *field = dialog->findChild<QLineEdit *>("feeField");
        QCOMPARE(field->text(), QStringLiteral("5.120"));
        QVERIFY(labelTexts(dialog).contains(QStringLiteral("修改手续费 - 贵州茅台")));

        field->setText(QStringLiteral("-3"));
        clickButton(dialog, QStringLiteral("确定"));
        QVERIFY(PostedWork::run());
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("-3"));

        // Four decimals are accepted here, although a stop-loss price allows three. The dialog
        // returns the fee unrounded; the rounding to thousandths is a separate step.
        field->setText(QStringLiteral("1.2345"));
        clickButton(dialog, QStringLiteral("确定"));
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, std::optional<double>(1.2345));
    }

    // --- Account order ----------------------------------------------------------------------------

    void anAccountCardNamesItsKindAndCapital_data()
    {
        // The initial fund is given in thousandths of a yuan, so 200000 has to read 200元.
        QTest::addColumn<qint64>("type");
        QTest::addColumn<double>("initialFund");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("margin with capital") << qint64(3) << 200000.0 << "融资 · 本金 200元";
        // Without capital the second half of the subtitle goes away together with its separator.
        QTest::newRow("A shares without capital") << qint64(1) << 0.0 << "A股";
        QTest::newRow("Hong Kong") << qint64(4) << 1000.0 << "港股 · 本金 1元";
        QTest::newRow("US") << qint64(5) << 0.0 << "美股";
        QTest::newRow("funds") << qint64(6) << 0.0 << "基金";
        // A kind that is not known is named like type 1.
        QTest::newRow("unknown kind") << qint64(9) << 0.0 << "A股";
    }

    void anAccountCardNamesItsKindAndCapital()
    {
        QFETCH(qint64, type);
        QFETCH(double, initialFund);
        QFETCH(QString, subtitle);
        Account account;
        account.accountType = type;
        account.initialFund = initialFund;

        // The function is static, so neither a dialog nor a window is needed.
        QCOMPARE(AccountSortOrderDialog::subtitleOf(account), subtitle);
    }

private:
    // `saved` tells whether the dialog saved. It is shared: a dialog a test leaves open answers after that
    // test has ended, when the window goes.
    void openStopLoss(StockPosition held, std::shared_ptr<bool> saved)
    {
        // Started without waiting for its end, since the test has to operate the dialog in the
        // meantime. The position and the flag are parameters, so the coroutine's frame holds its
        // own copies for as long as it waits.
        [](QWidget *context, StockPosition held, std::shared_ptr<bool> saved) -> QCoro::Task<> {
            *saved = co_await StopLossDialog::open(context, ApiService(), held);
        }(m_window.get(), std::move(held), std::move(saved));
        // Callers fetch the dialog right after this returns, so it has to be on screen by then.
        QTRY_VERIFY(ShownWidgets::visibleDialog("StopLossDialog"));
    }

    // Collects the texts at any depth, so that labels without an object name can be checked as
    // well.
    static QStringList labelTexts(QWidget *widget)
    {
        QStringList texts;
        for (QLabel *label : widget->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }

    // A dialog is a top-level widget even when it has a parent. The fee dialog is recognised by
    // its field and must be visible; null lets the caller go on polling.
    static QDialog *dialogWithField()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (dialog && dialog->isVisible() && dialog->findChild<QLineEdit *>("feeField"))
                return dialog;
        }
        return nullptr;
    }

    // Looks the button up by its text. If there is none, nothing is clicked and no failure is
    // raised here; it shows in the caller's next check.
    static void clickButton(QWidget *parent, const QString &text)
    {
        for (QPushButton *button : parent->findChildren<QPushButton *>()) {
            if (button->text() == text)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Declared before the window, so the window is destroyed first here too, as in cleanup.
    JournalServerFixture m_fixture;
    std::unique_ptr<QWidget> m_window;
};

// The moc output included after this belongs to the test class above, which is declared in this
// .cpp file.
VORNIC_TEST_MAIN(StockDialogsTest)
#include "tst_stock_dialogs.moc"
