#pragma once
// The time-ordered array of events behind a stream, shared by the streams of linked clips: an
// edit made through any of them is seen by all, and the clip name, colour and loop units live
// here so that linked clips show the same ones. The buffer keeps the set of streams that share
// it (its sharers), keeps the audio bridge of each sharer's sequence told about its audio
// events, and fans every change out to all sharers, which pass it on to their observers. Undo
// and clipboard copies share it with the song's streams until one of them is edited.
//
// CStream names it CStream::Imp (CStreamImpT<CStream>). The buffer is built before the stream
// it serves, so it reaches its sharers through what TStream offers:
//     void NotifyInserted(int nIndex, int nCount);   void NotifyRemoved(int nIndex, int nCount);
//     void NotifyMoved(int nFrom, int nTo);          void MarkChanged();
//     void OnEventReplaced(int nIndex);
//     void MarkTrackEventCountStale();               // the event-count cache of its track
//     Bridge* GetSeqAudBridge();                     // its sequence's audio bridge, or null
// where Bridge offers what ISeqAudBridge declares (AddAudioEvent, RemoveAudioEvent,
// RemoveStreamAudioEvents and RebuildAudioTracks, each taking TStream*).
//
// Storage: capacity slots in one block that grows and shrinks in steps of 256 events. Slots
// below the count hold live events in non-decreasing time order; the others are raw memory,
// never read and owning nothing: reserved room is not touched until an event is written
// there (a large load would otherwise fault in every page twice). Events move as raw records
// (a payload moves with its record); only CEvent::Assign copies payloads.
//
// Thread: user-interface thread. Every operation that changes events or storage (SetAt,
// InsertAt, Append, RemoveRange, RemoveAll, SwapEvents, Sort, OffsetFrom, SetCount, SetHold and
// RemoveSharer of the last sharer) needs the edit guard that pauses playback: the engine's
// threads read the playing song's events without locks.
// Ownership: the buffer owns its events; it deletes itself when its last sharer leaves.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/Set.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// The capacity for nCount events: a whole number of 256-event blocks with room for one more
// event (0 -> 256, 255 -> 256, 256 -> 512).
int EventCapacityFor(int nCount);
constexpr int kMaxEventCount = 0x7FFFFEFF;

// The allocation of event storage: large blocks (platform/base/LargeBlocks.h), so that a large
// song's events take few page faults, with realloc semantics (null keeps the old block).
// Tests replace it to make allocations fail; null restores the system's.
using EventStorageRealloc = void* (*)(void* pBlock, std::size_t nOldBytes, std::size_t nNewBytes);
void SetEventStorageRealloc(EventStorageRealloc pfnRealloc);
void* ReallocEventStorage(void* pBlock, std::size_t nOldBytes, std::size_t nNewBytes);
void FreeEventStorage(void* pBlock, std::size_t nBytes);

template <class TStream>
class CStreamImpT : public CSet<TStream*>
{
public:
    // A buffer with room for nExpected events and pStream as its only sharer; null, nothing
    // kept, when memory fails.
    static CStreamImpT* Create(TStream* pStream, int nExpected);

    // A copy for pNewStream (its only sharer) with the same capacity, name, colour, loop units
    // and events, each copied through SetAt so that audio events are registered for it. Returns
    // 0, *ppOut untouched, while the hold flag is set; 0 with *ppOut null when memory fails. The
    // buffer itself never changes.
    BOOL Duplicate(TStream* pNewStream, CStreamImpT** ppOut);

    // 0 when the set insertion fails. Registers the audio events for pStream's sequence.
    BOOL AddSharer(TStream* pStream);
    // Returns 0 when pStream was the only sharer: its events are removed with notification and
    // the buffer is deleted. Otherwise pStream leaves (its sequence forgets the audio events)
    // and 1 is returned, also when it was not a sharer.
    BOOL RemoveSharer(TStream* pStream);
    // pA leaves this buffer for pOther, pB leaves pOther for this one; the audio registrations
    // are the caller's.
    void ExchangeSharers(TStream* pA, CStreamImpT* pOther, TStream* pB);
    // The sharers in the set's order (GetCount and GetAt of the buffer count events).
    int GetSharerCount() const { return CSet<TStream*>::GetCount(); }
    TStream* GetSharer(int i) const { return CSet<TStream*>::GetAt(i); }

    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    // Unchecked: 0 <= nIndex < count.
    CEvent* GetAt(int nIndex) const { return m_pEvents + nIndex; }

    void SetAt(int nIndex, const CEvent& event);
    void BeforeReplace(int nIndex);
    void AfterReplace(int nIndex);
    // n copies of event at nIndex (0 <= nIndex <= count); 0, nothing changed, when memory fails.
    // event may be one of this buffer's own.
    BOOL InsertAt(int nIndex, const CEvent& event, int n);
    // For non-audio events only: no audio bookkeeping.
    BOOL Append(const CEvent& event);
    // With bQuiet the sharers are not told.
    void RemoveRange(int nIndex, int n, BOOL bQuiet);
    void RemoveAll();

    // Searches by time; nTime in uticks from the stream start, origin the stream start (a shape
    // event's node time in seconds is read from there).
    int LowerBound(const CXTime& origin, LONGLONG nTime) const;
    int UpperBound(const CXTime& origin, LONGLONG nTime) const;
    int LowerBoundTicks(const CXTime& origin, int nTicks) const;

    void SwapEvents(int i, int j);
    // Restores time order. Stable: events at equal times keep their order (a bank select stays
    // before its program change). Each exchange of two records is reported as a move from the
    // lower index to the higher. Returns 1 when any event moved.
    BOOL Sort();
    // Shifts the events from time nFrom on by nAmount uticks (seconds-form times by the seconds
    // that span from origin).
    void OffsetFrom(const CXTime& origin, LONGLONG nFrom, LONGLONG nAmount);

    BOOL IsHeld() const { return m_bHold; }
    // While set the storage does not shrink and the buffer is not duplicated (bulk loading);
    // clearing it shrinks the storage to the capacity rule.
    void SetHold(BOOL bHold);
    // Events past a smaller count must have been destroyed; slots gained by a larger count are
    // raw memory that the caller initialises. 0, nothing changed, for a count outside
    // 0..kMaxEventCount or when growing fails. A shrink that cannot reallocate keeps the
    // larger block.
    BOOL SetCount(int n);

    const CString& GetName() const { return m_strName; }
    void SetName(const CString& strName) { m_strName = strName; }
    // -1: the default colour.
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    int GetLoopUnits() const { return m_nLoopUnits; }
    void SetLoopUnits(int nUnits) { m_nLoopUnits = nUnits; }
    int GetAudioCount() const { return m_nAudioCount; }
    void SetAudioCount(int nCount) { m_nAudioCount = nCount; }

    // Bulk appending (CStream::AppendEvents): moves n records to the end, each bound to
    // pTimeBase (SetShapeTimeBase), then one insertion notification. The records of pEvents are
    // left empty (kind none, owning nothing); they must not lie in this buffer. 0, nothing
    // changed, when memory fails. Needs the edit guard, as Append does.
    BOOL AppendRange(CEvent* pEvents, int n, ITimeConvert* pTimeBase);

private:
    CStreamImpT() = default;
    ~CStreamImpT() override;
    CStreamImpT(const CStreamImpT&) = delete;
    CStreamImpT& operator=(const CStreamImpT&) = delete;

    TStream* SharerAt(int i) const { return CSet<TStream*>::GetAt(i); }
    void RegisterAudio(CEvent* pEvent);
    void UnregisterAudio(CEvent* pEvent);
    // The index of pEvent when it lies in this buffer's storage, else -1.
    int IndexOf(const CEvent* pEvent) const;
    void ClearSlots(int nIndex, int n) { ZeroFillEvents(m_pEvents + nIndex, n); }
    void ExchangeRecords(int i, int j);
    // Brings the events into the order given by the old indices in order, one exchange at a
    // time.
    BOOL ApplyOrder(const std::vector<int>& order);
    BOOL InsertionSort();

    int m_nCount = 0;
    int m_nCapacity = 0;
    BOOL m_bHold = FALSE;
    CEvent* m_pEvents = nullptr;
    int m_nAudioCount = 0;
    CString m_strName;
    COLORREF m_color = static_cast<COLORREF>(-1);
    int m_nLoopUnits = 1;
};

template <class TStream>
CStreamImpT<TStream>* CStreamImpT<TStream>::Create(TStream* pStream, int nExpected)
{
    CStreamImpT* pImp = new (std::nothrow) CStreamImpT;
    if (!pImp)
        return nullptr;
    const int nCapacity = EventCapacityFor(nExpected < 0 ? 0 : nExpected);
    const std::size_t nBytes = sizeof(CEvent) * static_cast<std::size_t>(nCapacity);
    pImp->m_pEvents = static_cast<CEvent*>(ReallocEventStorage(nullptr, 0, nBytes));
    // The block is released by its size, also when the stream is refused below.
    if (pImp->m_pEvents)
        pImp->m_nCapacity = nCapacity;
    if (!pImp->m_pEvents || !pImp->Add(pStream)) {
        delete pImp;
        return nullptr;
    }
    return pImp;
}

template <class TStream>
CStreamImpT<TStream>::~CStreamImpT()
{
    for (int i = 0; i < m_nCount; ++i)
        m_pEvents[i].~CEvent();
    FreeEventStorage(m_pEvents, sizeof(CEvent) * static_cast<std::size_t>(m_nCapacity));
}

template <class TStream>
BOOL CStreamImpT<TStream>::Duplicate(TStream* pNewStream, CStreamImpT** ppOut)
{
    if (m_bHold)
        return FALSE;
    *ppOut = nullptr;
    CStreamImpT* pCopy = Create(pNewStream, m_nCapacity - 1);
    if (!pCopy)
        return FALSE;
    pCopy->m_strName = m_strName;
    pCopy->m_color = m_color;
    pCopy->m_nLoopUnits = m_nLoopUnits;
    pCopy->m_bHold = m_bHold;
    pCopy->ClearSlots(0, m_nCount);
    pCopy->m_nCount = m_nCount;
    for (int i = 0; i < m_nCount; ++i)
        pCopy->SetAt(i, m_pEvents[i]);
    *ppOut = pCopy;
    return TRUE;
}

template <class TStream>
BOOL CStreamImpT<TStream>::AddSharer(TStream* pStream)
{
    if (!this->Add(pStream))
        return FALSE;
    if (m_nAudioCount > 0) {
        if (auto* pBridge = pStream->GetSeqAudBridge()) {
            for (int i = 0; i < m_nCount; ++i) {
                if (m_pEvents[i].GetKind() == CEvent::Audio)
                    pBridge->AddAudioEvent(pStream, m_pEvents + i);
            }
        }
    }
    return TRUE;
}

template <class TStream>
BOOL CStreamImpT<TStream>::RemoveSharer(TStream* pStream)
{
    if (GetSharerCount() == 1 && SharerAt(0) == pStream) {
        RemoveAll();
        this->Remove(pStream);
        delete this;
        return FALSE;
    }
    if (!this->Remove(pStream))
        return TRUE;
    if (m_nAudioCount > 0) {
        if (auto* pBridge = pStream->GetSeqAudBridge()) {
            for (int i = 0; i < m_nCount; ++i) {
                if (m_pEvents[i].GetKind() == CEvent::Audio)
                    pBridge->RemoveAudioEvent(pStream, m_pEvents + i);
            }
        }
    }
    return TRUE;
}

template <class TStream>
void CStreamImpT<TStream>::ExchangeSharers(TStream* pA, CStreamImpT* pOther, TStream* pB)
{
    if (pOther == this)
        return;
    this->Remove(pA);
    this->Add(pB);
    pOther->Remove(pB);
    pOther->Add(pA);
}

template <class TStream>
void CStreamImpT<TStream>::RegisterAudio(CEvent* pEvent)
{
    ++m_nAudioCount;
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        if (auto* pBridge = pSharer->GetSeqAudBridge())
            pBridge->AddAudioEvent(pSharer, pEvent);
    }
}

template <class TStream>
void CStreamImpT<TStream>::UnregisterAudio(CEvent* pEvent)
{
    --m_nAudioCount;
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        if (auto* pBridge = pSharer->GetSeqAudBridge())
            pBridge->RemoveAudioEvent(pSharer, pEvent);
    }
}

template <class TStream>
void CStreamImpT<TStream>::SetAt(int nIndex, const CEvent& event)
{
    BeforeReplace(nIndex);
    m_pEvents[nIndex].Assign(event);
    AfterReplace(nIndex);
}

template <class TStream>
void CStreamImpT<TStream>::BeforeReplace(int nIndex)
{
    if (m_pEvents[nIndex].GetKind() == CEvent::Audio)
        UnregisterAudio(m_pEvents + nIndex);
}

template <class TStream>
void CStreamImpT<TStream>::AfterReplace(int nIndex)
{
    if (m_pEvents[nIndex].GetKind() == CEvent::Audio)
        RegisterAudio(m_pEvents + nIndex);
    for (int i = 0; i < GetSharerCount(); ++i)
        SharerAt(i)->OnEventReplaced(nIndex);
}

template <class TStream>
int CStreamImpT<TStream>::IndexOf(const CEvent* pEvent) const
{
    const auto nAddress = reinterpret_cast<std::uintptr_t>(pEvent);
    const auto nFirst = reinterpret_cast<std::uintptr_t>(m_pEvents);
    if (nAddress < nFirst || nAddress >= nFirst + sizeof(CEvent) * static_cast<std::size_t>(m_nCount))
        return -1;
    return static_cast<int>((nAddress - nFirst) / sizeof(CEvent));
}

template <class TStream>
BOOL CStreamImpT<TStream>::InsertAt(int nIndex, const CEvent& event, int n)
{
    if (n <= 0 || static_cast<LONGLONG>(m_nCount) + n > kMaxEventCount)
        return n == 0;
    // A source inside this buffer moves with the storage and the shift: follow it by index.
    int nSource = IndexOf(&event);
    const int nOldCount = m_nCount;
    if (!SetCount(nOldCount + n))
        return FALSE;
    if (nIndex != nOldCount) {
        std::memmove(static_cast<void*>(m_pEvents + nIndex + n), static_cast<void*>(m_pEvents + nIndex),
                     sizeof(CEvent) * static_cast<std::size_t>(nOldCount - nIndex));
    }
    if (nSource >= nIndex)
        nSource += n;
    for (int i = nIndex; i < nIndex + n; ++i) {
        ClearSlots(i, 1);
        m_pEvents[i].Assign(nSource >= 0 ? m_pEvents[nSource] : event);
        if (m_pEvents[i].GetKind() == CEvent::Audio)
            RegisterAudio(m_pEvents + i);
    }
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        pSharer->MarkTrackEventCountStale();
        pSharer->NotifyInserted(nIndex, n);
    }
    return TRUE;
}

template <class TStream>
BOOL CStreamImpT<TStream>::Append(const CEvent& event)
{
    const int nSource = IndexOf(&event);
    if (m_nCount >= kMaxEventCount || !SetCount(m_nCount + 1))
        return FALSE;
    const int nLast = m_nCount - 1;
    ClearSlots(nLast, 1);
    m_pEvents[nLast].Assign(nSource >= 0 ? m_pEvents[nSource] : event);
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        pSharer->MarkTrackEventCountStale();
        pSharer->NotifyInserted(nLast, 1);
    }
    return TRUE;
}

template <class TStream>
BOOL CStreamImpT<TStream>::AppendRange(CEvent* pEvents, int n, ITimeConvert* pTimeBase)
{
    if (n <= 0 || static_cast<LONGLONG>(m_nCount) + n > kMaxEventCount)
        return n == 0;
    const int nFirst = m_nCount;
    if (!SetCount(nFirst + n))
        return FALSE;
    // Slots past the old count own nothing, so the records can move in as they are.
    std::memcpy(static_cast<void*>(m_pEvents + nFirst), static_cast<const void*>(pEvents),
                sizeof(CEvent) * static_cast<std::size_t>(n));
    ZeroFillEvents(pEvents, n);
    for (int i = 0; i < n; ++i) {
        CEvent& slot = m_pEvents[nFirst + i];
        slot.SetShapeTimeBase(pTimeBase);
        if (slot.GetKind() == CEvent::Audio)
            RegisterAudio(&slot);
    }
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        pSharer->MarkTrackEventCountStale();
        pSharer->NotifyInserted(nFirst, n);
    }
    return TRUE;
}

template <class TStream>
void CStreamImpT<TStream>::RemoveRange(int nIndex, int n, BOOL bQuiet)
{
    if (n <= 0)
        return;
    const bool bWhole = nIndex == 0 && n == m_nCount;
    if (bWhole && m_nAudioCount > 0) {
        for (int i = 0; i < GetSharerCount(); ++i) {
            TStream* pSharer = SharerAt(i);
            if (auto* pBridge = pSharer->GetSeqAudBridge())
                pBridge->RemoveStreamAudioEvents(pSharer);
        }
    }
    for (int i = nIndex; i < nIndex + n; ++i) {
        CEvent& event = m_pEvents[i];
        if (event.GetKind() == CEvent::Audio) {
            if (bWhole)
                --m_nAudioCount;
            else
                UnregisterAudio(&event);
        }
        event.~CEvent();
    }
    const int nAfter = m_nCount - nIndex - n;
    if (nAfter > 0) {
        std::memmove(static_cast<void*>(m_pEvents + nIndex), static_cast<void*>(m_pEvents + nIndex + n),
                     sizeof(CEvent) * static_cast<std::size_t>(nAfter));
    }
    // The vacated tail still holds the bytes of moved records; past the count they are never
    // read, so nothing there owns a payload.
    SetCount(m_nCount - n);
    if (bQuiet)
        return;
    for (int i = 0; i < GetSharerCount(); ++i) {
        TStream* pSharer = SharerAt(i);
        pSharer->MarkTrackEventCountStale();
        pSharer->NotifyRemoved(nIndex, n);
    }
}

template <class TStream>
void CStreamImpT<TStream>::RemoveAll()
{
    if (m_nCount > 0)
        RemoveRange(0, m_nCount, FALSE);
}

template <class TStream>
int CStreamImpT<TStream>::LowerBound(const CXTime& origin, LONGLONG nTime) const
{
    const LONGLONG nOrigin = origin.GetTicks();
    return SortedLowerBound(m_nCount, [&](int i) { return m_pEvents[i].GetTimeUTicksFrom(nOrigin) < nTime; });
}

template <class TStream>
int CStreamImpT<TStream>::UpperBound(const CXTime& origin, LONGLONG nTime) const
{
    const LONGLONG nOrigin = origin.GetTicks();
    if (m_nCount > 0 && m_pEvents[m_nCount - 1].GetTimeUTicksFrom(nOrigin) == nTime)
        return m_nCount;
    int i = LowerBound(origin, nTime);
    while (i < m_nCount && m_pEvents[i].GetTimeUTicksFrom(nOrigin) == nTime)
        ++i;
    return i;
}

template <class TStream>
int CStreamImpT<TStream>::LowerBoundTicks(const CXTime& origin, int nTicks) const
{
    const LONGLONG nOrigin = origin.GetTicks();
    return SortedLowerBound(m_nCount, [&](int i) {
        return RoundUTicksToTicks(m_pEvents[i].GetTimeUTicksFrom(nOrigin)) < nTicks;
    });
}

template <class TStream>
void CStreamImpT<TStream>::ExchangeRecords(int i, int j)
{
    alignas(CEvent) unsigned char temp[sizeof(CEvent)];
    std::memcpy(temp, static_cast<void*>(m_pEvents + i), sizeof(CEvent));
    std::memcpy(static_cast<void*>(m_pEvents + i), static_cast<void*>(m_pEvents + j), sizeof(CEvent));
    std::memcpy(static_cast<void*>(m_pEvents + j), temp, sizeof(CEvent));
}

template <class TStream>
void CStreamImpT<TStream>::SwapEvents(int i, int j)
{
    ExchangeRecords(i, j);
    for (int k = 0; k < GetSharerCount(); ++k)
        SharerAt(k)->NotifyMoved(i, j);
}

template <class TStream>
BOOL CStreamImpT<TStream>::ApplyOrder(const std::vector<int>& order)
{
    // at[p]: the old index of the record now at p; where[o]: where old record o is now.
    std::vector<int> at(order.size());
    std::vector<int> where(order.size());
    for (int p = 0; p < m_nCount; ++p)
        at[p] = where[p] = p;
    BOOL bMoved = FALSE;
    for (int k = 0; k < m_nCount; ++k) {
        const int p = where[order[k]];
        if (p == k)
            continue;
        ExchangeRecords(k, p);
        for (int s = 0; s < GetSharerCount(); ++s)
            SharerAt(s)->NotifyMoved(k, p);
        where[at[k]] = p;
        at[p] = at[k];
        where[order[k]] = k;
        at[k] = order[k];
        bMoved = TRUE;
    }
    return bMoved;
}

template <class TStream>
BOOL CStreamImpT<TStream>::InsertionSort()
{
    BOOL bMoved = FALSE;
    for (int i = 1; i < m_nCount; ++i) {
        for (int j = i; j > 0 && m_pEvents[j - 1].GetTimeUTicksFrom(0) > m_pEvents[j].GetTimeUTicksFrom(0); --j) {
            ExchangeRecords(j - 1, j);
            for (int s = 0; s < GetSharerCount(); ++s)
                SharerAt(s)->NotifyMoved(j - 1, j);
            bMoved = TRUE;
        }
    }
    return bMoved;
}

template <class TStream>
BOOL CStreamImpT<TStream>::Sort()
{
    if (m_nCount < 2)
        return FALSE;
    BOOL bMoved = FALSE;
    bool bSorted = true;
    for (int i = 1; i < m_nCount && bSorted; ++i)
        bSorted = m_pEvents[i - 1].GetTimeUTicksFrom(0) <= m_pEvents[i].GetTimeUTicksFrom(0);
    if (!bSorted) {
        try {
            std::vector<LONGLONG> times(static_cast<std::size_t>(m_nCount));
            std::vector<int> order(static_cast<std::size_t>(m_nCount));
            for (int i = 0; i < m_nCount; ++i) {
                times[i] = m_pEvents[i].GetTimeUTicksFrom(0);
                order[i] = i;
            }
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return times[a] < times[b]; });
            bMoved = ApplyOrder(order);
        } catch (const std::bad_alloc&) {
            // No room for the order: sort in place, exchanging neighbours only.
            bMoved = InsertionSort();
        }
    }
    for (int i = 0; i < GetSharerCount(); ++i)
        SharerAt(i)->MarkChanged();
    return bMoved;
}

template <class TStream>
void CStreamImpT<TStream>::OffsetFrom(const CXTime& origin, LONGLONG nFrom, LONGLONG nAmount)
{
    if (nAmount == 0)
        return;
    ITimeConvert* pConverter = origin.GetConverter();
    CXTime tickAmount(pConverter, 0);
    tickAmount.SetUTicks(nAmount);
    CXTime secondsAmount(tickAmount);
    secondsAmount.ConvertToAbsolute(&origin);
    const int nFirst = LowerBound(origin, nFrom);
    for (int i = nFirst; i < m_nCount; ++i) {
        CXTime time = m_pEvents[i].GetTime(pConverter);
        time.AddInPlace(time.IsTickForm() ? tickAmount : secondsAmount);
        m_pEvents[i].SetTime(time);
    }
    if (nAmount < 0 && nFirst > 0) {
        Sort();
    } else {
        for (int i = 0; i < GetSharerCount(); ++i)
            SharerAt(i)->MarkChanged();
    }
    if (m_nAudioCount <= 0)
        return;
    using Bridge = std::remove_pointer_t<decltype(SharerAt(0)->GetSeqAudBridge())>;
    CSet<Bridge*> bridges;
    for (int i = 0; i < GetSharerCount(); ++i) {
        if (Bridge* pBridge = SharerAt(i)->GetSeqAudBridge())
            bridges.Add(pBridge);
    }
    for (int i = 0; i < bridges.GetCount(); ++i)
        bridges.GetAt(i)->RebuildAudioTracks();
}

template <class TStream>
void CStreamImpT<TStream>::SetHold(BOOL bHold)
{
    m_bHold = bHold;
    if (!bHold)
        SetCount(m_nCount);
}

template <class TStream>
BOOL CStreamImpT<TStream>::SetCount(int n)
{
    if (n < 0 || n > kMaxEventCount)
        return FALSE;
    const int nCapacity = EventCapacityFor(n);
    if (nCapacity == m_nCapacity || (nCapacity < m_nCapacity && m_bHold)) {
        m_nCount = n;
        return TRUE;
    }
    // Moves the events: the play thread must be paused (edit guard).
    void* pBlock = ReallocEventStorage(m_pEvents, sizeof(CEvent) * static_cast<std::size_t>(m_nCapacity),
                                       sizeof(CEvent) * static_cast<std::size_t>(nCapacity));
    if (!pBlock) {
        if (nCapacity > m_nCapacity)
            return FALSE;
        // Shrinking failed: the larger block serves as well, and the count must follow the
        // events the caller removed.
        m_nCount = n;
        return TRUE;
    }
    m_pEvents = static_cast<CEvent*>(pBlock);
    m_nCount = n;
    m_nCapacity = nCapacity;
    return TRUE;
}
