#pragma once
// The time service of one sequence. CTimeServer is the time converter of every time value in
// the song and of the audio engine, keeps the song's now time, sample rate and display
// resolution, and owns the tempo map and the meter/key map. Sequences, time values and the
// audio engine hold references to it; a sequence's undo copies share it. MIDI-effect plug-ins
// see the tempo map through its IPlxTempoMap.
// Thread: references are counted from any thread; the now time may be refreshed from the
// engine position by whichever thread asks while the song plays; everything else belongs to
// the user-interface thread.
#include <atomic>
#include <memory>

#include "platform/base/TimeConvert.h"
#include "platform/base/Unknown.h"

class CMeterMap;
class CTempoMap;
struct ICallbackTimerClient;

struct ITimeServer;
inline constexpr IID IID_ITimeServer = {0x9DF1815B, 0x9455, 0x45EA,
                                        {0x9A, 0x61, 0x61, 0x21, 0xF7, 0xA9, 0xD7, 0xB3}};
template <> inline constexpr IID IidOf<ITimeServer> = IID_ITimeServer;

// The converter's operations come first (ITimeConvert), then these, in this order.
struct ITimeServer : ITimeConvert
{
    // 100-nanosecond units to samples at the rate truncated to an integer, rounded; capped at
    // 2147483647.
    virtual LONG RefTimeToSamples(LONGLONG nRefTime) = 0;
    // Arms (or, with a negative delay, cancels) the one-shot callback of pClient for dwKey on
    // the process-wide callback timers. E_POINTER for a null client; S_OK otherwise.
    virtual HRESULT SetCallbackTimer(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs) = 0;
    // Display ticks per quarter note: 48..960 and a multiple of 24, else E_INVALIDARG and
    // nothing stored. Internal times stay at 960; only texts shown and typed use it.
    virtual HRESULT SetResolution(int nResolution) = 0;
    virtual int GetResolution() = 0;
    virtual CTempoMap* GetTempoMap() = 0;
    virtual CMeterMap* GetMeterMap() = 0;
    // Sets the now time to that many seconds from time zero.
    virtual HRESULT SetNowSeconds(double dSeconds) = 0;

protected:
    ~ITimeServer() = default;
};

// The tempo map as MIDI-effect plug-ins see it, in whole ticks at 960 per quarter note.
struct IPlxTempoMap;
inline constexpr IID IID_IPlxTempoMap = {0xFF76F7C3, 0xF166, 0x11D1,
                                         {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr IID IidOf<IPlxTempoMap> = IID_IPlxTempoMap;

struct IPlxTempoMap : IUnknown
{
    virtual LONG TicksToMilliseconds(LONG nTicks) = 0;
    virtual LONG MillisecondsToTicks(LONG nMilliseconds) = 0;
    virtual LONG GetTicksPerQuarter() = 0;
    virtual int GetTempoIndexAt(LONG nTicks) = 0;
    virtual int GetTempoCount() = 0;
    // E_INVALIDARG for an index outside the entries, E_POINTER for a null out pointer; neither
    // out value is written then. The tempo is in hundredths of a beat per minute.
    virtual HRESULT GetTempoAt(int nIndex, LONG* pTick, LONG* pTempo) = 0;

protected:
    ~IPlxTempoMap() = default;
};

class CTimeServer final : public CUnknownImpl<ITimeServer, IPlxTempoMap>
{
public:
    // A new server: now 0, 44100 samples per second, resolution 960, a tempo map of 100.00 BPM
    // and a 4/4 meter map. Born with one reference, the caller's. Throws std::bad_alloc.
    CTimeServer();
    // A copy of source: its now time, rate and resolution, and copies of its maps bound to the
    // new server. Born with one reference, the caller's. Throws std::bad_alloc.
    explicit CTimeServer(ITimeServer& source);

    // ITimeConvert
    LONGLONG SecondsToUTicks(double dSeconds, double dOriginSeconds) override;
    double UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOriginUTicks) override;
    HRESULT GetNowRefTime(LONGLONG* pRefTime) override;
    HRESULT GetNowUTicks(LONGLONG* pUTicks) override;
    // Takes rates from 1 to 2147483647 samples per second, else E_INVALIDARG and nothing
    // stored: conversions divide by the rate truncated to an integer.
    HRESULT SetSampleRate(double dRate) override;
    double GetSampleRate() override;

    // ITimeServer
    LONG RefTimeToSamples(LONGLONG nRefTime) override;
    HRESULT SetCallbackTimer(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs) override;
    HRESULT SetResolution(int nResolution) override;
    int GetResolution() override;
    CTempoMap* GetTempoMap() override;
    CMeterMap* GetMeterMap() override;
    HRESULT SetNowSeconds(double dSeconds) override;

    // IPlxTempoMap
    LONG TicksToMilliseconds(LONG nTicks) override;
    LONG MillisecondsToTicks(LONG nMilliseconds) override;
    LONG GetTicksPerQuarter() override;
    int GetTempoIndexAt(LONG nTicks) override;
    int GetTempoCount() override;
    HRESULT GetTempoAt(int nIndex, LONG* pTick, LONG* pTempo) override;

private:
    ~CTimeServer() override;
    // The now field, refreshed from the driver's position while the engine plays this song.
    LONGLONG RefreshNow();
    int WholeRate() const;

    std::unique_ptr<CMeterMap> m_pMeterMap;
    std::unique_ptr<CTempoMap> m_pTempoMap;
    std::atomic<LONGLONG> m_nNow{0};   // uticks, a plain integer without the time value's tag
    double m_dRate = 44100.0;          // samples per second
    int m_nResolution = 960;
};

// A new server with one reference, the caller's; null when memory fails.
ITimeServer* NewTimeServer();
// A copy of a sequence's server (its now time, rate, resolution and maps) with one reference,
// the caller's; null when memory fails.
ITimeServer* NewTimeServerForSeq(ITimeServer* pSeqServer);

// 100-nanosecond units to samples at nRate. Times of 24 hours or more, and counts above
// 2147483647, give 2147483647. Without rounding the count is truncated toward zero in integers;
// with it, computed in double and rounded half up.
LONG RefTimeToSampleCount(LONGLONG nRefTime, int nRate, BOOL bRound);
