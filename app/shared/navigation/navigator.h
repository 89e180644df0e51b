#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPromise>
#include <QStackedWidget>
#include <QVariant>

#include <functional>
#include <memory>

// The root navigator: a stack of pages, named routes, and pop with a result.
//
//     auto saved = co_await Navigator::of(this)->pushNamed("/account/edit", QVariant::fromValue(account));
//     if (saved.toBool())
//         reload();
//
// A page pops itself with Navigator::of(this)->pop(true). A page removed any other way (replaced,
// cleared) completes its push with an invalid QVariant.
class Navigator : public QStackedWidget
{
    Q_OBJECT
public:
    using RouteBuilder = std::function<QWidget *(const QVariant &argument)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator that shows `widget` (or its nearest page ancestor), if any.
    static Navigator *of(const QWidget *widget);

    void setRoutes(QHash<QString, RouteBuilder> routes) { m_routes = std::move(routes); }
    bool hasRoute(const QString &name) const { return m_routes.contains(name); }

    // Pushes the page of a named route; completes with the result it is popped with.
    QCoro::Task<QVariant> pushNamed(const QString &name, const QVariant &argument = {});
    QCoro::Task<QVariant> push(QWidget *page, const QString &name = {});
    // Replaces the current page by the named route's page.
    void pushReplacementNamed(const QString &name, const QVariant &argument = {});
    // Puts the named route's page where `page` is (on top when `page` was on top); nothing when `page` is
    // not on this navigator's stack.
    void replaceNamed(QWidget *page, const QString &name, const QVariant &argument = {});
    // Removes every page, then shows the named route's page.
    void pushNamedAndRemoveAll(const QString &name, const QVariant &argument = {});
    void pop(const QVariant &result = {});
    bool canPop() const { return count() > 1; }

    QString currentRouteName() const;
    // The route of the page directly beneath `page` on the stack; empty when there is none.
    QString routeNameBelow(const QWidget *page) const;
    // The page of this navigator that holds `widget`, or null.
    QWidget *pageOf(const QWidget *widget) const;

signals:
    void pagePopped(QWidget *page, const QVariant &result);

private:
    QWidget *build(const QString &name, const QVariant &argument);
    void addPage(QWidget *page, const QString &name);
    void removePage(QWidget *page, const QVariant &result);
    void completePush(QWidget *page, const QVariant &result);

    QHash<QString, RouteBuilder> m_routes;
    // One completion per pushed page, so that pages removed together each end their own push exactly once.
    QHash<QWidget *, std::shared_ptr<QPromise<QVariant>>> m_pendingPushes;
};
