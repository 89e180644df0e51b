/*
 * Finds the registry for a widget by walking up its parents, and keeps two tables keyed by type:
 * the factories and the blocs they have made. find() may return null, while of() needs a registry
 * to be there, so code that may run before its widget is placed has to use find().
 */
#include "shared/bloc/bloc_registry.h"

BlocRegistry::BlocRegistry(QWidget *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("blocRegistry"));
}

BlocRegistry *BlocRegistry::find(const QWidget *widget)
{
    const QWidget *outermost = nullptr;
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        // Direct children only, so that each step tests one ancestor and a registry deeper in
        // another branch cannot win early.
        if (auto *registry = current->findChild<BlocRegistry *>(QString(), Qt::FindDirectChildrenOnly))
            return registry;
        outermost = current;
    }
    // A page in a dialog hangs off the window, beside the root that holds the registry rather than
    // under it.
    return outermost ? outermost->findChild<BlocRegistry *>() : nullptr;
}

BlocRegistry &BlocRegistry::of(const QWidget *widget)
{
    BlocRegistry *registry = find(widget);
    Q_ASSERT_X(registry, "BlocRegistry::of", "the widget is not under a root that provides blocs");
    return *registry;
}

QObject *BlocRegistry::lookUp(std::type_index type)
{
    if (QObject *existing = m_created.value(type))
        return existing;
    const auto factory = m_factories.constFind(type);
    Q_ASSERT_X(factory != m_factories.constEnd(), "BlocRegistry::get", "no bloc of this type is provided");
    QObject *bloc = (*factory)();
    bloc->setParent(this);
    // Recorded only after the factory has returned, so a factory may look up other types but not,
    // even in a circle, its own.
    m_created.insert(type, bloc);
    return bloc;
}
