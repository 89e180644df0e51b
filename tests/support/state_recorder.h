#pragma once

#include "core/bloc/bloc_base.h"

#include <QList>
#include <QObject>

#include <memory>
#include <type_traits>
#include <utility>

// Every state a bloc delivers to its listeners, in order, as a screen would see them.
template<typename B>
class StateRecorder
{
public:
    using State = std::decay_t<decltype(std::declval<B &>().state())>;

    explicit StateRecorder(B &bloc)
        : m_states(std::make_shared<QList<State>>())
    {
        m_connection = QObject::connect(&bloc, &BlocBase::stateChanged, &bloc,
                                        [states = m_states, &bloc] { states->append(bloc.state()); });
    }

    ~StateRecorder() { QObject::disconnect(m_connection); }

    const QList<State> &states() const { return *m_states; }
    qsizetype count() const { return m_states->size(); }
    const State &last() const { return m_states->constLast(); }
    void clear() { m_states->clear(); }

    // The state at `index`, which the test expects to be an S; anything else ends the test program
    // with the index and the kind found.
    template<typename S>
    const S &at(qsizetype index) const
    {
        const S *state = index < m_states->size() ? std::get_if<S>(&m_states->at(index)) : nullptr;
        if (!state)
            qFatal("state %lld is not the expected kind (it is alternative %lld of the state type)",
                   static_cast<long long>(index),
                   index < m_states->size() ? static_cast<long long>(m_states->at(index).index()) : -1LL);
        return *state;
    }

    template<typename S>
    bool holds(qsizetype index) const
    {
        return index < m_states->size() && std::holds_alternative<S>(m_states->at(index));
    }

private:
    std::shared_ptr<QList<State>> m_states;
    QMetaObject::Connection m_connection;
};
