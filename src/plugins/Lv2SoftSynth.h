#pragma once
// An LV2 instrument (one MIDI input, two audio outputs) hosted in-process as a soft synth: it
// takes live MIDI (IPlxSoftSynth::TakeLive, the echo path) and adds what it renders to each
// block the mix gives it (IFxBlockProcess), the messages taken since the last block sounding
// from that block's first frame. It is known as a soft synth (IPlxSoftSynth, IBaseFilter), has
// no names of its own; its saved state is its control values (IPersistStream), described as
// parameters (IMediaParamInfo).
// Thread: live messages come from the input thread, blocks from the mix's thread (the pending
// messages are handed over under a lock); the rest on the user-interface thread.
// Ownership: born with one reference; holds its instance and the context it was given; the
// world must outlive it.
#include <vector>

#include "foundation/WComPtr.h"
#include "model/MidiFx.h"
#include "plugins/Lv2AudioRunner.h"

class CLv2SoftSynth final : public CLv2RunnerObject<IPlxSoftSynth>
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

    HRESULT Process(float* pStereo, int nFrames, int nRate) override;
    HRESULT Reset() override;

private:
    ~CLv2SoftSynth() override = default;
    // An LV2 instrument names no patches, notes or controllers.
    static HRESULT NoNames(IPlxSynthNameList** ppNames);

    std::vector<std::vector<BYTE>> m_pending;   // live messages for the next block, under m_lock
    CWComPtr<IUnknown> m_pContext;
};
