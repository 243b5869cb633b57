#pragma once
// Audio that follows a tempo change: when a song's tempo map changes, its audio events keep
// their length in samples and fall out of step with the music. StretchAudioToTempoChange
// compares the map before the change with the song's map after it, cuts the sample timeline
// (at the old tempo) into segments of constant ratio old tempo / new tempo, and has the engine
// stretch every audio event outside looped clips segment by segment. The transpose and
// fit-to-time commands and the tempo views call it after changing the map.
// Thread: user-interface thread; the engine runs the stretches on it.
#include <vector>

#include "platform/audioengine/AudEvent.h"
#include "platform/base/Types.h"

class CSeq;
class CTempoMap;

// Segments of constant stretch ratio: the start of each in samples at the old tempo, ascending,
// then one closing position 2147483647; each ratio old / new tempo in unsigned 8.24 fixed
// point (2^24 is 1.0), within 0.25..4.
struct CStretchSegments
{
    std::vector<int> positions;
    std::vector<int> ratios;
};

// The segments from the first change point where the maps differ on, short segments (within
// nSampleRate / 5 samples, 200 ms, of the one before) merged into it with their length-weighted
// ratio. Equal maps give only the closing position. FALSE when a ratio lies outside 0.25..4.
BOOL BuildStretchSegments(const CTempoMap& oldMap, const CTempoMap& newMap, int nSampleRate,
                          CStretchSegments& segments);

// The engine's question, position by position within one window of an event: the ratio, how
// far the segment runs and where the position lands after stretching.
class CVariTime final : public IVariTimeStretch
{
public:
    explicit CVariTime(const CStretchSegments& segments) : m_segments(segments) {}

    // A new window [nStart, nEnd) in samples at the old tempo; positions are asked from its
    // start on, in non-decreasing order.
    void Reset(int nStart, int nEnd);
    HRESULT GetStretchAt(LONG nPos, double* pdRatio, LONG* pnRun, LONG* pnOutPos) override;

private:
    const CStretchSegments& m_segments;   // borrowed
    int m_nStart = 0;
    int m_nEnd = 0;
    LONGLONG m_nOutLength = 0;   // the output length of the segments passed
    size_t m_nSegment = 0;
};

// Stretches the song's audio events to follow the change from oldMap to the song's own map.
// Refuses too extreme a change (a ratio outside 0.25..4) with a message, stretching nothing;
// FALSE also when the engine fails (the events stretched before keep their new audio).
BOOL StretchAudioToTempoChange(const CTempoMap& oldMap, CSeq* pSeq);
