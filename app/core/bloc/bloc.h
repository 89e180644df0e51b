#pragma once

#include "core/bloc/bloc_base.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>

#include <utility>

// Events in, states out. A screen calls add(event) and listens to stateChanged(); the bloc turns
// each event into states with a coroutine handler. Handlers of one bloc run independently: a second
// event does not wait for the first one's handler. A state equal to the current one is not delivered.
// A list that is asked for again (after a change the user made, or by another screen) takes the answer of
// its newest request only, where an older one may have been read before that change: askNewest() when a
// request is made, isNewest() when its answer comes, supersedeAskedLists() when a change succeeded.
//
// States are value types with operator== (usually a std::variant of small structs).
// A handler guards every continuation, since the bloc may be gone or reset when an awaited call returns.
// Most handlers are one request() (not a coroutine themselves, so no braces end up inside a co_await):
//
//     QCoro::Task<> AccountBloc::handle(AccountGetListEvent event)
//     {
//         const auto repository = m_repository;
//         return request<AccountFailure>(
//             AccountLoading{}, [repository, event] { return repository->getAccountList(event.status); },
//             [](const QList<Account> &accounts) { return AccountListSuccess{accounts}; });
//     }
template<typename Event, typename State>
class Bloc : public BlocBase
{
public:
    explicit Bloc(State initial, QObject *parent = nullptr)
        : BlocBase(parent), m_initial(initial), m_state(std::move(initial))
    {
    }

    const State &state() const { return m_state; }

    void add(Event event)
    {
        // Fire and forget: QCoro keeps the frame alive until the handler finishes.
        onEvent(std::move(event));
    }

    void reset() override
    {
        ++m_generation;
        emitState(m_initial);
    }

protected:
    // True while the bloc lives and has not been reset since the guard was taken.
    class Guard
    {
    public:
        explicit Guard(Bloc *bloc) : m_bloc(bloc), m_generation(bloc->m_generation) {}
        explicit operator bool() const { return m_bloc && m_bloc->m_generation == m_generation; }

    private:
        QPointer<Bloc> m_bloc;
        quint64 m_generation;
    };

    Guard requestGuard() { return Guard(this); }

    // Emits `loading`, awaits the Result of `call()` and emits `onValue(value)` or `FailureState{failure}`,
    // unless the bloc was reset (a sign-out) or is gone by then: that answer is dropped. `call` and
    // `onValue` are kept until the answer, so they capture by value (the repository above all, which must
    // outlive its call even when the bloc goes first).
    template <typename FailureState, typename Call, typename OnValue>
    QCoro::Task<> request(State loading, Call call, OnValue onValue)
    {
        const Guard guard = requestGuard();
        requestStarted();
        emitState(std::move(loading));
        const auto result = co_await call();
        if (!guard)
            co_return;
        if (result)
            emitState(onValue(*result));
        else
            emitState(FailureState{result.error()});
        requestEnded();
    }

    // The ticket of a new request of `list`, which is the newest from now on.
    quint64 askNewest(const QString &list)
    {
        m_newestRequests.insert(list, ++m_requestsMade);
        return m_requestsMade;
    }
    bool isNewest(const QString &list, quint64 ticket) const { return m_newestRequests.value(list) == ticket; }
    // After a change that succeeded: any list asked before it, whatever its key, may have been read without it.
    void supersedeAskedLists()
    {
        for (quint64 &ticket : m_newestRequests)
            ticket = ++m_requestsMade;
    }

    // Around each request(): after the request is taken up, and after its answer's state was emitted.
    virtual void requestStarted() {}
    virtual void requestEnded() {}

    virtual QCoro::Task<> onEvent(Event event) = 0;

    void emitState(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        emit stateChanged();
    }

private:
    State m_initial;
    State m_state;
    quint64 m_generation = 0;
    QHash<QString, quint64> m_newestRequests;
    quint64 m_requestsMade = 0;
};
