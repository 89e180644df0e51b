// A source of core, which does not include core/bloc/bloc.h.
#include <QObject>
