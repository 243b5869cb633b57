/*
 * Finds new top-level X windows by comparing the current window list with a set of those already
 * seen. The constructor fills that set with what is open at the time, and each call of Look
 * handles only ids not yet in it. Windows that pass the ownership test are tied to the owner and
 * raised. A zero m_owner marks a keeper that has nothing to do.
 */
#include "plugins/ui/OwnWindowKeeper.h"

#include <QGuiApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

uint32_t InternAtom(xcb_connection_t* pConnection, const char* pszName)
{
    xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, static_cast<uint16_t>(std::strlen(pszName)), pszName), nullptr);
    // A failed request gives no reply and so no atom. The reply is allocated by xcb and must be
    // freed here; free accepts null.
    const uint32_t atom = pReply ? pReply->atom : static_cast<uint32_t>(XCB_ATOM_NONE);
    std::free(pReply);
    return atom;
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<uint32_t> PropertyValues(xcb_connection_t* pConnection, uint32_t window, uint32_t property, uint32_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* pReply =
        xcb_get_property_reply(pConnection, xcb_get_property(pConnection, 0, window, property, type, 0, 4096), nullptr);
    if (pReply && pReply->format == 32) {
        const auto* pValues = static_cast<const uint32_t*>(xcb_get_property_value(pReply));
        // The length is in bytes, so 12 bytes hold 3 values. The format test above keeps 8-bit or
        // 16-bit data from being read as 32-bit numbers.
        values.assign(pValues, pValues + xcb_get_property_value_length(pReply) / 4);
    }
    std::free(pReply);
    return values;
}

} // namespace

COwnWindowKeeper::COwnWindowKeeper(uintptr_t owner)
{
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    m_pConnection = pX11 ? pX11->connection() : nullptr;
    if (!m_pConnection || !owner)
        return;
    // Set only after the checks above, since Look relies on a non-zero owner to mean that the
    // connection is there too.
    m_owner = static_cast<uint32_t>(owner);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data->root;
    m_clientList = InternAtom(m_pConnection, "_NET_CLIENT_LIST");
    m_pidAtom = InternAtom(m_pConnection, "_NET_WM_PID");
    // ClientWindows needs the root and the list atom, so this comes after both. Windows already
    // open count as seen and are left alone.
    for (uint32_t window : ClientWindows())
        m_seen.insert(window);
}

std::vector<uint32_t> COwnWindowKeeper::ClientWindows() const
{
    std::vector<uint32_t> windows = PropertyValues(m_pConnection, m_root, m_clientList, XCB_ATOM_WINDOW);
    if (!windows.empty())
        return windows;
    xcb_query_tree_reply_t* pTree = xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, m_root), nullptr);
    if (pTree) {
        const xcb_window_t* pChildren = xcb_query_tree_children(pTree);
        windows.assign(pChildren, pChildren + xcb_query_tree_children_length(pTree));
    }
    std::free(pTree);
    return windows;
}

bool COwnWindowKeeper::IsPlugInsWindow(uint32_t window) const
{
    // Our toolkit's windows carry its connection's resource ids; an in-process plug-in opens
    // its own connection.
    const xcb_setup_t* pSetup = xcb_get_setup(m_pConnection);
    // The bits outside the mask identify the connection that made the id. With base 0x04A00000 and
    // mask 0x001FFFFF, window 0x04A00007 is the toolkit's and 0x05200003 is not.
    if ((window & ~pSetup->resource_id_mask) == pSetup->resource_id_base)
        return false;
    const std::vector<uint32_t> pid = PropertyValues(m_pConnection, window, m_pidAtom, XCB_ATOM_CARDINAL);
    return pid.empty() || pid[0] == static_cast<uint32_t>(getpid());
}

void COwnWindowKeeper::Look()
{
    if (!m_owner)
        return;
    for (uint32_t window : ClientWindows()) {
        // The insert comes first, so a window is judged once: one that is rejected here is not
        // looked at again, even if its properties change later.
        if (!m_seen.insert(window).second || window == m_owner || !IsPlugInsWindow(window))
            continue;
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                            32, 1, &m_owner);
        // The window manager keeps a transient above its owner from its next restack on; the
        // owner may have been raised since the window appeared.
        const uint32_t stackMode = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_pConnection, window, XCB_CONFIG_WINDOW_STACK_MODE, &stackMode);
        m_kept.push_back(window);
    }
    // The requests above wait for no reply, so without a flush they could stay in xcb's buffer.
    xcb_flush(m_pConnection);
}
