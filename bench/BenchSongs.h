#pragma once
// A song of notes for the benchmarks: nTracks tracks of one stream each, nEvents notes in all,
// spread evenly; track t plays on channel t mod 16 with its notes at ticks i x nSpacing + t, so
// that a walk in time order moves to another stream at every step.
#include "model/RawEventInsert.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

inline CSeq* MakeNoteSong(int nTracks, int nEvents, int nSpacing)
{
    CSeq* pSeq = CSeq::Create();
    const int nPerTrack = nEvents / nTracks;
    for (int t = 0; t < nTracks; ++t) {
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, t), nPerTrack, TRUE);
        CRawEventInsertScope raw;
        for (int i = 0; i < nPerTrack; ++i) {
            CEvent note;
            note.SetKind(CEvent::Note, i * nSpacing + t);
            note.SetChannel(t % 16);
            pStream->InsertEvent(i, note);
        }
        // Raw inserts leave the clip window alone: open it over the notes.
        pStream->SetLength(CXTime(pStream->GetTimeBase(), nPerTrack * nSpacing));
    }
    return pSeq;
}
