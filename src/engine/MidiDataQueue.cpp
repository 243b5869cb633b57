/*
 * Keeps short MIDI messages in one malloc'd array sorted by time. Add checks the message, finds
 * its place through UpperBound and LowerBound, lets SetCount make room and then shifts the later
 * items up. GetAt and GetCount only read.
 */
#include "engine/MidiDataQueue.h"

#include <cstdlib>
#include <cstring>

#include "model/ShortMsg.h"

namespace {

constexpr int kGrowStep = 128;
// The largest count to which SetCount can add kGrowStep without overflowing an int: the sum is
// 0x7FFFFFFF.
constexpr int kMaxCount = 0x7FFFFF7F;
// Below this many candidates the bisection hands over to a linear scan.
constexpr int kLinearScan = 8;

}   // namespace

bool IsValidMidiData(DWORD dwMsg)
{
    return (ShortMsgStatus(dwMsg) & 0x80) && ShortMsgData1(dwMsg) < 0x80 && ShortMsgData2(dwMsg) < 0x80;
}

CMidiDataQueue::~CMidiDataQueue()
{
    std::free(m_pItems);
}

HRESULT CMidiDataQueue::Add(MidiDataItem* pItem)
{
    if (!pItem)
        return E_POINTER;
    if (!IsValidMidiData(pItem->dwMsg))
        return E_INVALIDARG;
    // Copied before SetCount, whose realloc may move the array, so pItem may even point into it.
    const MidiDataItem item = *pItem;
    const int nIndex = UpperBound(item.lTime);
    const int nOld = m_nCount;
    if (!SetCount(nOld + 1))
        return E_OUTOFMEMORY;
    std::memmove(m_pItems + nIndex + 1, m_pItems + nIndex, sizeof(MidiDataItem) * (nOld - nIndex));
    m_pItems[nIndex] = item;
    return S_OK;
}

HRESULT CMidiDataQueue::GetCount(int* pnCount)
{
    if (!pnCount)
        return E_POINTER;
    *pnCount = m_nCount;
    return S_OK;
}

HRESULT CMidiDataQueue::GetAt(int nIndex, MidiDataItem* pItem)
{
    if (!pItem)
        return E_POINTER;
    if (nIndex < 0 || nIndex >= m_nCount)
        return E_INVALIDARG;
    *pItem = m_pItems[nIndex];
    return S_OK;
}

int CMidiDataQueue::UpperBound(LONG lTime) const
{
    // The common case: items arrive in time order and go to the end.
    if (m_nCount == 0 || m_pItems[m_nCount - 1].lTime == lTime)
        return m_nCount;
    int i = LowerBound(lTime);
    while (i < m_nCount && m_pItems[i].lTime == lTime)
        ++i;
    return i;
}

int CMidiDataQueue::LowerBound(LONG lTime) const
{
    if (m_nCount == 0 || m_pItems[0].lTime >= lTime)
        return 0;
    if (m_pItems[m_nCount - 1].lTime < lTime)
        return m_nCount;
    // Item lo is below lTime, item hi is not.
    int lo = 0;
    int hi = m_nCount - 1;
    while (hi - lo > kLinearScan) {
        const int mid = lo + (hi - lo) / 2;
        if (m_pItems[mid].lTime < lTime)
            lo = mid;
        else
            hi = mid;
    }
    // Needs no bound check, because item hi is not below lTime and stops the scan.
    while (m_pItems[lo].lTime < lTime)
        ++lo;
    return lo;
}

bool CMidiDataQueue::SetCount(int nCount)
{
    if (nCount < 0 || nCount > kMaxCount)
        return false;
    // Rounds to the next whole step above the count: 127 gives 128, and 128 gives 256.
    const int nNeeded = (nCount + kGrowStep) / kGrowStep * kGrowStep;
    if (m_nCapacity < nNeeded) {
        void* pGrown = std::realloc(m_pItems, sizeof(MidiDataItem) * static_cast<size_t>(nNeeded));
        // A failed realloc leaves the old block valid, so the queue is still intact.
        if (!pGrown)
            return false;
        m_pItems = static_cast<MidiDataItem*>(pGrown);
        m_nCapacity = nNeeded;
    }
    m_nCount = nCount;
    return true;
}
