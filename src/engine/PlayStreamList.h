#pragma once
// The streams of the play sequence being played, in start order, each with its play cursor:
// the index of the event at which playback of the stream resumes, set when play starts or
// wraps and read by the controller chase.
// Thread: the thread that renders play buffers, under the transport's stream lock.
#include <vector>

class CStream;

struct CPlayStream
{
    CStream* pStream = nullptr;   // the play sequence's, not owned
    int nCursor = 0;
};

using CPlayStreamList = std::vector<CPlayStream>;

// The stream's start in ticks (rounded half up) plus its track's time offset.
int GetPlayStreamStart(CStream* pStream);
