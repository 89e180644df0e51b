#pragma once

#include <QObject>

// The signal side of every bloc; the typed part lives in Bloc<Event, State>.
class BlocBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Back to the state the bloc was made with, forgetting whatever else it keeps; answers to requests
    // made before are dropped. The signed-out user's data must not reach the next one.
    virtual void reset() = 0;

signals:
    // A new state, different from the previous one, is current.
    void stateChanged();
};
