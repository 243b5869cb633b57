/*
 * Connects a track's events with the plain lists of the lyrics text functions. Collecting yields
 * the notes and lyrics that become text, the note times are taken from that same list, and
 * replacing writes the placed syllables back as lyric events. Only collecting accepts a null
 * track.
 */
#include "notation/LyricsTrack.h"

#include "foundation/Dict.h"
#include "model/Event.h"
#include "model/MergedEventList.h"
#include "model/Stream.h"
#include "model/Track.h"

std::vector<CLyricsSourceEvent> CollectLyricsSource(CTrack* pTrack)
{
    std::vector<CLyricsSourceEvent> events;
    if (!pTrack)
        return events;
    // The walk takes a map of tracks; holding just this one, it gives the track's events in a
    // single sequence.
    CDict<int, CTrack*> tracks;
    tracks.SetAt(pTrack->GetNumber(), pTrack);
    CMergedEventList walk(tracks);
    walk.ResetAt(0);
    for (int i = 0; i < walk.GetTotal(); ++i) {
        int nTicks = 0;
        const CEvent* pEvent = walk.GetEventTicksAt(i, &nTicks);
        if (!pEvent)
            break;
        if (pEvent->GetKind() == CEvent::Note)
            events.push_back({nTicks, true, {}});
        else if (pEvent->GetKind() == CEvent::Lyric)
            events.push_back({nTicks, false, pEvent->GetText()});
    }
    return events;
}

// Chord notes are left in, since PlaceSyllables skips those too close together.
std::vector<int> NoteStartTicks(const std::vector<CLyricsSourceEvent>& events)
{
    std::vector<int> ticks;
    for (const CLyricsSourceEvent& event : events)
        if (event.bNote)
            ticks.push_back(event.nTick);
    return ticks;
}

BOOL ReplaceTrackLyrics(CTrack* pTrack, CStream* pClip, const std::vector<CTimedSyllable>& lyrics)
{
    // Old lyrics go from all clips of the track, while the new ones all go into pClip.
    CWArray<CStream*>& streams = pTrack->GetStreamArray();
    for (int s = 0; s < streams.GetCount(); ++s) {
        CStream* pStream = streams.GetAt(s);
        // Going backwards, a removal does not shift the events still to be looked at.
        for (int i = pStream->GetEventCount() - 1; i >= 0; --i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            if (event.GetKind() == CEvent::Lyric && !pStream->RemoveEvents(i, 1))
                return FALSE;
        }
    }
    for (const CTimedSyllable& lyric : lyrics) {
        CEvent event;
        event.InitTextEvent(CEvent::Lyric, lyric.text.c_str());
        event.SetTimeFromTickValue(lyric.nTick);
        // A failed insert returns at once; the old lyrics are gone by then and those inserted so
        // far stay.
        if (!pClip->InsertEventAt(pClip->FindEventAtTick(lyric.nTick, FALSE), event))
            return FALSE;
    }
    return TRUE;
}
