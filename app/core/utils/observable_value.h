#pragma once

#include <QObject>

// Signal side of ObservableValue<T>.
class ObservableBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A value that tells its listeners when it changes (an equal value is not announced).
template<typename T>
class ObservableValue : public ObservableBase
{
public:
    explicit ObservableValue(T initial = T{}, QObject *parent = nullptr)
        : ObservableBase(parent), m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }

    void set(T next)
    {
        if (next == m_value)
            return;
        m_value = std::move(next);
        emit changed();
    }

private:
    T m_value;
};
