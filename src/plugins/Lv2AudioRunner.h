#pragma once
// One LV2 plug-in run block by block on interleaved stereo, for the audio effects (two audio
// inputs, two outputs: the block is replaced) and the instruments (one MIDI input, two audio
// outputs: the rendered block is added to it). A mono effect (one input, one output) runs as
// dual mono: one instance per channel, both wired to the same controls, so they move together.
// The instances run at the rate of the blocks they are given: a block at another rate starts new
// ones with the same control values.
// Thread: the mix's thread runs the blocks; the owner serialises the rest with them.
// Ownership: frees its instance; the world must outlive it.
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/MediaParams.h"
#include "platform/base/Persist.h"
#include "platform/base/Unknown.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2Controls.h"
#include "plugins/Lv2UiHost.h"
#include "plugins/ParamPages.h"
#include "plugins/Lv2World.h"

// A MIDI message for an instrument, nFrame frames into the block it is given with (in order).
struct CLv2BlockMessage
{
    int nFrame;
    std::vector<BYTE> bytes;
};

class CLv2AudioRunner
{
public:
    // The rate an instance starts at, before it is given blocks.
    static constexpr int kStartRate = 48000;

    // roles must be those of an audio effect or an instrument (CLv2World::KindOf).
    CLv2AudioRunner(CLv2World& world, const LilvPlugin* pPlugin, const std::vector<CLv2World::PortRole>& roles);
    ~CLv2AudioRunner();
    CLv2AudioRunner(const CLv2AudioRunner&) = delete;
    CLv2AudioRunner& operator=(const CLv2AudioRunner&) = delete;

    CLv2Controls& Controls() { return m_controls; }
    CLv2World& World() { return m_world; }
    const LilvPlugin* Plugin() const { return m_pPlugin; }
    // A running instance at nRate with every port wired; false when it fails to start.
    bool Start(int nRate);
    // Runs nFrames; an instrument is given the MIDI messages at their frames (ordered by frame;
    // one past the block counts as its last frame).
    HRESULT Process(float* pStereo, int nFrames, int nRate, const std::vector<CLv2BlockMessage>& midi);
    // Forgets what earlier blocks left behind.
    HRESULT Reset();

private:
    // Frames the instance runs at once; longer blocks run in pieces.
    static constexpr int kChunk = 1024;

    void Stop();
    // A running instance at nRate with its controls wired; null when it fails to start.
    LilvInstance* StartInstance(int nRate);
    // The MIDI input sequence of the piece [nFrom, nFrom + nFrames) of a block: the messages of
    // midi from *pnNext on that fall in it (the piece's last takes the rest), *pnNext moved on.
    void FillMidi(const std::vector<CLv2BlockMessage>& midi, size_t* pnNext, int nFrom, int nFrames, bool bLast);

    CLv2World& m_world;
    const LilvPlugin* m_pPlugin;
    CLv2Controls m_controls;         // control ports are wired to theirs
    bool m_bInstrument = false;
    bool m_bDualMono = false;
    unsigned m_inPorts[2] = {};
    unsigned m_outPorts[2] = {};
    unsigned m_nMidiPort = 0;
    LV2_URID m_uMidiEvent;
    LV2_URID m_uSequence;
    LilvInstance* m_pInstance = nullptr;
    LilvInstance* m_pRightInstance = nullptr;   // a dual-mono effect's right channel
    int m_nRate = 0;
    std::vector<float> m_buffers;    // left in, right in, left out, right out, kChunk each
    std::vector<uint64_t> m_midiBuffer;   // the MIDI input's atom sequence, 8-byte aligned
};

// What the audio effects and soft synths on a runner share: the identity of an audio object
// (IBaseFilter), their class id and saved control values (IPersistStream), the controls'
// description (IMediaParamInfo) and values (IMediaParams), the host's generic pages that show
// them (ISpecifyPropertyPages), and the reset of the block interface
// (IFxBlockProcess, whose Process each kind writes), and what the plug-in's own window needs
// (ILv2PlugInUi). A block's run, a reset and loading, saving
// or setting the values take turns under m_lock.
template <class... Interfaces>
class CLv2RunnerObject
    : public CUnknownImpl<Interfaces..., IFxBlockProcess, IBaseFilter, IPersistStream, IMediaParamInfo, IMediaParams,
                          IParamValueNames, ISpecifyPropertyPages, ILv2PlugInUi>
{
public:
    CLv2RunnerObject(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid,
                     const std::vector<CLv2World::PortRole>& roles)
        : m_clsid(clsid), m_runner(world, pPlugin, roles)
    {
    }
    CLv2AudioRunner& Runner() { return m_runner; }

    HRESULT Reset() override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_runner.Reset();
    }

    HRESULT GetClassID(CLSID* pClassID) override
    {
        if (!pClassID)
            return E_POINTER;
        *pClassID = m_clsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return m_runner.Controls().IsDirty() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_runner.Controls().Load(pStm);
    }
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_runner.Controls().Save(pStm, fClearDirty);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override
    {
        if (!pcbSize)
            return E_POINTER;
        pcbSize->QuadPart = m_runner.Controls().GetSizeMax();
        return S_OK;
    }

    HRESULT GetParamCount(DWORD* pdwParams) override { return m_runner.Controls().GetParamCount(pdwParams); }
    HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) override
    {
        return m_runner.Controls().GetParamInfo(dwParamIndex, pInfo);
    }
    HRESULT GetValueNameCount(DWORD dwParam, ULONG* pnNames) override
    {
        return m_runner.Controls().GetValueNameCount(dwParam, pnNames);
    }
    HRESULT GetValueName(DWORD dwParam, ULONG nName, MP_DATA* pValue, WCHAR* pszName) override
    {
        return m_runner.Controls().GetValueName(dwParam, nName, pValue, pszName);
    }
    HRESULT GetParam(DWORD dwParamIndex, MP_DATA* pValue) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_runner.Controls().GetParam(dwParamIndex, pValue);
    }
    HRESULT SetParam(DWORD dwParamIndex, MP_DATA value) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_runner.Controls().SetParam(dwParamIndex, value);
    }

    HRESULT GetPages(CAUUID* pPages) override
    {
        return GetLv2PlugInPages(static_cast<IMediaParamInfo*>(this), m_runner.World(), m_runner.Plugin(), m_clsid,
                                 pPages);
    }

    CLv2World& GetWorld() override { return m_runner.World(); }
    const LilvPlugin* GetPlugin() override { return m_runner.Plugin(); }
    float GetPortValue(unsigned nPort) override
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        CLv2Controls& controls = m_runner.Controls();
        return nPort < controls.GetPortCount() ? *controls.Port(nPort) : 0.0f;
    }
    int GetParamOfPort(unsigned nPort) override { return m_runner.Controls().ParamOfPort(nPort); }
    double GetSampleRate() override { return CLv2AudioRunner::kStartRate; }
    bool PostWindowMessage(unsigned nPort, const LV2_Atom& atom) override
    {
        return m_runner.Controls().PostWindowMessage(nPort, atom);
    }
    std::vector<CLv2AtomMessage> TakePlugInMessages() override { return m_runner.Controls().TakePlugInMessages(); }

protected:
    ~CLv2RunnerObject() override = default;

    std::mutex m_lock;
    CLSID m_clsid;
    CLv2AudioRunner m_runner;
};

// A new object T (made from the world, the plug-in, its class id and its port roles, holding a
// runner it hands out as Runner()) for the loaded plug-in strUri, asked for riid:
// REGDB_E_CLASSNOTREG when no loaded bundle has it, E_NOINTERFACE when it is not of the kind,
// CLASS_E_CLASSNOTAVAILABLE when it fails to start, E_POINTER for null ppv.
template <class T>
HRESULT CreateLv2RunnerObject(CLv2World& world, const std::string& strUri, CLv2World::Kind kind, REFIID riid,
                              void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    const LilvPlugin* pPlugin = world.FindPlugin(strUri);
    if (!pPlugin)
        return REGDB_E_CLASSNOTREG;
    const std::vector<CLv2World::PortRole> roles = world.GetPortRoles(pPlugin);
    if (CLv2World::KindOf(roles) != kind)
        return E_NOINTERFACE;
    T* pObject = new (std::nothrow) T(world, pPlugin, Lv2ClassId(strUri), roles);
    if (!pObject)
        return E_OUTOFMEMORY;
    HRESULT hr = CLASS_E_CLASSNOTAVAILABLE;
    if (pObject->Runner().Start(CLv2AudioRunner::kStartRate))
        hr = pObject->QueryInterface(riid, ppv);
    pObject->Release();
    return hr;
}
