#pragma once
// An LV2 plug-in with a MIDI input and a MIDI output, hosted in-process as a MIDI effect: the
// chain drives it through IPlxEventFilter like any other effect. Each window of ticks is one
// run of the plug-in at one frame per tick (the instance is made at a nominal 1,920 frames per
// second: 960 ticks per quarter at 120 beats per minute); events go in at their tick offset.
// A note goes in as a note-on and a note-off in the same run, so a run lasts to the latest end
// of the window's notes; the plug-in's note-ons and note-offs are paired again into notes.
// Records MIDI cannot carry (texts, lyrics, track mutes) pass by the plug-in unchanged. From the
// host context it takes the tempo and meter maps: a plug-in whose MIDI input takes time
// positions gets the position, tempo and meter of each run's first tick before its events.
// Its saved state (IPersistStream) is its control values, described as parameters
// (IMediaParamInfo) and shown on the host's generic page or the plug-in's own window
// (ISpecifyPropertyPages, ILv2PlugInUi); its class id is its URI's.
// Thread: the play thread and the input thread (echo) may drive the same effect at once: its
// runs take turns, and so do loading and saving its state.
// Ownership: born with one reference; holds its instance, which it frees; the world must
// outlive it.
#include <mutex>
#include <string>
#include <vector>

#include <lv2/atom/forge.h>

#include "engine/PlxMidiEffect.h"
#include "foundation/WComPtr.h"
#include "model/TimeServer.h"
#include "platform/base/Persist.h"
#include "plugins/Lv2Controls.h"
#include "plugins/Lv2UiHost.h"
#include "plugins/Lv2World.h"
#include "plugins/ParamPages.h"
#include "plugins/PlxHostInterfaces.h"

class CLv2MidiEffect final
    : public CUnknownImpl<IPlxEventFilter, IPersistStream, IMediaParamInfo, IMediaParams, IParamValueNames,
                          ISpecifyPropertyPages, ILv2PlugInUi>
{
public:
    // Frames per second of every instance.
    static constexpr double kSampleRate = 1920.0;

    // A new effect for the loaded plug-in strUri, one reference for the caller:
    // REGDB_E_CLASSNOTREG when no loaded bundle has it, E_NOINTERFACE when it lacks one MIDI
    // input and one MIDI output or has ports a MIDI effect cannot feed (it is never run),
    // CLASS_E_CLASSNOTAVAILABLE when it fails to start, E_POINTER for null ppEffect.
    static HRESULT Create(CLv2World& world, const std::string& strUri, IPlxEventFilter** ppEffect);

    HRESULT Connect(IUnknown* pContext) override;
    HRESULT Disconnect() override;
    HRESULT OnStart(LONG lTick, IPlxEventQueue* pOutput) override;
    HRESULT OnLoop(LONG lLoopStart, LONG lLoopEnd, IPlxEventQueue* pOutput) override;
    HRESULT OnStop(LONG lTick, IPlxEventQueue* pOutput) override;
    HRESULT OnEvents(LONG lFrom, LONG lThru, IPlxEventQueue* pInput, IPlxEventQueue* pOutput) override;
    HRESULT OnInput(IPlxDataQueue* pInput, IPlxDataQueue* pOutput) override;

    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override { return m_controls.IsDirty() ? S_OK : S_FALSE; }
    HRESULT Load(IStream* pStm) override
    {
        const std::lock_guard<std::mutex> lock(m_runLock);
        return m_controls.Load(pStm);
    }
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override
    {
        const std::lock_guard<std::mutex> lock(m_runLock);
        return m_controls.Save(pStm, fClearDirty);
    }
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;

    HRESULT GetParamCount(DWORD* pdwParams) override { return m_controls.GetParamCount(pdwParams); }
    HRESULT GetParamInfo(DWORD dwParamIndex, MP_PARAMINFO* pInfo) override
    {
        return m_controls.GetParamInfo(dwParamIndex, pInfo);
    }
    HRESULT GetValueNameCount(DWORD dwParam, ULONG* pnNames) override
    {
        return m_controls.GetValueNameCount(dwParam, pnNames);
    }
    HRESULT GetValueName(DWORD dwParam, ULONG nName, MP_DATA* pValue, WCHAR* pszName) override
    {
        return m_controls.GetValueName(dwParam, nName, pValue, pszName);
    }
    HRESULT GetParam(DWORD dwParamIndex, MP_DATA* pValue) override
    {
        const std::lock_guard<std::mutex> lock(m_runLock);
        return m_controls.GetParam(dwParamIndex, pValue);
    }
    HRESULT SetParam(DWORD dwParamIndex, MP_DATA value) override
    {
        const std::lock_guard<std::mutex> lock(m_runLock);
        return m_controls.SetParam(dwParamIndex, value);
    }

    HRESULT GetPages(CAUUID* pPages) override
    {
        return GetLv2PlugInPages(static_cast<IMediaParamInfo*>(this), m_world, m_pPlugin, m_clsid, pPages);
    }

    CLv2World& GetWorld() override { return m_world; }
    const LilvPlugin* GetPlugin() override { return m_pPlugin; }
    float GetPortValue(unsigned nPort) override
    {
        const std::lock_guard<std::mutex> lock(m_runLock);
        return nPort < m_controls.GetPortCount() ? *m_controls.Port(nPort) : 0.0f;
    }
    int GetParamOfPort(unsigned nPort) override { return m_controls.ParamOfPort(nPort); }
    double GetSampleRate() override { return kSampleRate; }
    bool PostWindowMessage(unsigned nPort, const LV2_Atom& atom) override
    {
        return m_controls.PostWindowMessage(nPort, atom);
    }
    std::vector<CLv2AtomMessage> TakePlugInMessages() override { return m_controls.TakePlugInMessages(); }

    // A MIDI message at a tick, as it goes into or comes out of a run.
    struct Message
    {
        LONG lTick;
        std::vector<BYTE> bytes;
    };

private:
    CLv2MidiEffect(CLv2World& world, const LilvPlugin* pPlugin, const CLSID& clsid, LilvInstance* pInstance,
                   unsigned nMidiIn, unsigned nMidiOut, bool bTakesTime, CLv2Controls controls);
    ~CLv2MidiEffect() override;

    // Writes the time position of lTick, when the context gives the maps.
    void ForgePosition(LV2_Atom_Forge* pForge, LONG lTick);
    // Runs the plug-in over frames [0, nFrames) from lFrom; the messages must be in tick order;
    // bPosition puts the time position of lFrom first. Answers the plug-in's messages in order.
    std::vector<Message> Run(LONG lFrom, LONG nFrames, const std::vector<Message>& in, bool bPosition);

    CLv2World& m_world;
    const LilvPlugin* m_pPlugin;
    LilvInstance* m_pInstance;
    unsigned m_nMidiIn;
    unsigned m_nMidiOut;
    bool m_bTakesTime;
    CWComPtr<IPlxTempoMap> m_pTempo;          // from the context; null before Connect
    CWComPtr<IPlxMeterMap> m_pMeters;
    CLSID m_clsid;
    std::mutex m_runLock;                     // held by a run and by loading or saving the state
    CLv2Controls m_controls;                  // control ports are wired to theirs
    std::vector<uint64_t> m_inBuffer;         // the input atom sequence, 8-byte aligned
    std::vector<uint64_t> m_outBuffer;
    BYTE m_bPort = 0;                         // the port of the last input record
    LV2_URID m_uMidiEvent;
    LV2_URID m_uSequence;
    LV2_URID m_uChunk;
    LV2_URID m_uPosition;
    LV2_URID m_uFrame;
    LV2_URID m_uSpeed;
    LV2_URID m_uBar;
    LV2_URID m_uBarBeat;
    LV2_URID m_uBeatUnit;
    LV2_URID m_uBeatsPerBar;
    LV2_URID m_uBeatsPerMinute;
};

// The MIDI messages of one plug-in event at its tick, a note as its note-on and its note-off;
// false, nothing added, for an event MIDI cannot carry. pFactory holds system-exclusive bytes.
bool PlxRecordToMidi(const PlxEventRecord& r, IPlxBufferFactory* pFactory, std::vector<CLv2MidiEffect::Message>& out);
