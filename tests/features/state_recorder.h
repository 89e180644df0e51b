/*
 * Appends a copy of bloc.state() each time the bloc emits stateChanged, so a test can check the
 * sequence afterwards; the state held before construction is not recorded.
 */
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
    // Needs at least one recorded state.
    const State &last() const { return m_states->constLast(); }
    void clear() { m_states->clear(); }

    template<typename S>
    const S &at(qsizetype index) const
    {
        // Throws std::bad_variant_access when the state is of another type.
        return std::get<S>(m_states->at(index));
    }

    template<typename S>
    bool holds(qsizetype index) const
    {
        // False past the end, so a test can ask about a state not delivered yet.
        return index < m_states->size() && std::holds_alternative<S>(m_states->at(index));
    }

private:
    std::shared_ptr<QList<State>> m_states;
    QMetaObject::Connection m_connection;
};
