/*
 * Presents the events of several tracks as one list of rows, leaving out hidden kinds and, unless
 * all are shown, events outside their clip window. The inner list calls IsListed as its filter,
 * while the other methods pass seeks and reads on to it. SetKindShown and ToggleKind change the
 * hidden set without rebuilding, which is left to the caller.
 */
#include "midiviews/FilteredEventList.h"

#include <climits>

#include "foundation/XTime.h"
#include "model/BaseSeqCont.h"
#include "model/Event.h"
#include "model/Stream.h"

namespace {

// The kind's place in the hidden set: channel kinds without their channel.
size_t KindBit(int nKind)
{
    // The low four bits of a channel kind are dropped, so 0x93 and 0x90 share place 0x90 and are
    // hidden together.
    const int nByte = nKind & 0xFF;
    return static_cast<size_t>(CEvent::IsChannelKindByte(nByte) ? (nByte & 0xF0) : nByte);
}

} // namespace

CFilteredEventList::CFilteredEventList(CDict<int, CTrack*>& tracks) : m_list(tracks)
{
    // The filter keeps a pointer to this object, so it must not outlive it or be carried over into
    // a copy.
    m_list.SetFilter([this](CStream* pStream, int nIndex) { return IsListed(pStream, nIndex); });
}

bool CFilteredEventList::IsListed(CStream* pStream, int nIndex) const
{
    int nTicks = 0;
    const CEvent* pEvent = CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    const int nKind = pEvent->GetKind();
    if (m_hidden.test(KindBit(nKind)))
        return false;
    // Audio is let through at negative times; other kinds are not.
    if (nTicks < 0 && nKind != CEvent::Audio)
        return false;
    return m_bShowAll || pStream->IsTimeInClip(CXTime(pStream->GetTimeBase(), nTicks));
}

void CFilteredEventList::Rebuild()
{
    m_list.Rebuild();
}

int CFilteredEventList::RebuildAt(int nTicks)
{
    return m_list.ResetAt(nTicks);
}

int CFilteredEventList::SeekTime(int nTicks)
{
    return m_list.SeekTick(nTicks);
}

int CFilteredEventList::SeekRow(int nRow, int nMode)
{
    return m_list.Seek(nMode, nRow);
}

BOOL CFilteredEventList::GetAt(int nRow, CStream** ppStream, int* pnIndex)
{
    return m_list.GetAt(nRow, ppStream, pnIndex);
}

CEvent CFilteredEventList::CopyAt(int nRow)
{
    CEvent event;
    m_list.CopyEventAt(event, nRow);
    return event;
}

int CFilteredEventList::RowOf(CStream* pStream, int nIndex)
{
    // Searching moves the inner list's current position, even when the event is not found and -1
    // comes back.
    if (!pStream || nIndex < 0 || nIndex >= pStream->GetEventCount())
        return -1;
    int nTicks = 0;
    CBaseSeqCont::GetEventWithTicks(pStream, nIndex, &nTicks);
    // Times in samples round to ticks: an event shown at nTicks may lie up to half a tick
    // before it, so the walk starts a tick earlier.
    SeekTime(nTicks == INT_MIN ? nTicks : nTicks - 1);
    CStream* pCurrent = nullptr;
    int nCurrent = -1;
    while (m_list.GetCurrent(&pCurrent, &nCurrent)) {
        if (pCurrent == pStream && nCurrent == nIndex)
            return m_list.GetPosition();
        int nCurrentTicks = 0;
        CBaseSeqCont::GetEventWithTicks(pCurrent, nCurrent, &nCurrentTicks);
        // Later rows cannot hold the event once the walk is past its tick, so a filtered-out event
        // ends the search early.
        if (nCurrentTicks > nTicks || !m_list.Next())
            break;
    }
    return -1;
}

BOOL CFilteredEventList::IsKindShown(int nKind) const
{
    return m_hidden.test(KindBit(nKind)) ? FALSE : TRUE;
}

void CFilteredEventList::SetKindShown(int nKind, BOOL bShow)
{
    m_hidden.set(KindBit(nKind), !bShow);
}

void CFilteredEventList::ToggleKind(int nKind)
{
    m_hidden.flip(KindBit(nKind));
}
