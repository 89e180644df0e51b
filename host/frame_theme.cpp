/*
 * Asks the desktop for its color scheme and writes the answer on the window as an X11 property.
 * apply() does not wait for the answer: the write happens in the callback, and only when a scheme
 * came back.
 */
#include "frame_theme.h"

#include "system_color_scheme.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed request gives no reply; XCB_ATOM_NONE tells the caller to skip the write.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

void setVariant(QWidget *window, xcb_connection_t *connection, SystemColorScheme::Scheme scheme)
{
    const xcb_atom_t variant = internAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = internAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    const char *value = scheme == SystemColorScheme::Scheme::Dark ? "dark" : "light";
    // winId() creates the native window if there is none yet, so the hint can be set while the
    // window is still hidden.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), variant,
                        utf8, 8, std::strlen(value), value);
    // xcb queues requests, so without the flush the change could wait in the buffer.
    xcb_flush(connection);
}

} // namespace

void FrameTheme::apply(QWidget *window)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // Asked with the window as context: an answer that comes after the window is gone goes nowhere.
    SystemColorScheme::read(window, [window, connection](std::optional<SystemColorScheme::Scheme> scheme) {
        if (scheme)
            setVariant(window, connection, *scheme);
    });
}
