#pragma once
// Off-line effects that rewrite an event's samples in place: what the destructive audio
// commands apply to the selected audio (a fade, an equaliser...). An effect sees the frames of
// each event that fall inside a range, with their place in that range, and changes them; the
// changed frames become a new source that takes the place of the range in the event, so
// copies of the event made before (undo, clipboard) keep the samples they had.
// Thread: document thread.
#include <cstdint>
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
    // FALSE for an effect that only listens: Apply then leaves the event's audio as it was.
    // Asked after the event's blocks were processed.
    virtual bool ChangesAudio() const { return true; }
    // TRUE for an effect that must hear the whole range before it changes anything (a peak):
    // Apply then hands every event's frames in the range to Measure first, in order.
    virtual bool Measures() const { return false; }
    virtual void Measure(const float* pFrames, LONGLONG nFrames, int nChannels)
    {
        (void)pFrames; (void)nFrames; (void)nChannels;
    }
    // Called once per event before its blocks, with the event's frames' rate and the range's
    // first sample (track positions).
    virtual void Begin(int nRate, LONGLONG nRangeStart) { (void)nRate; (void)nRangeStart; }
    // Changes nFrames interleaved frames of nChannels channels in place, block after block of
    // one event in order. nPos is the first frame's place in the range of nRangeLength frames
    // the effect is applied over.
    virtual void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos,
                         LONGLONG nRangeLength) = 0;
    // Called once per event after its blocks, with all of its nFrames frames in the range: for
    // an effect that moves samples across the blocks.
    virtual void End(float* pFrames, LONGLONG nFrames, int nChannels) { (void)pFrames; (void)nFrames; (void)nChannels; }

private:
    enum class EPass { kMeasure, kChange };
    BOOL ApplyPass(CAudTrack* pTrack, LONGLONG nFrom, LONGLONG nThru, EPass pass);
    BOOL ApplyPass(CAudEvent* pEvent, LONGLONG nEventStart, LONGLONG nFrom, LONGLONG nThru, EPass pass);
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

// Raises the range to full scale: the measuring pass finds the peak over all the events, then
// every frame takes the one gain that brings that peak to 0 dBFS. A silent range has no peak
// to raise and is left as it was.
class CAudFxNormalize final : public CAudFx
{
public:
    float GetPeak() const { return m_fPeak; }

protected:
    bool ChangesAudio() const override { return m_fPeak > 0.0f; }
    bool Measures() const override { return true; }
    void Measure(const float* pFrames, LONGLONG nFrames, int nChannels) override;
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    float m_fPeak = 0.0f;
};

// Plays the range backwards: each event's frames in the range in reverse order (the channels
// of a frame stay together).
class CAudFxReverse final : public CAudFx
{
protected:
    void Process(float*, LONGLONG, int, LONGLONG, LONGLONG) override {}
    void End(float* pFrames, LONGLONG nFrames, int nChannels) override;
};

// The six values of a noise gate, in this order: open and close level (dB, 0 full scale), attack,
// hold, release and look-ahead (ms).
struct AudGateParams
{
    std::int32_t nOpenDb;
    std::int32_t nCloseDb;
    std::int32_t nAttackMs;
    std::int32_t nHoldMs;
    std::int32_t nReleaseMs;
    std::int32_t nLookAheadMs;
};

// The engine's stock gate of type nGateType (0 is the only one); null for another type.
const AudGateParams* AudGetStockGate(int nGateType);

// A noise gate that listens only: it finds where the audio falls silent and where it sounds
// again. The range starts with the gate open (sound). A stretch below the close level lasting at
// least the hold time (and the release time) closes the gate where it began, plus the release
// time, which lets a tail ring out; the first frame at or above the open level opens it again,
// the look-ahead time earlier so that the attack is kept (never before the close). The points
// are track positions, ascending, alternating close, open, close...
class CAudFxGate final : public CAudFx
{
public:
    CAudFxGate(int nSampleRate, const AudGateParams& params);

    const std::vector<LONGLONG>& GetTransitionPoints() const { return m_points; }

protected:
    bool ChangesAudio() const override { return false; }
    void Begin(int nRate, LONGLONG nRangeStart) override;
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    int m_nSampleRate;
    AudGateParams m_params;
    float m_fOpen = 0.0f;
    float m_fClose = 0.0f;
    LONGLONG m_nHold = 0;           // samples
    LONGLONG m_nRelease = 0;
    LONGLONG m_nLookAhead = 0;
    LONGLONG m_nRangeStart = 0;
    bool m_bOpen = true;
    LONGLONG m_nQuietFrom = -1;     // range position where the current quiet stretch began
    std::vector<LONGLONG> m_points;
};

// The two values of a pulse finder: the level a beat must reach (dB, 0 full scale) and the
// shortest time from one beat to the next (ms).
struct AudPulseParams
{
    std::int32_t nTriggerDb;
    std::int32_t nMinLengthMs;
};

// The engine's stock pulse finder of type nPulseType (0 is the only one); null for another type.
const AudPulseParams* AudGetStockPulse(int nPulseType);

// A beat finder that listens only. The level is the loudest channel's, followed with a 20 ms
// release so that a waveform's zero crossings do not count as the sound stopping. A beat starts
// where that level reaches the trigger level, once it fell below it since the last beat and at
// least the minimum length after the last beat's start; its level is the highest sample within
// the minimum length from there, 0..32767 for full scale. The points are pairs {track position,
// level}, in the order found.
class CAudFxFindPulse final : public CAudFx
{
public:
    CAudFxFindPulse(int nSampleRate, const AudPulseParams& params);

    const std::vector<LONG>& GetPulsePoints() const { return m_points; }

protected:
    bool ChangesAudio() const override { return false; }
    void Begin(int nRate, LONGLONG nRangeStart) override;
    void Process(float* pFrames, LONGLONG nFrames, int nChannels, LONGLONG nPos, LONGLONG nRangeLength) override;

private:
    int m_nSampleRate;
    AudPulseParams m_params;
    float m_fTrigger = 0.0f;
    float m_fRelease = 0.0f;        // the follower's factor per frame
    LONGLONG m_nMinLength = 0;      // samples
    LONGLONG m_nRangeStart = 0;
    float m_fFollower = 0.0f;
    bool m_bArmed = true;
    LONGLONG m_nLastBeat = -1;      // range position of the last beat's start
    std::vector<LONG> m_points;
};
