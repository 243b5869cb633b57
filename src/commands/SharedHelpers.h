#pragma once
// Small operations of the edit commands that other parts of the program call as well.
// Thread: user-interface thread.
#include <vector>

#include "platform/base/Types.h"

class CCommand;
class CProperty;
struct IStream;
class CEvent;
class CSelection;
class CSeq;
class CStream;
class CXTime;

// Whether Unlink Clips can run: never while the transport records or without a selection;
// otherwise when a wholly selected clip shares its events with another clip of the song.
BOOL CanUnlinkClips(CSelection* pSelection);

// Whether the event has a length of its own that a range edge can cut: every audio event, and
// a shape node of more than 0 ticks (never a jump).
bool IsAudioOrTimedShape(const CEvent& event);

// Splits the audio or timed shape event at nIndex of pStream in two at time; the caller holds
// the edit guard. Nonzero when the part after the time was stored; 0, nothing changed, when
// the event has no length of its own or the time is not strictly inside it.
// Afterwards the part before the time stands at nIndex and the part after it:
//  - at the end of the same stream for a shape node, for audio of a looping stream, and for
//    audio when ppNewStream is null (the stream is then out of time order until the caller
//    sorts it; its clip window is left as it is, so no audio outside the split is hidden);
//  - alone in a new stream of the same track, stored in *ppNewStream, for other audio when
//    ppNewStream is given; a single-event clip's window then ends at the time.
// A failed creation or insertion gives 0 with the first part already in place: the calling
// command's undo data gives the stream back.
BOOL SplitAudioEventAt(CStream* pStream, int nIndex, const CXTime& time, CStream** ppNewStream);

// Takes the part of the event at nIndex of pStream that lies in [from, thru) out of the stream
// into *pTaken, for an event walk over the stream: audio and timed shapes are cut at the range
// edges and keep their parts outside in the stream (the part before from at nIndex, the part
// after thru at nIndex when nothing lies before from, else at the end); other events go whole.
// The walk's answer: kVisitRemoved when nothing stayed at nIndex, kVisitChanged when a part
// did (the walk then goes on after it and sorts the stream at its end), kVisitStop when memory
// fails.
int TakeEventInRange(CStream* pStream, int nIndex, const CXTime& from, const CXTime& thru, CEvent* pTaken);

// Takes [from, thru) out of a clip by its window, fades in samples kept no longer than what is
// left: the clip keeps what lies before from (without fade-out) when from lies inside it, and
// what lies after thru (without fade-in) when thru does; when both lie inside, the part after
// thru becomes an independent copy of the clip, made for pCommand's undo. False when the copy
// fails.
bool CutClipWindow(CCommand* pCommand, CStream* pStream, const CXTime& from, const CXTime& thru);


// The measure (from 1) holding the tick count, written to *pMeasure when given; true exactly
// when the tick count is the start of that measure.
bool GetMeasureAtTicks(CSeq* pSeq, int nTicks, int* pMeasure);
// As GetMeasureAtTicks, for the time rounded to whole ticks.
bool GetMeasureAtTime(CSeq* pSeq, const CXTime& time, int* pMeasure);

// Whom a stream of envelope nodes automates: a clip's own volume or pan, a track, or a bus;
// kNone for other streams and for envelopes bound to nothing.
enum class EEnvelopeTarget { kNone, kClip, kTrack, kBus };
EEnvelopeTarget GetEnvelopeTarget(CStream* pStream);

// Writes the options' values in order into pStream as a preset; FALSE for a null stream or a
// failed write. The audio commands' legacy presets end with it.
BOOL WritePresetOptions(IStream* pStream, const std::vector<CProperty*>& options);
