#pragma once
// Test support for the shell's tests of songs and the song clipboard: small MIDI songs made in
// the test, and the number of events a song holds.
#include <cstdint>
#include <initializer_list>

#include "fileio/tests/SmfTestBytes.h"
#include "model/Seq.h"
#include "model/Track.h"

// A format-1 MIDI file at 120 ticks per quarter: an empty conductor track, then the notes given
// on channel 1, each an eighth (a note is one event of the song).
inline Bytes MakeNotesSong(std::initializer_list<int> notes)
{
    CTrackBody track;
    for (const int nNote : notes)
        track.Ev(0, {0x90, static_cast<uint8_t>(nNote), 100}).Ev(60, {0x80, static_cast<uint8_t>(nNote), 0});
    track.End();
    return MakeSmf(1, 120, {CTrackBody().End(), track});
}

// Every event of every track, counted.
inline int CountSongEvents(CSeq* pSeq)
{
    int nEvents = 0;
    CTypedCollection<CTrack*>* pTracks = pSeq->GetChildren();
    for (int i = 0; pTracks && i < pTracks->GetCount(); ++i)
        nEvents += pTracks->GetAt(i)->GetEventCount();
    return nEvents;
}
