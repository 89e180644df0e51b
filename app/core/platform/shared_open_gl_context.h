#pragma once

#include <QCoro/QCoroTask>

// The OpenGL context that every later one shares with, which the web engine draws its pages in. A program
// that links the engine gets it from Qt at start (Qt makes it when its application object is made, if asked
// to before that); this one makes it only before it loads the web view's plugin, since making it loads the
// system's OpenGL driver (tens of milliseconds, hundreds under a loaded X display, and tens of MB), which a
// start that opens no page must not pay. Made before the plugin, it is there when the engine first looks for
// it as its library is loaded. Where OpenGL allows it, it is made on a thread of its own, so that the
// window's thread is free meanwhile. Where OpenGL cannot be had, the engine draws without it.
class SharedOpenGlContext
{
public:
    // Completes on the window's thread once the context has been made (or could not be).
    static QCoro::Task<> made();
};
