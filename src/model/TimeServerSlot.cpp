/*
 * Serialises publishing a server and taking a counted reference to it, so that the two steps
 * cannot interleave.
 */
#include "model/TimeServerSlot.h"

#include "model/TimeServer.h"

CTimeServerSlot& CTimeServerSlot::operator=(ITimeServer* pServer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pServer.store(pServer, std::memory_order_release);
    return *this;
}

CWComPtr<ITimeServer> CTimeServerSlot::Hold() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return CWComPtr<ITimeServer>(Get());
}
