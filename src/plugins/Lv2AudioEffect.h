#pragma once
// An LV2 plug-in with two audio inputs and two audio outputs, hosted in-process as an audio
// effect: the mix runs it block by block (IFxBlockProcess) on interleaved stereo, the managers
// and effects bins know it as an audio effect (IBaseFilter), and its saved state is its control
// values (IPersistStream), under its URI's class id. The instance runs at the rate of the blocks
// it is given: a block at another rate starts a new instance with the same control values.
// Thread: the mix's thread runs the blocks; the state is saved and loaded on the owner's.
// Ownership: born with one reference; holds its instance, which it frees; the world must
// outlive it.
#include <string>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2Controls.h"
#include "plugins/Lv2World.h"

class CLv2AudioEffect final : public CUnknownImpl<IFxBlockProcess, IBaseFilter, IPersistStream>
{
public:
    // The rate an effect starts at, before it is given blocks.
    static constexpr int kStartRate = 48000;

    // A new effect for the loaded plug-in strUri, asked for riid: REGDB_E_CLASSNOTREG when no
    // loaded bundle has it, E_NOINTERFACE when it is no stereo audio effect,
    // CLASS_E_CLASSNOTAVAILABLE when it fails to start, E_POINTER for null ppv.
    static HRESULT Create(CLv2World& world, const std::string& strUri, REFIID riid, void** ppv);

    HRESULT Process(float* pStereo, int nFrames, int nRate) override;
    HRESULT Reset() override;

    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override { return m_controls.IsDirty() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override { return m_controls.Load(pStm); }
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override { return m_controls.Save(pStm, fClearDirty); }
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

private:
    // Frames the instance runs at once; longer blocks run in pieces.
    static constexpr int kChunk = 1024;

    CLv2AudioEffect(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                    const std::vector<CLv2World::PortRole>& roles);
    ~CLv2AudioEffect() override;
    // A running instance at nRate with every port wired; false when it fails to start.
    bool Start(int nRate);
    void Stop();

    CLv2World& m_world;
    const LilvPlugin* m_pPlugin;
    CLSID m_clsid;
    CLv2Controls m_controls;       // control ports are wired to theirs
    unsigned m_inPorts[2] = {};
    unsigned m_outPorts[2] = {};
    LilvInstance* m_pInstance = nullptr;
    int m_nRate = 0;
    std::vector<float> m_buffers;  // left in, right in, left out, right out, kChunk each
};
