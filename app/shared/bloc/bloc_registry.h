#pragma once

#include <QHash>
#include <QObject>
#include <QWidget>

#include <functional>
#include <typeindex>

// Provides the application-wide blocs to every screen under the root. Each bloc is made by its
// factory the first time a screen looks it up, and lives as long as the registry.
//
//     auto &accounts = BlocRegistry::of(this).get<AccountBloc>();
class BlocRegistry : public QObject
{
    Q_OBJECT
public:
    explicit BlocRegistry(QWidget *owner);

    // The registry of the nearest ancestor of `widget` that has one. Every screen lives under the root,
    // so a missing registry is a programming error.
    static BlocRegistry &of(const QWidget *widget);
    static BlocRegistry *find(const QWidget *widget);

    template<typename B>
    void provide(std::function<B *()> factory)
    {
        m_factories.insert(std::type_index(typeid(B)), [factory] { return static_cast<QObject *>(factory()); });
    }

    template<typename B>
    B &get()
    {
        return *static_cast<B *>(lookUp(std::type_index(typeid(B))));
    }

    template<typename B>
    bool isCreated() const
    {
        return m_created.contains(std::type_index(typeid(B)));
    }

private:
    QObject *lookUp(std::type_index type);

    QHash<std::type_index, std::function<QObject *()>> m_factories;
    QHash<std::type_index, QObject *> m_created;
};
