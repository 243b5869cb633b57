#pragma once
// An LV2 instrument (one MIDI input, two audio outputs) hosted in-process as a soft synth: it
// takes live MIDI (IPlxSoftSynth::TakeLive, the echo path) and the windows of the tracks it
// plays (IPlxSoftSynthPlay::TakeWindow), and adds what it renders to each block the mix gives it
// (IFxBlockProcess). Live messages sound from the next block's first frame; a window's events
// sound at their time, the ticks turned into song time through the context's tempo map and
// counted in frames from the play start (a loop adds its length). Each track's state
// (IPlxTrackState) mutes it, moves its keys and velocities and sets its volume and pan before
// its next message, as hardware ports do. It is known as a soft synth (IPlxSoftSynth,
// IBaseFilter), has no names of its own; its saved state is its control values
// (IPersistStream), described as parameters (IMediaParamInfo).
// Thread: windows and the play notices come from the thread that renders play buffers, live
// messages from the input thread, track states from the user-interface thread, blocks from
// the mix's thread; all of it takes turns under m_lock.
// Ownership: born with one reference; holds its instance and the context it was given; the
// world must outlive it.
#include <map>
#include <vector>

#include "engine/PlxMidiEffect.h"
#include "engine/PlxSoftSynth.h"
#include "foundation/WComPtr.h"
#include "model/MidiFx.h"
#include "model/TimeServer.h"
#include "plugins/Lv2AudioRunner.h"

class CLv2SoftSynth final : public CLv2RunnerObject<IPlxSoftSynth, IPlxSoftSynthPlay, IPlxTrackState>
{
public:
    // Made by CreateLv2RunnerObject, of kind CLv2World::Kind::Instrument.
    using CLv2RunnerObject::CLv2RunnerObject;

    HRESULT AttachContext(IUnknown* pContext) override;
    HRESULT DetachContext() override;
    HRESULT TakeLive(LONG lTime, IPlxDataQueue* pQueue) override;
    HRESULT GetBanks(int** ppBanks, int* pnCount) override;
    HRESULT IsDrumPatch(int, int) override { return S_FALSE; }
    HRESULT TestNoteNames(int, int) override { return S_FALSE; }
    HRESULT GetPatchNames(int, IPlxSynthNameList** ppNames) override { return NoNames(ppNames); }
    HRESULT GetNoteNames(int, int, IPlxSynthNameList** ppNames) override { return NoNames(ppNames); }
    HRESULT GetControllerNames(IPlxSynthNameList** ppNames) override { return NoNames(ppNames); }
    HRESULT GetRpnNames(IPlxSynthNameList** ppNames) override { return NoNames(ppNames); }
    HRESULT GetNrpnNames(IPlxSynthNameList** ppNames) override { return NoNames(ppNames); }

    // Playback starts at lTick: the next block begins there. Events of earlier windows go.
    HRESULT NotifyStart(LONG lTick) override;
    // The play position went back from lLoopEnd to lLoopStart: later windows' ticks count on
    // from the loop's end.
    HRESULT NotifyLoop(LONG lLoopStart, LONG lLoopEnd) override;
    // Events not yet sounded go, and every channel's notes end at the next block.
    HRESULT NotifyStop(LONG lTick) override;
    // S_FALSE, nothing taken, while not playing; the queue stays the caller's.
    HRESULT TakeWindow(LONG lFrom, LONG lThru, int nTrack, CMidiEventQueue* pQueue) override;
    // E_INVALIDARG for a kind other than 1 to 5.
    HRESULT SetTrackState(const SoftSynthTrackState* pState) override;

    HRESULT Process(float* pStereo, int nFrames, int nRate) override;
    HRESULT Reset() override;

private:
    // A message of a window at its song time in milliseconds, loops unrolled.
    struct CTimedMessage
    {
        double dMs;
        std::vector<BYTE> bytes;
    };
    // One track's state as the last SetTrackState calls left it.
    struct CTrackState
    {
        BYTE bFlags = 0;
        int nKeyOffset = 0;
        int nVelocityOffset = 0;
        int nVolume = -1;
        int nPan = -1;
        bool bVolumePending = false;
        bool bPanPending = false;
    };

    ~CLv2SoftSynth() override = default;
    // An LV2 instrument names no patches, notes or controllers.
    static HRESULT NoNames(IPlxSynthNameList** ppNames);
    // The song time of lTick; 0 without a context. Caller holds m_lock.
    double TickToMsLocked(LONG lTick);
    // Adds bytes, sent by a track in state, at dMs: muted tracks send nothing, keys and
    // velocities move, a volume or pan set since goes first. Caller holds m_lock.
    void AddTrackMessageLocked(CTrackState& state, double dMs, std::vector<BYTE> bytes);

    std::vector<std::vector<BYTE>> m_pending;   // live messages for the next block, under m_lock
    std::vector<CTimedMessage> m_timed;         // in time order, under m_lock
    std::map<int, CTrackState> m_tracks;        // by track number, under m_lock
    bool m_bPlaying = false;
    double m_dStartMs = 0;       // the song time playback started at
    long long m_llPlayed = 0;    // frames rendered since, while playing
    double m_dLoopShiftMs = 0;   // what the loops played so far add to a window's times
    CWComPtr<IUnknown> m_pContext;
    CWComPtr<IPlxTempoMap> m_pTempo;   // the context's, when it has one
};
