/*
 * Gives tests an account editor running on the real bloc and repository, with only the server
 * faked. Call start() first, then open(), act through type(), click() and save(), read the result
 * from the widgets or from the recorded requests, and end with stop(). The widgets hang under
 * root, so close() ends them all at once and the pointers into them are valid only between open()
 * and close(). The clock stays fixed from start() to stop().
 */
#pragma once

#include "shared/bloc/bloc_registry.h"
#include "core/utils/clock.h"
#include "data/repositories/account_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/account/presentation/account_edit_page.h"
#include "features/account/presentation/widgets/account_form_view.h"
#include "features/account/presentation/widgets/account_text_field.h"
#include "shared/navigation/navigator.h"
#include "support/journal_server_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

// An account editor pushed on a navigator under a root that provides the account bloc, against a fake
// journal server, at a chosen window width; and the small hands a user has: type, click, read.
class AccountEditRig
{
public:
    static QString api(const QString &path) { return JournalServerFixture::api(path); }
    static inline const QString editPath = JournalServerFixture::api(QStringLiteral("/account/edit"));
    static inline const QString listPath = JournalServerFixture::api(QStringLiteral("/account/list"));

    // On false the list route is not set, but the clock is already fixed, so stop() is still
    // needed to reset it.
    bool start()
    {
        Clock::setFixed(QDateTime(QDate(2025, 6, 18), QTime(10, 30, 45)));
        if (!fixture.start())
            return false;
        // An empty account list is the default answer; a test that needs accounts sets its own
        // handler afterwards.
        server().setHandler("GET", listPath, [](const RecordedRequest &) { return FakeReply::envelope(QJsonArray{}); });
        return true;
    }

    // The widgets go first, while the server they talk to is still running.
    void stop()
    {
        close();
        fixture.stop();
        Clock::reset();
    }

    // Dereferences the fixture's server, so it may be called only once start() has succeeded.
    FakeJournalServer &server() { return *fixture.server; }

    // Opens the editor of `account` (a new account when none) in a window `width` wide.
    AccountEditPage *open(std::optional<Account> account = std::nullopt, int width = 800, int height = 900)
    {
        // Assigning a new root destroys the window of an earlier open(), with everything under it.
        root = std::make_unique<QWidget>();
        auto *registry = new BlocRegistry(root.get());
        // The registry is a child of root, so neither it nor the bloc taken from it should be used
        // after close().
        registry->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        bloc = &registry->get<AccountBloc>();
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator;
        layout->addWidget(navigator);
        // An empty page below the editor, so that there is something to go back to when the editor
        // is popped.
        navigator->addWidget(new QWidget);
        // Connected before the push so that no pop is missed. The lambda writes to the rig, which
        // must therefore outlive the navigator.
        QObject::connect(navigator, &Navigator::pagePopped, navigator,
                         [this](QWidget *, const QVariant &result) { popped = result; });
        page = new AccountEditPage(bloc, std::move(account));
        navigator->push(page, QStringLiteral("/account/edit"));
        // Sized before it is shown, so the first visible layout already has the width under test.
        root->resize(width, height);
        root->show();
        // A warning and not QVERIFY, whose bare return does not compile in a function that returns
        // a value.
        if (!QTest::qWaitForWindowExposed(root.get()))
            qWarning("the editor's window was not exposed");
        return page;
    }

    // Dialogs are rejected while root still exists, so code waiting for their answer gets one
    // before its widgets are gone.
    void close()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
        root.reset();
        // The dialogs' awaits resume and what they leave behind goes before the next test.
        QCoreApplication::processEvents();
        // processEvents() does not carry out deferred deletes, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AccountFormView *form() const { return page->formView(); }
    const AccountFormTexts &texts() const { return page->formView()->form(); }

    QLineEdit *box(const QString &name) const { return page->findChild<QLineEdit *>(name); }

    // Replaces the box's text as typing would.
    void type(const QString &name, const QString &text)
    {
        QLineEdit *edit = box(name);
        // An unknown name fails the test here, before the null pointer is used.
        QVERIFY2(edit, qPrintable(name));
        // setText() does not emit textEdited, the signal for a user's typing, so it is emitted by
        // hand.
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Relies on the line edit being a direct child of its AccountTextField; otherwise the result
    // is null.
    AccountTextField *fieldOf(const QString &boxName) const
    {
        QLineEdit *edit = box(boxName);
        return edit ? qobject_cast<AccountTextField *>(edit->parentWidget()) : nullptr;
    }

    QString errorUnder(const QString &boxName) const
    {
        AccountTextField *field = fieldOf(boxName);
        // The marker keeps a misspelt box name from passing as a field without an error.
        return field ? field->error() : QStringLiteral("<no field>");
    }

    template<typename W = QAbstractButton>
    W *button(const QString &name) const
    {
        return page->findChild<W *>(name);
    }

    // Lays out what the last change showed first, as a frame on screen would.
    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A hidden or empty widget could not be clicked by a user, so the test fails instead of
        // sending the press.
        QVERIFY(widget->isVisible());
        QVERIFY(!widget->rect().isEmpty());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    void save() { click(button(QStringLiteral("saveButton"))); }

    // The visible dialog over the window whose texts include `text`.
    static QDialog *dialogWith(const QString &text)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                // The whole text must match, and labels that are hidden do not count.
                if (label->isVisible() && label->text() == text)
                    return dialog;
            }
        }
        return nullptr;
    }

    static QPushButton *dialogButton(QDialog *dialog, const QString &text)
    {
        // Accepts null, so the result of dialogWith() can be passed straight in.
        if (!dialog)
            return nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    }

    // A press on the dimmed area of an overlay dialog, outside its panel.
    static void clickOutside(QDialog *dialog)
    {
        // The point is in the top left corner, which works as long as the dialog covers more than
        // its panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    }

    QList<RecordedRequest> requests(const QString &method, const QString &path) const
    {
        return fixture.server->requestsTo(method, path);
    }

    // An empty object can mean that nothing was sent or that the body was not a JSON object; use
    // requests() to tell them apart.
    QJsonObject lastBody(const QString &method, const QString &path) const
    {
        const auto sent = requests(method, path);
        return sent.isEmpty() ? QJsonObject() : sent.last().jsonBody().toObject();
    }

    // Declared before root and so destroyed after it, which keeps the server alive until the
    // widgets are gone.
    JournalServerFixture fixture;
    std::unique_ptr<QWidget> root;
    Navigator *navigator = nullptr;
    AccountBloc *bloc = nullptr;
    QPointer<AccountEditPage> page;
    // Empty until a page is popped, so a pop with an invalid QVariant can be told from no pop.
    // open() and close() leave it as it is.
    std::optional<QVariant> popped;
};
