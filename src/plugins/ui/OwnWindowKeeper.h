#pragma once
// Keeps the top-level windows a plug-in's interface opens of its own (the show interface, the
// external-UI extension) in front of the program's window that shows it, and so minimised and
// stacked with it: each managed window that appears on the X server while the keeper lives,
// made by this process but not by the program's own toolkit connection, is made transient for
// that window. Only X11 has such windows to keep; elsewhere the keeper does nothing.
// Thread: user-interface thread.
#include <cstdint>
#include <set>
#include <vector>

struct xcb_connection_t;

class COwnWindowKeeper
{
public:
    // Watches for windows that appear from now on; owner is the program's top-level X window.
    explicit COwnWindowKeeper(uintptr_t owner);
    COwnWindowKeeper(const COwnWindowKeeper&) = delete;
    COwnWindowKeeper& operator=(const COwnWindowKeeper&) = delete;

    // Makes the windows that appeared since the last look transient for the owner.
    void Look();
    // The windows kept so far.
    const std::vector<uint32_t>& GetKept() const { return m_kept; }

private:
    // The window manager's client windows, else (without one) the root's children.
    std::vector<uint32_t> ClientWindows() const;
    // Whether window was made by this process (it names no other) and not by our toolkit.
    bool IsPlugInsWindow(uint32_t window) const;

    xcb_connection_t* m_pConnection = nullptr;
    uint32_t m_owner = 0;
    uint32_t m_root = 0;
    uint32_t m_clientList = 0;   // the atoms _NET_CLIENT_LIST and _NET_WM_PID
    uint32_t m_pidAtom = 0;
    std::set<uint32_t> m_seen;
    std::vector<uint32_t> m_kept;
};
