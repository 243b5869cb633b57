#pragma once
// What the engine calls on MIDI-effect plug-ins and, for playback, on soft synths: the notices
// of start, loop and stop, the processing of a window of plug-in events and of live data, and
// the plug-in objects of a MIDI-effect chain by index. The plug-in hosting implements them; the
// engine ignores their results. Operations are declared in the order of their slots.
// Thread: the thread that renders play buffers (windows, notices) or the input thread (live).
#include "engine/PlxEventQueue.h"

class CMidiEventQueue;
struct IPlxDataQueue;

struct IPlxEventFilter;
inline constexpr IID IID_IPlxEventFilter = {0x8D7FDE01, 0x1B1B, 0x11D2,
                                            {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
template <> inline constexpr IID IidOf<IPlxEventFilter> = IID_IPlxEventFilter;

// A MIDI effect. The host connects it once to a host context and disconnects it before it
// lets it go; a failed Connect makes the host drop it.
struct IPlxEventFilter : IUnknown
{
    virtual HRESULT Connect(IUnknown* pContext) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT OnStart(LONG lTick, IPlxEventQueue* pOutput) = 0;
    virtual HRESULT OnLoop(LONG lLoopStart, LONG lLoopEnd, IPlxEventQueue* pOutput) = 0;
    virtual HRESULT OnStop(LONG lTick, IPlxEventQueue* pOutput) = 0;
    // The window is [lFrom, lThru]; the effect reads pInput and adds its result to pOutput.
    virtual HRESULT OnEvents(LONG lFrom, LONG lThru, IPlxEventQueue* pInput, IPlxEventQueue* pOutput) = 0;
    virtual HRESULT OnInput(IPlxDataQueue* pInput, IPlxDataQueue* pOutput) = 0;

protected:
    ~IPlxEventFilter() = default;
};

// The playback side of a soft synth, asked of the same object as its soft-synth interface.
struct IPlxSoftSynthPlay;
inline constexpr IID IID_IPlxSoftSynthPlay = {0x5BBDF23A, 0x3046, 0x4DAA,
                                              {0x8A, 0xDD, 0x3B, 0x93, 0x73, 0x54, 0x5B, 0x74}};
template <> inline constexpr IID IidOf<IPlxSoftSynthPlay> = IID_IPlxSoftSynthPlay;

struct IPlxSoftSynthPlay : IUnknown
{
    virtual HRESULT NotifyStart(LONG lTick) = 0;
    virtual HRESULT NotifyLoop(LONG lLoopStart, LONG lLoopEnd) = 0;
    virtual HRESULT NotifyStop(LONG lTick) = 0;
    // The synth plays the window [lFrom, lThru] of track nTrack's events; the queue stays the
    // caller's, who empties it afterwards.
    virtual HRESULT TakeWindow(LONG lFrom, LONG lThru, int nTrack, CMidiEventQueue* pQueue) = 0;

protected:
    ~IPlxSoftSynthPlay() = default;
};

