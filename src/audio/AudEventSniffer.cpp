/*
 * Counts the audio events that overlap a selection's time range. Count fixes the range in samples,
 * then the selection's walk calls Visit, which adds to the tally. A finished walk is remembered,
 * so one object answers for one selection only.
 */
#include "audio/AudEventSniffer.h"

#include "editing/Selection.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/Stream.h"

BOOL CAudEventSniffer::HasAudio(CSelection* pSelection, int* pnCount)
{
    if (!pnCount)
        return pSelection->HasSelectedAudioEvents();
    CAudEventSniffer sniffer(TRUE);
    return sniffer.Count(pSelection, pnCount);
}

BOOL CAudEventSniffer::Count(CSelection* pSelection, int* pnCount)
{
    if (!m_bDone) {
        CXTime from;
        CXTime thru;
        pSelection->GetFrom(from);
        pSelection->GetThru(thru);
        m_nFrom = from.GetSamples(nullptr, 0);
        m_nThru = thru.GetSamples(nullptr, 0);
        m_nCount = 0;
        // After a failed walk m_bDone stays clear, so the next Count starts again from 0.
        if (!pSelection->ForEachEvent(this, FALSE, FALSE, 0))
            return FALSE;
        m_bDone = TRUE;
    }
    if (pnCount)
        *pnCount = m_nCount;
    return m_nCount > 0;
}

int CAudEventSniffer::Visit(CSelection*, CStream* pStream, int nIndex)
{
    if ((m_nCount > 0 && !m_bCountAll) || pStream->GetEventCount() == 0)
        return kVisitSkipStream;
    LONG nStart = 0;
    LONG nEnd = 0;
    const CEvent* pEvent = pStream->GetEventTickSpan(nIndex, &nStart, &nEnd);
    // Touching is not overlapping: for a range of 100 to 200, events spanning 50 to 100 or 200 to
    // 300 are passed over.
    if (pEvent->GetKind() != CEvent::Audio || nStart >= m_nThru || nEnd <= m_nFrom)
        return kVisitNext;
    ++m_nCount;
    return m_bCountAll ? kVisitNext : kVisitSkipStream;
}
