#pragma once

#include "shared/bloc/bloc_registry.h"
#include "core/config/app_config.h"
#include "core/network/network_managers.h"
#include "core/utils/clock.h"
#include "data/repositories/account_repository_impl.h"
#include "data/repositories/trade_repository_impl.h"
#include "features/account/bloc/account_bloc.h"
#include "features/condition/bloc/condition_bloc.h"
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"
#include "features/condition/data/repositories/condition_repository_impl.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/in_window_modality.h"
#include "support/error_dialog_probe.h"
#include "support/journal_server_fixture.h"
#include "support/test_wait.h"
#include "trade/bloc/trade_bloc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

// A page of the account list, the trade records or the conditions, pushed on a navigator under a root
// that provides the application's blocs, against a fake journal server; and a user's hands: click,
// read the dialogs and the message bars.
class RecordsPageRig
{
public:
    static QString api(const QString &path) { return JournalServerFixture::api(path); }

    bool start()
    {
        Clock::setFixed(QDateTime(QDate(2025, 6, 18), QTime(10, 30, 45)));
        return fixture.start();
    }

    void stop()
    {
        close();
        fixture.stop();
        Clock::reset();
    }

    FakeJournalServer &server() { return *fixture.server; }

    // The root with its blocs and navigator; `page` is pushed on it under the route `name`.
    template<typename Page>
    Page *open(Page *page, const QString &name, QSize size = QSize(1500, 900))
    {
        root = std::make_unique<QWidget>();
        registry = new BlocRegistry(root.get());
        registry->provide<AccountBloc>([] { return new AccountBloc(std::make_shared<AccountRepositoryImpl>()); });
        registry->provide<TradeBloc>([] { return new TradeBloc(std::make_shared<TradeRepositoryImpl>()); });
        registry->provide<ConditionBloc>([] {
            auto remote = std::make_shared<ConditionRemoteDataSourceImpl>(
                NetworkManagers::make(), AppConfig::current().baseUrl(), std::chrono::seconds(10));
            return new ConditionBloc(std::make_shared<ConditionRepositoryImpl>(std::move(remote)));
        });
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator;
        layout->addWidget(navigator);
        navigator->addWidget(new QWidget);
        navigator->setRoutes(routes);
        navigator->push(page, name);
        root->resize(size);
        root->show();
        if (!QTest::qWaitForWindowExposed(root.get()))
            qWarning("the page's window was not exposed");
        return page;
    }

    void close()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
        root.reset();
        // The dialogs' awaits resume and what they leave behind goes before the next test.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template<typename T>
    T &bloc() const
    {
        return registry->get<T>();
    }

    static void click(QWidget *widget)
    {
        QVERIFY(widget);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // A click at a point of the screen, taken by whatever is shown on top there, as a hand's would be:
    // a modal dialog that came up since the last click takes it in place of the page beneath. (The
    // offscreen platform knows no stacking of windows, so the dialog that holds the window, or the active
    // modal window, stands for the top.)
    void clickOnTop(QPoint global) const
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWidget *window = InWindowModality::holderOf(root->window());
        if (!window)
            window = QApplication::activeModalWidget();
        if (!window || !window->isVisible() || !window->geometry().contains(global))
            window = root->window();
        QWidget *target = window->childAt(window->mapFromGlobal(global));
        if (!target)
            target = window;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
    }

    // The shown child of that name: a redrawn table or panel leaves its old widgets behind until they go.
    template<typename T>
    static T *shown(const QObject *parent, const QString &name)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (T *child : parent->findChildren<T *>(name)) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    }

    // The visible dialog whose labels include `text`.
    static QDialog *dialogWith(const QString &text)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text() == text)
                    return dialog;
            }
        }
        return nullptr;
    }

    static QPushButton *dialogButton(QDialog *dialog, const QString &text)
    {
        if (!dialog)
            return nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == text)
                return button;
        }
        return nullptr;
    }

    // Presses `text` in the visible dialog that shows `content`.
    static bool answer(const QString &content, const QString &text)
    {
        QPushButton *button = dialogButton(dialogWith(content), text);
        if (!button)
            return false;
        button->click();
        QCoreApplication::processEvents();
        return true;
    }

    // The same once the dialog has come up (within five seconds).
    static bool answerWhenShown(const QString &content, const QString &text)
    {
        if (!QTest::qWaitFor([&] { return dialogWith(content) != nullptr; }, TestWait::limitMs))
            return false;
        return answer(content, text);
    }

    static QString errorDialogText() { return ErrorDialogProbe::message(); }

    static void closeErrorDialogs()
    {
        ErrorDialogProbe::close();
        QCoreApplication::processEvents();
    }

    // The texts of the message bars shown over the window.
    QStringList notes() const
    {
        QStringList texts;
        for (const QLabel *note : root->window()->findChildren<QLabel *>(QStringLiteral("floatingNote")))
            texts.append(note->text());
        return texts;
    }

    QList<RecordedRequest> requests(const QString &method, const QString &path) const
    {
        return fixture.server->requestsTo(method, api(path));
    }

    JournalServerFixture fixture;
    QHash<QString, Navigator::RouteBuilder> routes;
    std::unique_ptr<QWidget> root;
    BlocRegistry *registry = nullptr;
    Navigator *navigator = nullptr;
};
