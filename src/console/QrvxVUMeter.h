#pragma once
// The level meter of a hardware-mixer channel or bus: it turns the raw linear levels the
// hardware reports (IQrvxMeterSource) into the level records the program's meter controls read
// through IVUMeter. It converts to decibels, passes over readings that moved less than the
// change threshold, holds each channel's peak and lets it fall back, and keeps the highest level
// since the last reset for the peak indicators. The hold state is kept for every channel, so a
// source of three or more channels is metered like a stereo one.
// Thread: the meter controls read levels on the schedule thread while the user-interface thread
// resets and changes settings; m_cs guards everything below it and is held for one call, never
// while waiting on anything but the source's own copy of the levels.
#include <mutex>
#include <vector>

#include "platform/audioengine/AudMeter.h"
#include "platform/base/Unknown.h"

struct IQrvxMeterSource;
struct IQrvxSystem;

class CQrvxVUMeter final : public CUnknownImpl<IVUMeter>
{
public:
    // Holds a reference on both. With either missing the meter has no buffers: every reading
    // answers S_FALSE. Otherwise metering starts on (flags 1), peak fall-back off.
    CQrvxVUMeter(IQrvxSystem* pSystem, IQrvxMeterSource* pSource);

    static constexpr int kFlagMetering = 0x1;
    static constexpr int kFlagRefused = 0x2;
    static constexpr int kFlagPeakFallback = 0x4;
    static constexpr float kNoSignal = -1e30f;
    // A level above this counts as clipping: always a change.
    static constexpr float kClipLevel = 0.998849f;

    HRESULT SetFlags(int nFlags) override;
    HRESULT GetFlags(int* pnFlags) override;
    HRESULT SetThreshold(float fDB) override;
    HRESULT GetThreshold(float* pfDB) override;
    HRESULT SetHoldTime(int nMsec) override;
    // E_INVALIDARG, the rate kept, for 0 or less: the fall-back divides by it.
    HRESULT SetFallbackRate(int nMsecPerDB) override;
    HRESULT GetFormat(CAudWaveFormat* pFormat) override;
    HRESULT GetLevels(int nCount, CVULevel* pLevels) override;
    HRESULT GetPeaks(int nCount, CVULevel* pLevels) override;
    HRESULT Reset() override;
    HRESULT ResetPeaks() override;

private:
    ~CQrvxVUMeter() override;
    void BuildMediaType();
    HRESULT ResetPeaksLocked();
    void ApplyPeakHoldLocked(int nChannel, CVULevel& record, DWORD dwNow);

    struct CHold
    {
        float fPeakDB = kNoSignal;
        DWORD dwTick = 0;
    };

    std::mutex m_cs;
    IQrvxSystem* m_pSystem = nullptr;               // a reference held
    IQrvxMeterSource* m_pSource = nullptr;          // a reference held
    bool m_bHasFormat = false;
    CAudWaveFormat m_format = {};                   // the source's audio: float, its channels
    int m_nFlags = 0;
    float m_fThreshold = 0;                         // linear gain
    LONGLONG m_llUpdates = 0;
    int m_nFallbackRate = 40;                       // ms per dB
    int m_nHoldTime = 750;                          // ms
    int m_nChannels = 0;
    bool m_bHasBuffers = false;
    std::vector<float> m_raw;                       // one per channel, linear
    std::vector<CVULevel> m_current;                // linear
    std::vector<CVULevel> m_previous;               // the last reading that counted, linear
    std::vector<CVULevel> m_lastOut;                // dB
    std::vector<CVULevel> m_peaks;                  // highest level since the reset, linear
    std::vector<CHold> m_hold;
};
