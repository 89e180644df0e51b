/*
 * Keeps the pages in the stacked widget, each with its route name as a dynamic property, and holds
 * a promise for every push still waiting. push() stores the promise, shows the page and suspends
 * until removePage() or the destructor completes it. Pages added by the replacing calls have no
 * promise, so completePush() passes over them.
 */
#include "shared/navigation/navigator.h"

#include "core/utils/ends_at_exit.h"
#include "shared/widgets/placeholder_page.h"


namespace {
const char *const kRouteName = "vornicRouteName";
} // namespace

Navigator::Navigator(QWidget *parent)
    : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("rootNavigator"));
}

Navigator::~Navigator()
{
    // keys() returns a copy, so completePush() can take entries out of the hash during the loop.
    for (QWidget *page : m_pendingPushes.keys())
        completePush(page, {});
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *current = const_cast<QWidget *>(widget); current; current = current->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(current))
            return navigator;
    }
    return nullptr;
}

QWidget *Navigator::build(const QString &name, const QVariant &argument)
{
    const auto route = m_routes.constFind(name);
    if (route == m_routes.constEnd())
        return new PlaceholderPage(name);
    return (*route)(argument);
}

void Navigator::addPage(QWidget *page, const QString &name)
{
    page->setProperty(kRouteName, name);
    addWidget(page);
    setCurrentWidget(page);
}

// Every removal reports through pagePopped, so a pending push always completes.
void Navigator::removePage(QWidget *page, const QVariant &result)
{
    removeWidget(page);
    completePush(page, result);
    emit pagePopped(page, result);
    // The page may itself have called pop(), so it is deleted from the event loop, once its
    // handler has returned.
    page->deleteLater();
}

void Navigator::completePush(QWidget *page, const QVariant &result)
{
    // take() removes the entry before the promise finishes, so a second call for the same page
    // gets null and does nothing.
    const auto promise = m_pendingPushes.take(page);
    if (!promise)
        return;
    promise->addResult(result);
    promise->finish();
}

QCoro::Task<QVariant> Navigator::pushNamed(const QString &name, const QVariant &argument)
{
    return push(build(name, argument), name);
}

QCoro::Task<QVariant> Navigator::push(QWidget *page, const QString &name)
{
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    QFuture<QVariant> completion = promise->future();
    // Stored before the page is shown, so that a removal during addPage() still finds the promise.
    // The future is taken first because the promise is moved away here.
    m_pendingPushes.insert(page, std::move(promise));
    addPage(page, name);
    co_await EndsAtExit::finished(completion);
    const QVariant result = completion.result();
    co_return result;
}

void Navigator::pushReplacementNamed(const QString &name, const QVariant &argument)
{
    QWidget *previous = currentWidget();
    addPage(build(name, argument), name);
    if (previous)
        removePage(previous, {});
}

void Navigator::replaceNamed(QWidget *page, const QString &name, const QVariant &argument)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    const bool wasCurrent = currentWidget() == page;
    QWidget *replacement = build(name, argument);
    replacement->setProperty(kRouteName, name);
    // This shifts the old page up by one: when index 1 of three pages is replaced, the old page
    // waits at index 2 until removePage() restores the count to three.
    insertWidget(index, replacement);
    if (wasCurrent)
        setCurrentWidget(replacement);
    removePage(page, {});
}

void Navigator::pushNamedAndRemoveAll(const QString &name, const QVariant &argument)
{
    // The old pages are listed before the new one joins them, since each removal also shifts the
    // indexes.
    QList<QWidget *> previous;
    for (int i = 0; i < count(); ++i)
        previous.append(widget(i));
    addPage(build(name, argument), name);
    for (QWidget *page : previous)
        removePage(page, {});
}

void Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return;
    QWidget *top = currentWidget();
    // The page beneath becomes current before the top one goes: of three pages, index 1. canPop()
    // has ruled out a negative index.
    setCurrentIndex(count() - 2);
    removePage(top, result);
}

QString Navigator::currentRouteName() const
{
    const QWidget *page = currentWidget();
    return page ? page->property(kRouteName).toString() : QString();
}

QString Navigator::routeNameBelow(const QWidget *page) const
{
    const int index = indexOf(page);
    // indexOf() gives -1 for a page not on the stack and 0 for the bottom one; neither has a page
    // beneath.
    if (index < 1)
        return {};
    return widget(index - 1)->property(kRouteName).toString();
}

QWidget *Navigator::pageOf(const QWidget *widget) const
{
    for (QWidget *current = const_cast<QWidget *>(widget); current; current = current->parentWidget()) {
        if (indexOf(current) >= 0)
            return current;
    }
    return nullptr;
}
