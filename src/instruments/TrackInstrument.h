#pragma once
// The instrument a track plays through and the note names it gives, for every view that names
// a track's keys (event list, piano roll keyboard, percussion bindings).
// Thread: user-interface thread.
struct IInstrument;
class CNameList;
class CTrack;

// The instrument of the track's output: on the track's channel, or nChannel when the track
// plays on every channel; null without a track or an instrument.
IInstrument* InstrumentOfTrack(CTrack* pTrack, int nChannel);

// The note-name list that the instrument of pTrack's output (on the track's channel, or
// nChannel when the track plays on every channel) gives bank nBank and patch nPatch, with a
// reference for the caller; null without an instrument or a list.
CNameList* GetInstrumentNoteNames(CTrack* pTrack, int nChannel, int nBank, int nPatch);
