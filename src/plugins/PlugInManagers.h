#pragma once
// The plug-in managers of audio effects, MIDI effects and soft synths: process-wide lists, made
// on first use, started and filled once at start-up from the LV2 plug-ins found and the registry
// entries their scan writes, and let go at exit.
// Thread: user-interface thread.
#include <string>
#include <vector>

#include "platform/base/Com.h"
#include "plugins/PlugInManager.h"

// The lifetime every kind of manager shares: made on first use, started with COM on the
// user-interface thread, let go at exit (when it uninitialises COM again).
template <class T>
class CPlugInManagerOf : public CPlugInManager
{
public:
    static T* GetInstance()
    {
        if (!s_pInstance)
            s_pInstance = new T;
        return s_pInstance;
    }
    // True when COM is usable on the calling thread.
    static bool Initialize()
    {
        GetInstance();
        return SUCCEEDED(CoInitialize(nullptr));
    }
    static void Shutdown()
    {
        delete s_pInstance;
        s_pInstance = nullptr;
        CoUninitialize();
    }

protected:
    using CPlugInManager::CPlugInManager;

private:
    static inline T* s_pInstance = nullptr;
};

class CLv2PlugInScan;
struct IFxChain;

// One audio effect an enumeration source offers.
struct CAudioEffectSource
{
    CLSID clsid;
    std::string strName;
    // A stamp of the effect's files (CPlugInChecks::StampFolder); its check is remembered
    // while they stay the same. Empty: checked at every enumeration.
    std::string strStamp = {};
};

class CAudioPlugInManager final : public CPlugInManagerOf<CAudioPlugInManager>
{
public:
    // The string id of the menu text that opens the parameter-envelope picker.
    static constexpr UINT kParamEnvelopeMenuTextId = 106;

    // Lists the stereo audio effects of the LV2 scan; always true.
    static bool Enumerate();
    // Lists the effects of two sources, the filter pass (each entry vetted by the audio engine
    // first) and the real-time pass, but the excluded classes and soft synths; always true. An
    // effect the engine refuses is left out of both passes and said in the program's log.
    static bool Enumerate(const std::vector<CAudioEffectSource>& filters,
                          const std::vector<CAudioEffectSource>& realTime);

private:
    friend class CPlugInManagerOf<CAudioPlugInManager>;
    CAudioPlugInManager();
    // The filter pass; the classes the engine refused.
    static std::vector<CLSID> ListFilters(CAudioPlugInManager& manager, const std::vector<CAudioEffectSource>& filters);
};

class CMidiPlugInManager final : public CPlugInManagerOf<CMidiPlugInManager>
{
public:
    // Lists the MIDI filters of the registry but the excluded ones; always true.
    static bool Enumerate();

private:
    friend class CPlugInManagerOf<CMidiPlugInManager>;
    CMidiPlugInManager();
};

class CSynthPlugInManager final : public CPlugInManagerOf<CSynthPlugInManager>
{
public:
    // Lists the soft synths of the registry that have a description, help file and topic; true.
    static bool Enumerate();

private:
    friend class CPlugInManagerOf<CSynthPlugInManager>;
    CSynthPlugInManager();
};

// The whole name of the installed plug-in of class clsid, looked up among the audio effects and
// then the MIDI effects; false when neither lists it.
bool FindInstalledPlugInName(const CLSID& clsid, std::string& strName);

// The LV2 plug-ins of the machine (the system's LV2 path), registered for the process: started
// before the managers enumerate, stopped at exit (their registry entries go with them).
// PrepareLv2PlugIns, when called first, reads the bundles on a worker meanwhile, so that the
// rest of the start does not wait for it; StartLv2PlugIns then takes what the worker read.
void PrepareLv2PlugIns();
void StartLv2PlugIns();
void StopLv2PlugIns();
// The stereo audio effects of a scan, as an enumeration source.
std::vector<CAudioEffectSource> GetAudioEffectSources(const CLv2PlugInScan& scan);

// The manager responsible for effect nIndex of the chain (soft synth, MIDI effect or audio
// effect, asked in that order); null when the chain has no such effect or none answers.
CPlugInManager* GetPlugInManagerForChainEntry(IFxChain* pChain, int nIndex);
