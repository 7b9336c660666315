/*
 * Decides whether translucent windows can be shown. Only on the xcb platform is the X server
 * asked, by checking whether the compositing-manager selection of screen 0 has an owner; every
 * other platform answers true.
 */
#include "platform/DesktopCapabilities.h"

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace {
// An X11 desktop composites when some client owns the _NET_WM_CM_S<screen> selection.
bool x11CompositingManagerRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X11 native interface or connection the answer is false, so translucency is not
    // used.
    if (!connection)
        return false;
    // Only the selection of screen 0 is checked.
    const std::string atomName = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(atomName.size()), atomName.c_str()),
        nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    // xcb replies are allocated with malloc, so free releases them; free of a null reply does
    // nothing.
    std::free(owner);
    std::free(atom);
    return owned;
}
} // namespace

bool DesktopCapabilities::translucentWindows()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11CompositingManagerRunning();
    // Wayland always composites; offscreen and other platforms draw into memory.
    return true;
}
