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
#include <mutex>
#include <string>
#include <vector>

#include "foundation/WComPtr.h"
#include "model/MidiFx.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2AudioRunner.h"

class CLv2SoftSynth final
    : public CUnknownImpl<IPlxSoftSynth, IFxBlockProcess, IBaseFilter, IPersistStream, IMediaParamInfo>
{
public:
    // Made by CreateLv2RunnerObject, of kind CLv2World::Kind::Instrument.
    CLv2SoftSynth(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                  const std::vector<CLv2World::PortRole>& roles)
        : m_clsid(clsid), m_runner(world, pPlugin, roles)
    {
    }
    CLv2AudioRunner& Runner() { return m_runner; }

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

    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override { return m_runner.Controls().IsDirty() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

    HRESULT GetParamCount(DWORD* pdwParams) override { return m_runner.Controls().GetParamCount(pdwParams); }
    HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) override
    {
        return m_runner.Controls().GetParamInfo(dwParamIndex, pInfo);
    }

private:
    ~CLv2SoftSynth() override = default;
    // An LV2 instrument names no patches, notes or controllers.
    static HRESULT NoNames(IPlxSynthNameList** ppNames);

    CLSID m_clsid;
    std::mutex m_lock;                          // guards the pending messages and the instance
    CLv2AudioRunner m_runner;
    std::vector<std::vector<BYTE>> m_pending;   // live messages for the next block
    CWComPtr<IUnknown> m_pContext;
};
