#pragma once
// A song of one track with one stream for the notation tests: notes appended with their key,
// duration, velocity and channel, read back by index as the layout reads them.
// Ownership: the song owns its sequence; the track and stream go with it.
#include <gtest/gtest.h>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

struct CNotationSong
{
    CNotationSong() : pSeq(CSeq::Create()), pTrack(CTrack::Create(pSeq, 1)), pStream(CStream::Create(pTrack, 0, TRUE)) {}
    ~CNotationSong() { CSeq::Destroy(pSeq); }
    CNotationSong(const CNotationSong&) = delete;
    CNotationSong& operator=(const CNotationSong&) = delete;

    // Appends a note (its time stored as given) and returns its index in the stream.
    int AddNote(int nTick, int nDuration, int nKey = 60, int nVelocity = 64, int nChannel = 0)
    {
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetChannel(nChannel);
        event.SetKey(nKey);
        event.SetVelocity(nVelocity);
        event.SetDuration(nDuration);
        const int nIndex = pStream->GetEventCount();
        EXPECT_TRUE(pStream->InsertEvent(nIndex, event));
        return nIndex;
    }
    const CEvent& EventAt(int nIndex) const { return *pStream->GetChild(nIndex); }

    CSeq* pSeq;
    CTrack* pTrack;
    CStream* pStream;
};
