#pragma once

#include <functional>

class QObject;

// The OpenGL context that every later one shares with, which the engine draws its pages in. An application
// that links the engine gets it at start (Qt asks for it before the application object exists); loaded later,
// the plugin makes it itself before the engine's first use. Making it loads the system's OpenGL driver, tens
// of milliseconds or more: where OpenGL allows it, that happens on a thread of its own, so the window's
// thread is free meanwhile. Where OpenGL cannot be had, the engine draws without it.
class SharedOpenGlContext
{
public:
    // Runs `next` on the window's thread, in a turn of its own, once the context has been made (or could not
    // be); never when `receiver` has gone first.
    static void whenMade(QObject *receiver, std::function<void()> next);
};
