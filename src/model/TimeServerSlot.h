#pragma once
// Where a sequence keeps its time server. The user-interface thread replaces the server when a
// tempo edit publishes a new copy of the maps; the engine's threads read whichever is in force.
// A thread that works with the server over a stretch of time (the play thread for one rendered
// buffer, the input thread for one echo) holds a counted reference, so a server replaced
// meanwhile lives until that thread lets it go, and the whole stretch sees one tempo map.
// Thread: the pointer is read from any thread; publishing and holding are serialised by a lock
// held only for the store or the reference count, so a reference is never taken to a server
// whose last reference was dropped. Ownership: the slot stands for the one reference its
// sequence holds; taking and dropping it stays the sequence's.
#include <atomic>
#include <mutex>

#include "foundation/WComPtr.h"

struct ITimeServer;

class CTimeServerSlot
{
public:
    CTimeServerSlot() = default;
    CTimeServerSlot(const CTimeServerSlot&) = delete;
    CTimeServerSlot& operator=(const CTimeServerSlot&) = delete;

    ITimeServer* Get() const { return m_pServer.load(std::memory_order_acquire); }
    operator ITimeServer*() const { return Get(); }
    ITimeServer* operator->() const { return Get(); }
    // Publishes pServer; readers see it complete (its maps were finished before).
    CTimeServerSlot& operator=(ITimeServer* pServer);
    // A reference to the server in force; empty when there is none.
    CWComPtr<ITimeServer> Hold() const;

private:
    std::atomic<ITimeServer*> m_pServer{nullptr};
    mutable std::mutex m_lock;   // guards a store against a reference being taken
};
