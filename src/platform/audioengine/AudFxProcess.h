#pragma once
// Off-line effects that rewrite an event's samples in place: what the destructive audio
// commands apply to the selected audio (a fade, an equaliser...). An effect sees the frames of
// each event that fall inside a range, with their place in that range, and changes them; the
// changed frames become a new source that takes the place of the range in the event, so
// copies of the event made before (undo, clipboard) keep the samples they had.
// Thread: document thread.
#include <vector>

#include "platform/audioengine/AudFade.h"
#include "platform/base/Types.h"

class CAudEvent;
class CAudTrack;

class CAudFx
{
public:
    virtual ~CAudFx() = default;

    // Applies the effect to every event of pTrack where it sounds between nFrom and nThru (track
    // samples, nThru not included). FALSE, with the last error set, when an event could not be
    // changed; the events before it keep the change.
    BOOL Apply(CAudTrack* pTrack, LONGLONG nFrom, LONGLONG nThru);
    // The same for one event that sounds from nEventStart on, as one operation of the progress
    // advise (cancelling gives AUD_ERR_CANCELLED, the event unchanged). An event outside the
    // range, or an empty range, is left alone (TRUE).
    BOOL Apply(CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom, LONGLONG nThru);

protected:
    // Changes nFrames interleaved frames of nChannels channels in place, block after block of
    // one event in order. nPos is the first frame's place in the range of nRangeLength frames
    // the effect is applied over.
    virtual void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos,
                         LONGLONG nRangeLength) = 0;
};

// A gain curve over the range: the segment list of a fade (AudFade.h), the widths stretched
// to the range's length and the gain straight between each segment's start and end level.
class CAudFxFade final : public CAudFx
{
public:
    // pFade: a list ended by a segment of width 0, copied; null or an empty list is unity gain.
    explicit CAudFxFade(const AudFadeParams* pFade);

    // The gain at frame nPos of a range of nRangeLength frames.
    double GainAt(LONGLONG nPos, LONGLONG nRangeLength) const;

protected:
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    std::vector<AudFadeParams> m_segments;
    LONGLONG m_nTotalWidth = 0;
};
