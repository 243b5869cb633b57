/*
 * Walks the notes a piano roll displays and finds the one under the pointer. ScanNotes goes
 * through tracks, streams and events and hands each visible note to a callback; HitTestNotes is
 * one such callback, keeping the best match and passing it to NoteZone. Both use the display
 * duration rather than the stored one, so what can be hit matches what the scan reports. The scan
 * order matters, because it settles ties between notes with equal starts.
 */
#include "midiviews/NoteScan.h"

#include <algorithm>

#include "engine/DrumTrack.h"
#include "foundation/XTime.h"
#include "midiviews/PianoRollTracks.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

int GetDisplayDuration(int nDuration, bool bDrum)
{
    return bDrum ? kMinDisplayTicks : std::max(nDuration, kMinDisplayTicks);
}

void ScanNotes(CSeq* pSeq, const CPianoRollTracks& tracks, const CNoteScanRange& range,
               const std::function<void(const CScannedNote&)>& visit)
{
    if (!pSeq)
        return;
    // Starts early to catch notes that reach into view from the left; one that began before the
    // scan-back distance is not reported, however long it is.
    const int nScanStart = std::max(0, range.nLeft - range.nScanBack * CXTime::kTicksPerQuarter);
    const std::vector<int>& list = tracks.GetList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        const int nTrack = *it;
        if (!tracks.IsShown(nTrack) || (range.bEditable && tracks.IsMasked(nTrack)))
            continue;
        CTrack* pTrack = pSeq->GetTrack(nTrack);
        if (!pTrack)
            continue;
        const bool bDrum = IsDrumTrack(pTrack);
        CWArray<CStream*>& streams = pTrack->GetStreamArray();
        for (int s = 0; s < streams.GetCount(); ++s)
        {
            CStream* pStream = streams.GetAt(s);
            if (pStream->IsKind(CStream::kClassShape))
                continue;
            CXTime clipFrom;
            CXTime clipThru;
            pStream->GetTimeRange(clipFrom, clipThru, 1);
            const LONGLONG nClipEnd = RoundUTicksToTicks(clipThru.GetTicks());
            const int nCount = pStream->GetEventCount();
            for (int i = pStream->FindEventAtTick(nScanStart, FALSE); i < nCount; ++i)
            {
                LONGLONG nUTicks = 0;
                const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
                const int nTime = RoundUTicksToTicks(nUTicks);
                // Ends this stream's walk at the first event at or past the right edge, which
                // relies on the stream's events being in time order.
                if (nTime >= range.nRight)
                    break;
                if (!pEvent || pEvent->GetKind() != CEvent::Note)
                    continue;
                CXTime time(clipFrom);
                time.SetUTicks(nUTicks);
                // Only the note's start has to lie in the clip; an end beyond it is cut below.
                if (!pStream->IsTimeInClip(time))
                    continue;
                CScannedNote note;
                note.nTrack = nTrack;
                note.pStream = pStream;
                note.nIndex = i;
                note.nTime = nTime;
                note.nPitch = pEvent->GetKey();
                note.bDrum = bDrum;
                note.nDuration = GetDisplayDuration(pEvent->GetDuration(), bDrum);
                // A note at 900 shown 240 long in a clip ending at 1000 is cut to 100. This comes
                // after the minimum length, so a note can end up shorter than kMinDisplayTicks.
                if (nTime + static_cast<LONGLONG>(note.nDuration) > nClipEnd)
                    note.nDuration = static_cast<int>(nClipEnd - nTime);
                visit(note);
            }
        }
    }
}

int NoteZone(int nTicks, int nStart, int nDuration, bool bDrum)
{
    if (bDrum)
        return nTicks > nStart + nDuration / 2 ? 2 : 1;
    // The tail is tested first: in a note of 480 ticks, offsets above 320 are the tail, above 160
    // the middle, and the rest the head.
    if (nTicks > nStart + 2 * nDuration / 3)
        return 3;
    return nTicks > nStart + nDuration / 3 ? 2 : 1;
}

CNoteHit HitTestNotes(CSeq* pSeq, const CPianoRollTracks& tracks, const CNoteScanRange& range, int x,
                      int nPitch, int nTicksAtX, const std::function<int(int nTicks)>& xOf)
{
    CNoteHit hit;
    hit.nTime = nTicksAtX;
    CScannedNote best;
    int nBestStart = -1;
    CNoteScanRange editable = range;
    // Set whatever the caller passed, so a note on a masked track is never hit even though it may
    // be drawn.
    editable.bEditable = true;
    ScanNotes(pSeq, tracks, editable, [&](const CScannedNote& note) {
        // Both edges count as inside, so at the x where one note ends and the next begins both
        // match, and the later start is taken.
        if (note.nPitch != nPitch || x < xOf(note.nTime) || x > xOf(note.nTime + note.nDuration))
            return;
        // The latest start wins; on equal starts the note met later, on the track listed
        // earlier.
        if (note.nTime >= nBestStart)
        {
            nBestStart = note.nTime;
            best = note;
        }
    });
    // No note matched: zone 0 goes back, but with the time at the point already filled in.
    if (nBestStart < 0)
        return hit;
    hit.nZone = NoteZone(nTicksAtX, best.nTime, best.nDuration, best.bDrum);
    hit.pStream = best.pStream;
    hit.nIndex = best.nIndex;
    hit.nTrack = best.nTrack;
    return hit;
}
