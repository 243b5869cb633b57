/*
 * Gives microseconds counted from construction, read from the steady clock or, when stepped, from
 * a value that moves only through Set.
 */
#include "platform/seqdriver/SeqClock.h"

#include <chrono>

namespace
{
LONGLONG SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}

CSeqClock::CSeqClock(bool bStepped)
    : m_bStepped(bStepped), m_llSteadyOrigin(SteadyMicroseconds())
{
}

LONGLONG CSeqClock::Now() const
{
    if (m_bStepped)
        return m_llStepped.load(std::memory_order_acquire);
    return SteadyMicroseconds() - m_llSteadyOrigin;
}

void CSeqClock::Set(LONGLONG llMicroseconds)
{
    // The relaxed load is enough because one thread alone calls Set; the release store pairs with
    // the acquire in Now.
    if (llMicroseconds > m_llStepped.load(std::memory_order_relaxed))
        m_llStepped.store(llMicroseconds, std::memory_order_release);
}

LONGLONG CSeqClock::ToSteadyMicroseconds(LONGLONG llMicroseconds) const
{
    return llMicroseconds + m_llSteadyOrigin;
}
