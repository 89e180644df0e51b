/*
 * Sets up and drives a buy and sell dialog for widget tests. A test class keeps one BuySellRig,
 * calls start() once and puts reset() and finish() around each test; reset() installs default
 * answers on the fake server, which a test may replace, and open() then shows the dialog over the
 * main window. The helpers find widgets by object name, send them key and mouse events, and poll
 * where the dialog reacts later. What the dialog sent is read back from the server's recorded
 * requests. A failed check inside a helper ends only that helper, not the test that called it.
 */
#pragma once

#include "app_simple/services/api_service.h"
#include "app_simple/widgets/buy_condition_section.h"
#include "shared/widgets/search_list_popup.h"
#include "app_simple/widgets/buy_sell_dialog.h"
#include "app_simple/widgets/indicator_chip_run.h"
#include "core/utils/clock.h"
#include "core/utils/storage_utils.h"
#include "support/login_token.h"
#include "support/storage_test_env.h"
#include "support/test_wait.h"
#include "support/trusted_server.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A journal server on loopback that the dialog's ApiService trusts, a private storage home with
// a signed-in token, a main window to open the dialog over, and the user's ways of driving it.
class BuySellRig
{
public:
    // Given to every dialog built from buyInputs(), and seen again as accountId=7 in the fee
    // requests.
    static constexpr qint64 accountId = 7;

    // Called once per test class, before the first reset(). The server then keeps running, and
    // between tests only its routes and recorded requests are cleared.
    bool start() { return m_trusted.start(); }

    // Before each test: the usual answers of the server, a fresh home, the clock at
    // 2024-03-05 14:03:37 local time.
    void reset()
    {
        AppConfig::setCurrent(m_trusted.config);
        server().clearRoutes();
        server().clearRequests();
        // finish() has already emptied this pointer. Without that, the new environment would be
        // built before the old one was destroyed.
        m_storage = std::make_unique<StorageTestEnv>();
        m_storage->start();
        // The token goes into the home started just above, so the order matters; waiting for the
        // save lets a dialog opened later find the user signed in.
        await(StorageUtils::saveToken(loginToken(QStringLiteral("tok"))));
        Clock::setFixed(openedAt());
        // No saved conditions by default, and no search hits below. The list still needs an
        // answer, because open() waits for it to load.
        setConditions({});
        server().setReply("GET", api("/stock/base/latestPrice"), FakeReply::envelope(12500));
        server().setReply("GET", api("/stock/trade/calculateFee"), FakeReply::envelope(5000));
        server().setReply("POST", api("/stock/trade/buyOrSell"), FakeReply::envelope(true));
        setHits({});
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void finish()
    {
        // Message boxes are confirmed while the window still exists. Destroying the window then
        // takes along a dialog left open as its child, and the storage and clock go last, when
        // nothing on screen uses them.
        closeMessages();
        m_window.reset();
        m_storage.reset();
        Clock::reset();
    }

    // The odd 37 seconds let a test tell an instant kept exactly from one cut to the minute.
    static QDateTime openedAt() { return QDateTime(QDate(2024, 3, 5), QTime(14, 3, 37)); }

    FakeJournalServer &server() { return m_trusted.server; }
    // Adds the prefix under which the server sees the paths. Routes are set with the full path,
    // while requestsTo() adds the prefix itself and must be given the short one.
    static QString api(const QString &path) { return QStringLiteral("/api-trade") + path; }
    QWidget *window() const { return m_window.get(); }

    // --- Server answers ----------------------------------------------------------------------

    static QJsonObject hit(qint64 id, const QString &code, const QString &name, const QString &nameCn = {})
    {
        // The code serves as the symbol too, and the Chinese name stays empty unless the caller
        // passes one.
        return QJsonObject{{"id", id},           {"stockCode", code},   {"stockName", name},
                           {"stockNameCn", nameCn}, {"stockSymbol", code}, {"marketType", 1}};
    }

    void setHits(const QJsonArray &hits)
    {
        // Each call replaces the previous answer, which is given whatever text is searched for.
        server().setReply("GET", api("/stock/base/search"), FakeReply::envelope(hits));
    }

    static QJsonObject condition(qint64 id, const QString &name, const QStringList &market,
                                 const QStringList &stock)
    {
        return QJsonObject{{"id", id},
                           {"userId", 1},
                           {"conditionName", name},
                           {"marketIndicators", QJsonArray::fromStringList(market)},
                           {"stockIndicators", QJsonArray::fromStringList(stock)}};
    }

    void setConditions(const QJsonArray &conditions)
    {
        server().setReply("GET", api("/trade/condition/list"), FakeReply::envelope(conditions));
    }

    QList<RecordedRequest> requestsTo(const QString &method, const QString &path)
    {
        return server().requestsTo(method, api(path));
    }

    QList<RecordedRequest> submissions() { return requestsTo("POST", "/stock/trade/buyOrSell"); }
    QList<RecordedRequest> feeRequests() { return requestsTo("GET", "/stock/trade/calculateFee"); }

    // --- Opening ---------------------------------------------------------------------------

    static BuySellDialogInputs buyInputs()
    {
        // A purchase with no stock and no holdings; tests add what they need to the returned copy.
        BuySellDialogInputs inputs;
        inputs.accountId = accountId;
        inputs.tradeType = 1;
        inputs.availableCash = 100000;
        return inputs;
    }

    static QVariantMap holding(const QString &code, const QString &name, qint64 quantity)
    {
        // The keys are those the dialog reads from its positions.
        return {{"stockCode", code}, {"stockName", name}, {"holdQuantity", quantity}};
    }

    // Opens the dialog over the main window and waits until its conditions have come in.
    BuySellDialog *open(const BuySellDialogInputs &inputs)
    {
        // The main window is the parent, so a dialog that a test leaves open is destroyed in
        // finish().
        auto *dialog = new BuySellDialog(ApiService(m_trusted.config.baseUrl()), inputs, m_window.get());
        // Watching starts before open(), so that a list arriving quickly is not missed while the
        // window is being exposed.
        QSignalSpy loaded(dialog->findChild<BuyConditionSection *>(), &BuyConditionSection::loadFinished);
        // Once the dialog closes, the pointer returned here is no longer valid; a test that looks
        // at it afterwards should hold it in a QPointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        // QVERIFY cannot be used where a value is returned, so a timeout only logs a warning and
        // the test's own checks have to fail.
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("the dialog was not exposed");
        if (!QTest::qWaitFor([&] { return !loaded.isEmpty(); }, TestWait::limitMs))
            qWarning("the dialog's conditions did not come in");
        return dialog;
    }

    // --- Finding and driving -----------------------------------------------------------------

    template <typename T = QWidget> static T *find(const QWidget *root, const QString &name)
    {
        // Searches all levels below `root`. A missing widget is logged by name and answered with
        // null, which type() and click() turn into a test failure.
        T *found = root->findChild<T *>(name);
        if (!found)
            qWarning("no widget named %s", qPrintable(name));
        return found;
    }

    static QLineEdit *edit(const QWidget *root, const QString &name) { return find<QLineEdit>(root, name); }

    // Replaces the field's text keystroke by keystroke, as typing over a selection does.
    static void type(QLineEdit *edit, const QString &text)
    {
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        // keyClicks sends nothing for an empty text and would leave the old one selected but in
        // place, so a Backspace deletes the selection.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

    static void type(const QWidget *root, const QString &name, const QString &text)
    {
        type(edit(root, name), text);
    }

    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    static void click(const QWidget *root, const QString &name) { click(find(root, name)); }

    // Chinese text arrives as one key event carrying it, as an input method delivers it.
    static void typeText(QWidget *widget, const QString &text)
    {
        QVERIFY(widget);
        widget->setFocus();
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text, Qt::NoModifier);
    }

    static QString note(const QWidget *root, const QString &editName)
    {
        const QLineEdit *line = edit(root, editName);
        if (!line)
            return {};
        // The label is sought beside the edit, under the same parent, because every field of the
        // form uses the same object name for its note.
        const auto *label = line->parentWidget()->findChild<QLabel *>(QStringLiteral("fieldNote"));
        // isVisibleTo ignores whether the parent itself is on screen. A hidden label gives an
        // empty string, the same as a missing one.
        return label && label->isVisibleTo(line->parentWidget()) ? label->text() : QString();
    }

    static QString errorUnder(const QWidget *root, const QString &editName)
    {
        const QLineEdit *line = edit(root, editName);
        if (!line)
            return {};
        // Works like note(), but for the error label of the field.
        const auto *label = line->parentWidget()->findChild<QLabel *>(QStringLiteral("fieldError"));
        return label && label->isVisibleTo(line->parentWidget()) ? label->text() : QString();
    }

    // Every message shown under a part of the form (a field, the stock, the amount), sorted.
    static QStringList fieldErrors(const QWidget *dialog)
    {
        static const QStringList names{"fieldError", "stockError", "amountError"};
        QStringList shown;
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (names.contains(label->objectName()) && label->isVisibleTo(dialog))
                shown.append(label->text());
        }
        // The order of findChildren follows the widget tree, not the form as it is seen. Sorting
        // makes the result comparable with a list passed through sorted().
        shown.sort();
        return shown;
    }

    static QStringList sorted(QStringList texts)
    {
        texts.sort();
        return texts;
    }

    static QString text(const QWidget *root, const QString &labelName)
    {
        const auto *label = find<QLabel>(root, labelName);
        return label ? label->text() : QString();
    }

    static bool feeBusy(const QWidget *root)
    {
        // isVisible() also requires the dialog itself to be on screen, so this is meaningful only
        // after open().
        return find(root, QStringLiteral("feeSpinner"))->isVisible();
    }

    static void waitFeeSettled(const QWidget *root)
    {
        // May be called right after typing, because the spinner turns on with the keystroke and
        // not with the request. It turns off after a failed estimate as well, so settled does not
        // mean that a fee was written.
        QTRY_VERIFY(!feeBusy(root));
    }

    // Types a search, waits for its suggestions and clicks the one whose label is `label`.
    void chooseSuggestion(const QWidget *dialog, const QString &typed, const QString &label)
    {
        type(dialog, QStringLiteral("stockSearchEdit"), typed);
        QAbstractItemView *popup = nullptr;
        // Looks the pop-up up afresh at each poll, since it appears some time after the typing and
        // its rows may still change. It also leaves the view found in `popup` for the click below.
        const auto offered = [&] {
            popup = visibleSuggestions(dialog);
            return popup && suggestionRow(popup, label) >= 0;
        };
        QTRY_VERIFY(offered());
        const QModelIndex index = popup->model()->index(suggestionRow(popup, label), 0);
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it.
        popup->scrollTo(index);
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
    }

    static QAbstractItemView *visibleSuggestions(const QWidget *)
    {
        // The suggestions are a window of their own and not a child widget of the dialog, so the
        // whole application is searched and the argument goes unused.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("stockSuggestions") && top->isVisible())
                return qobject_cast<QAbstractItemView *>(top);
        }
        return nullptr;
    }

    static QStringList suggestionLabels(const QWidget *dialog)
    {
        QStringList labels;
        const QAbstractItemView *popup = visibleSuggestions(dialog);
        // No pop-up and a pop-up without rows both give an empty list.
        if (!popup)
            return labels;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            labels.append(popup->model()->index(row, 0).data().toString());
        return labels;
    }

    static int suggestionRow(const QAbstractItemView *popup, const QString &label)
    {
        // The whole label has to match; the first such row wins, and -1 means there is none.
        for (int row = 0; row < popup->model()->rowCount(); ++row) {
            if (popup->model()->index(row, 0).data().toString() == label)
                return row;
        }
        return -1;
    }

    // Picks a row of the sell list through its pop-up, as a click does.
    static void pickHolding(const QWidget *dialog, int row)
    {
        auto *combo = find<QComboBox>(dialog, QStringLiteral("holdingCombo"));
        QVERIFY(combo);
        combo->showPopup();
        QAbstractItemView *view = combo->view();
        // The rows have their final places only once the pop-up is shown, so the click waits for
        // it. The wait after the click makes sure that the choice has been taken and the list
        // closed.
        QTRY_VERIFY(view->isVisible());
        const QModelIndex index = view->model()->index(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        QTRY_VERIFY(!view->isVisible());
    }

    // Opens the condition picker and clicks the row named `name`, scrolled into view as a user scrolls to
    // it; waits for the choice to show.
    static void pickCondition(const QWidget *dialog, const QString &name)
    {
        click(dialog, QStringLiteral("conditionPicker"));
        SearchListPopup *picker = nullptr;
        // The assignment is part of the condition on purpose: each poll looks again and keeps the
        // picker it finds for the lines below.
        QTRY_VERIFY((picker = openPicker()) != nullptr);
        QListView *list = picker->list();
        QModelIndex item;
        // Stops at the first row with this name, as soon as `item` becomes valid.
        for (int row = 0; row < list->model()->rowCount() && !item.isValid(); ++row) {
            if (list->model()->index(row, 0).data().toString() == name)
                item = list->model()->index(row, 0);
        }
        QVERIFY2(item.isValid(), qPrintable(name));
        list->scrollTo(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
        QTRY_COMPARE(find<QPushButton>(dialog, QStringLiteral("conditionPicker"))->text(), name);
    }

    // The condition picker while it is open.
    static SearchListPopup *openPicker()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("conditionChoice") && top->isVisible())
                return qobject_cast<SearchListPopup *>(top);
        }
        return nullptr;
    }

    // A chip of the checklist: its run and its place in it.
    struct Chip
    {
        // A null run stands for no such chip. Chips are addressed by run and index because they
        // are not widgets that could be found by name.
        IndicatorChipRun *run = nullptr;
        qsizetype index = -1;

        // Lets click() check the chip with QVERIFY. rect() follows the run pointer, so it may be
        // used only when this is true.
        explicit operator bool() const { return run != nullptr; }
        // Where the chip lies, in its run.
        QRect rect() const { return run->chipRect(index); }
    };

    // The chip shown with `text`, or none.
    static Chip chip(const QWidget *dialog, const QString &text)
    {
        // Runs that are not visible are skipped, so a chip in a folded part counts as absent. When
        // a text occurs twice, the first one is returned.
        for (IndicatorChipRun *run : dialog->findChildren<IndicatorChipRun *>()) {
            if (!run->isVisible())
                continue;
            for (qsizetype index = 0; index < run->count(); ++index) {
                if (run->chipText(index) == text)
                    return {run, index};
            }
        }
        return {};
    }

    // A click on the chip, as a hand's.
    static void click(const Chip &chip)
    {
        QVERIFY(chip);
        // Layout changes are carried out through posted events. Handling them first means that
        // rect() gives the chip's present place and the click does not land on a neighbour.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::mouseClick(chip.run, Qt::LeftButton, {}, chip.rect().center());
    }

    // The texts of the chips shown, or of those ticked, in order.
    static QStringList chipTexts(const QWidget *dialog, bool tickedOnly = false)
    {
        QStringList texts;
        for (const IndicatorChipRun *run : dialog->findChildren<IndicatorChipRun *>()) {
            if (!run->isVisible())
                continue;
            for (qsizetype index = 0; index < run->count(); ++index) {
                // Follows the runs in the order of the widget tree and the chips by their index,
                // hidden runs left out.
                if (!tickedOnly || run->isTicked(index))
                    texts.append(run->chipText(index));
            }
        }
        return texts;
    }

    // --- Message boxes -----------------------------------------------------------------------

    // "title|text" of every message box open over the dialog, oldest first.
    static QStringList messages()
    {
        QStringList shown;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = top->findChild<QLabel *>(QStringLiteral("messageText"));
            // findChild also reaches into windows nested below `top`, so a box over the dialog
            // would turn up under its parents as well. Comparing window() with `top` counts it
            // once, under its own window.
            if (!box || box->window() != top || !top->isVisible())
                continue;
            const QList<QLabel *> labels = top->findChildren<QLabel *>();
            // The title is taken from the first label of the box, which therefore has to come
            // before the text in the widget tree.
            shown.append(labels.first()->text() + u'|' + box->text());
        }
        return shown;
    }

    static void closeMessages()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            const auto *box = top->findChild<QLabel *>(QStringLiteral("messageText"));
            // The same test as in messages(), so exactly the boxes listed there are confirmed,
            // each through its own button.
            if (box && box->window() == top && top->isVisible()) {
                for (QPushButton *button : top->findChildren<QPushButton *>()) {
                    if (button->text() == QStringLiteral("确定"))
                        click(button);
                }
            }
        }
    }

    // The JSON text of the newest submission, members in the order sent.
    QByteArray lastBody()
    {
        // Hands out the raw bytes, because a QJsonObject sorts its members by key and would lose
        // the order in which they were sent.
        const QList<RecordedRequest> sent = submissions();
        return sent.isEmpty() ? QByteArray() : sent.last().body;
    }

private:
    // Members are destroyed from the last to the first: the window with its dialogs, then the
    // storage, then the server, which is also the order finish() follows.
    TrustedServer m_trusted;
    std::unique_ptr<StorageTestEnv> m_storage;
    std::unique_ptr<QWidget> m_window;
};
