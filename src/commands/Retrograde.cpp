/*
 * Mirrors events in time inside the selection's range while holding clip windows still. DoIt runs
 * the stream visitor twice around the event visitor, and m_bRestoring tells it whether to save
 * windows or to sort and restore them. The saved windows live in a map keyed by stream, which is
 * emptied before and after the run.
 */
#include "commands/Retrograde.h"

#include "editing/Selection.h"
#include "model/Event.h"
#include "model/Stream.h"

namespace {

bool IsShapeOrAudio(CStream* pStream)
{
    const int nKind = pStream->GetKind();
    return nKind == CStream::kClassShape || nKind == CStream::kClassAudio;
}

}  // namespace

BOOL CCmdRetrograde::DoIt(CSelection* pWorking)
{
    pWorking->GetFrom(m_from);
    pWorking->GetThru(m_thru);
    m_windows.clear();
    m_bRestoring = false;
    BOOL bDone = pWorking->ForEachStream(this, TRUE, 0) && pWorking->ForEachEvent(this, FALSE, FALSE, 0);
    m_bRestoring = true;
    bDone = bDone && pWorking->ForEachStream(this, TRUE, 1);
    m_windows.clear();
    return bDone;
}

int CCmdRetrograde::Visit(CSelection*, CStream* pStream, int nIndex)
{
    if (IsShapeOrAudio(pStream))
        return kVisitSkipStream;
    ITimeConvert* pConv = pStream->GetTimeBase();
    CEvent event;
    pStream->GetEventAbs(event, nIndex);
    const CXTime time = event.GetTime(pConv);
    const CXTime duration = event.GetDurationTime(pConv, FALSE);
    // thru - (t - from) - d, in time values so that musical and real times mix correctly.
    CXTime mirrored = CXTime::Subtract(CXTime::Subtract(m_thru, CXTime::Subtract(time, m_from)), duration);
    // An event running far past thru can mirror to before the song's start, so it is held at 0.
    if (mirrored.IsNegative())
        mirrored = CXTime(pConv, 0);
    event.SetTime(mirrored);
    return pStream->SetEventAt(nIndex, event) ? kVisitNext : kVisitStop;
}

int CCmdRetrograde::Visit(CSelection*, CStream* pStream)
{
    if (!m_bRestoring) {
        if (!IsShapeOrAudio(pStream) && !m_windows.count(pStream))
            m_windows[pStream] = {pStream->GetClipStart(), pStream->GetLength()};
        return kVisitNext;
    }
    pStream->SortEvents();
    const auto it = m_windows.find(pStream);
    if (it != m_windows.end()) {
        // The saved start is absolute, so the offset is worked out again from the stream's present
        // start, after the events have moved.
        pStream->SetOffset(CXTime::Subtract(it->second.start, pStream->GetStart()));
        pStream->SetLength(it->second.length);
        m_windows.erase(it);
    }
    return kVisitNext;
}
