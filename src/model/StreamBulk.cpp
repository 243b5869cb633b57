// Bulk appending: a file reader fills a stream of its own in file order, which is time order
// almost always, so the appends skip the per-event insertion work and order is restored once.
#include <algorithm>
#include <cassert>

#include "model/EventBuffer.h"
#include "model/ISeqAudBridge.h"
#include "model/Stream.h"

BOOL CStream::ReserveEvents(int nMore)
{
    const int nCount = m_pImp->GetCount();
    if (nMore < 0 || nMore > kMaxEventCount - nCount)
        return FALSE;
    // The hold keeps the room when the count moves on; without it each append would shrink
    // the storage back to the capacity rule.
    if (!m_pImp->IsHeld())
        m_pImp->SetHold(TRUE);
    // Capacities are whole blocks with room for one more event past the count.
    if (nMore < m_pImp->GetCapacity() - nCount)
        return TRUE;
    const int nWanted = std::max(nCount + nMore, std::min(nCount, kMaxEventCount / 2) * 2);
    // Growing the count leaves the new slots untouched; the hold keeps them when it drops back.
    if (!m_pImp->SetCount(nWanted))
        return FALSE;
    m_pImp->SetCount(nCount);
    return TRUE;
}

BOOL CStream::AppendEvents(CEvent* pEvents, int nCount)
{
    if (nCount <= 0)
        return nCount == 0;
    assert(m_pImp->GetCount() == 0 || pEvents + nCount <= m_pImp->GetAt(0) ||
           pEvents >= m_pImp->GetAt(0) + m_pImp->GetCapacity());
    // A buffer that only this stream shares has no foreign sharers: no search on each append.
    if (m_pImp->GetSharerCount() > 1 && !DetachForeignSharers())
        return FALSE;
    const bool bRoom = m_pImp->IsHeld() && nCount < m_pImp->GetCapacity() - m_pImp->GetCount();
    if (!bRoom && !ReserveEvents(nCount))
        return FALSE;
    m_nKindMix = 2;
    return m_pImp->AppendRange(pEvents, nCount, GetTimeBase());
}

BOOL CStream::EndBulkAppend()
{
    // The hold goes first: a held buffer cannot be copied for foreign sharers.
    m_pImp->SetHold(FALSE);
    // One look at each time; the sort is left alone when nothing is out of order.
    const int nCount = m_pImp->GetCount();
    LONGLONG nPrevious = nCount > 0 ? m_pImp->GetAt(0)->GetTimeUTicksFrom(0) : 0;
    for (int i = 1; i < nCount; ++i) {
        const LONGLONG nTime = m_pImp->GetAt(i)->GetTimeUTicksFrom(0);
        if (nTime < nPrevious)
            return DetachForeignSharers() && m_pImp->Sort();
        nPrevious = nTime;
    }
    return FALSE;
}
