/*
 * Keeps two tables from names to functions, one for pages and one for dialogs, filled by the
 * constructors of Page and Dialog and read by build() and open(). A second registration under the
 * same name in one table replaces the first.
 */
#include "shared/navigation/area_routes.h"

#include <QHash>

namespace {

// Function-local tables: the registrations run while the library loads, in no fixed order.
QHash<QString, AreaRoutes::Builder> &areaPageBuilders()
{
    static QHash<QString, AreaRoutes::Builder> builders;
    return builders;
}

QHash<QString, AreaRoutes::Opener> &areaDialogOpeners()
{
    static QHash<QString, AreaRoutes::Opener> openers;
    return openers;
}

} // namespace

AreaRoutes::Page::Page(const char *name, Builder builder)
{
    areaPageBuilders().insert(QString::fromLatin1(name), std::move(builder));
}

AreaRoutes::Dialog::Dialog(const char *name, Opener opener)
{
    areaDialogOpeners().insert(QString::fromLatin1(name), std::move(opener));
}

QWidget *AreaRoutes::build(const char *name, const QVariantMap &arguments)
{
    const auto builder = areaPageBuilders().constFind(QString::fromLatin1(name));
    Q_ASSERT_X(builder != areaPageBuilders().constEnd(), "AreaRoutes::build", name);
    // Q_ASSERT_X does nothing in a release build, where an unknown name therefore gives null.
    return builder != areaPageBuilders().constEnd() ? (*builder)(arguments) : nullptr;
}

QCoro::Task<> AreaRoutes::open(const char *name, QWidget *context, QVariantMap arguments)
{
    const auto opener = areaDialogOpeners().constFind(QString::fromLatin1(name));
    Q_ASSERT_X(opener != areaDialogOpeners().constEnd(), "AreaRoutes::open", name);
    if (opener == areaDialogOpeners().constEnd())
        co_return;
    // The opener gets a reference to this coroutine's own copy of the arguments, which stays alive
    // while the coroutine waits for the dialog.
    QCoro::Task<> opening = (*opener)(context, arguments);
    co_await std::move(opening);
}
