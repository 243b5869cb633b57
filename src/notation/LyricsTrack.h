#pragma once
// The lyrics view's reach into the song: the notes and lyrics of one track in time order, and
// the track's lyrics replaced by placed syllables. The replacement works on whatever track it
// is given; the view gives it the undo action's duplicate, so a failure leaves the song as it
// was and undo brings the old lyrics back.
// Thread: user-interface thread, under the edit guard when the track is in a playing song.
#include <vector>

#include "notation/LyricsText.h"
#include "platform/base/Types.h"

class CStream;
class CTrack;

// Every note and lyric of the track, in time order (absolute ticks).
std::vector<CLyricsSourceEvent> CollectLyricsSource(CTrack* pTrack);
// The note starts among the events, ascending.
std::vector<int> NoteStartTicks(const std::vector<CLyricsSourceEvent>& events);
// Removes every lyric of pTrack's streams, then inserts the lyrics into pClip (a stream of
// pTrack) at their times. FALSE at the first failed insert; the track then holds part of the
// lyrics, so callers work on a copy they can throw away.
BOOL ReplaceTrackLyrics(CTrack* pTrack, CStream* pClip, const std::vector<CTimedSyllable>& lyrics);
