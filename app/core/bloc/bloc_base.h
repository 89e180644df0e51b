#pragma once

#include <QObject>

// The signal side of every bloc; the typed part lives in Bloc<Event, State>.
class BlocBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A new state, different from the previous one, is current.
    void stateChanged();
};
