#pragma once
// An LV2 plug-in with two audio inputs and two audio outputs, hosted in-process as an audio
// effect: the mix runs it block by block (IFxBlockProcess) on interleaved stereo, the managers
// and effects bins know it as an audio effect (IBaseFilter), and its saved state is its control
// values (IPersistStream), described as parameters (IMediaParamInfo), under its URI's class id.
// Thread: the mix's thread runs the blocks; the state is saved and loaded on the owner's, in
// turn with them.
// Ownership: born with one reference; holds its instance (CLv2AudioRunner); the world must
// outlive it.
#include <mutex>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2AudioRunner.h"

class CLv2AudioEffect final
    : public CUnknownImpl<IFxBlockProcess, IBaseFilter, IPersistStream, IMediaParamInfo>
{
public:
    // Made by CreateLv2RunnerObject, of kind CLv2World::Kind::AudioEffect.
    CLv2AudioEffect(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                    const std::vector<CLv2World::PortRole>& roles)
        : m_clsid(clsid), m_runner(world, pPlugin, roles)
    {
    }
    CLv2AudioRunner& Runner() { return m_runner; }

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
    ~CLv2AudioEffect() override = default;

    CLSID m_clsid;
    std::mutex m_lock;   // a block's run, a reset and loading or saving the state take turns
    CLv2AudioRunner m_runner;
};
