/*
 * Builds the process-wide lists of audio effects, MIDI effects and soft synths, and manages the
 * LV2 world and scan behind the audio list. StartLv2PlugIns must come before the audio
 * enumeration, because that takes its LV2 effects from the current scan and finds none without
 * one. Audio sources go through two passes: the first vets them and creates entries marked
 * off-line, the second marks those entries real-time or adds new ones. MIDI effects and synths
 * come straight from the registry readers. Each enumeration ends by grouping its finished list,
 * and the lookups at the end read those lists.
 */
#include "plugins/PlugInManagers.h"

#include <algorithm>
#include <csignal>
#include <future>
#include <iterator>
#include <memory>

#include "engine/PlxMidiEffect.h"
#include "model/MidiFx.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudFxFactory.h"
#include "platform/audioengine/AudioEngine.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/ProgramLog.h"
#include "platform/base/Registry.h"
#include "platform/base/TaskMem.h"
#include "plugins/Lv2PlugInScan.h"
#include "plugins/PlugInChecks.h"
#include "plugins/PlugInRegistry.h"

namespace {

// Classes never listed as audio effects.
constexpr const char* kOwnClasses[] = {"{CFDBCF35-29FB-11D4-8551-009027DC745A}", "{D9F27F11-E138-11CF-BBFD-00AA00A8658E}"};

// Classes the filter pass leaves out.
constexpr const char* kExcludedFilters[] = {
    "{52B63860-DC93-11CE-A099-00AA00479A58}", "{08AF6540-4F21-11CF-AACB-0020AF0B99A3}",
    "{022B8142-0946-11CF-BCB1-444553540000}", "{6A08CF80-0E18-11CF-A24D-0020AFD79767}",
    "{B4CA2970-DD2B-11D0-9DFA-00AA00AF3494}", "{F8388A40-D5BB-11D0-BE5A-0080C706568E}",
    "{4A2286E0-7BEF-11CE-9BD9-0000E202599C}", "{4009F700-AEBA-11D1-8344-00C04FB92EB7}",
    "{DA6B07A0-AB5D-11D0-9DD3-00AA006BA2BA}", "{38BE3000-DBF4-11D0-860E-00A024CFEF6D}",
    "{86D0F280-2510-11D1-9B67-006097BA977C}", "{46E32B01-A465-11D1-B550-006097242D8D}",
    "{73F7A062-8829-11D1-B550-006097242D8D}", "{17CCA71B-ECD7-11D0-B908-00A0C9223196}",
    "{22E24591-49D0-11D2-BB50-006008320064}", "{F6488D47-8748-11D1-9A70-00A0C90DA1EF}",
    "{15EAE3E0-874A-11D1-9A70-00A0C90DA1EF}", "{15EAE3E2-874A-11D1-9A70-00A0C90DA1EF}",
    "{FEE0D121-1CD3-11D3-A9CA-00AA00C7EF04}", "{E6858E01-F3DD-11D2-87DB-00C0F02D00F6}",
    "{0FCB6383-3F0C-11D1-811C-00600817C3C9}", "{CFDBCF36-29FB-11D4-8551-009027DC745A}",
    "{A3BBEF80-C3FD-11D1-9A70-00A0C90DA1EF}", "{B96A37C0-7BB8-11D1-811C-00600817C3C9}",
    "{B96A37C1-7BB8-11D1-811C-00600817C3C9}", "{B96A37C2-7BB8-11D1-811C-00600817C3C9}",
    "{F701EBE0-5CFB-11D1-811C-00600817C3C9}", "{73D35440-2EEE-11D3-9A5E-006008C4F42D}",
    "{37991421-0EE0-11D3-A3A3-00104BC92418}", "{F7E670C0-DB43-11CF-BBFA-00AA00A8658E}",
    "{F7FDEB7D-B94C-11CF-BBF8-00AA00A8658E}", "{F7FDEB7E-B94C-11CF-BBF8-00AA00A8658E}",
    "{6E4FD240-5431-11D0-B2DE-444553540000}", "{E1BA0A80-E4A0-11CF-BBFD-00AA00A8658E}",
    "{851392E0-DB55-11D0-835E-00609779959B}", "{52CAB881-EE61-11D0-B2DE-444553540000}",
    "{D9F27F11-E138-11CF-BBFD-00AA00A8658E}", "{CDCDD6A0-C016-11D0-82A4-00AA00B5CA1B}",
    "{26721E10-390C-11D0-8A22-00A0C90C9156}", "{1AE60860-8297-11D0-9643-00AA00A89C1D}",
    "{AF7D8180-A8F9-11CF-9A46-00AA00B7DAD1}", "{C1F400A0-3F08-11D3-9F0B-006008039E37}",
    "{145BC782-FC0C-11CF-BE4B-00AA003F29A1}", "{7E2E0DC1-31FD-11D2-9C21-00104B3801F6}",
    "{4199559B-B514-4FD7-A58C-16715CFA7811}", "{59DB0681-A690-447A-98F9-D9A47F99E83D}",
    "{985DAF67-589F-4B8D-8BBC-D7AD651B9022}", "{5AC2B862-A2A5-4FA2-9595-60B926F6D2F1}",
    "{E771DD99-7352-4F30-9F6D-6A30F53D2715}",
};

// Classes the real-time pass leaves out.
constexpr const char* kExcludedRealTime[] = {
    "{DAFD8210-5711-4B91-9FE3-F75B7AE279BF}", "{EFE6629C-81F7-4281-BD91-C9D604A95AF6}",
    "{EFCA3D92-DFD8-4672-A603-7420894BAD98}", "{EF3E932C-D40B-4F51-8CCF-3F98F1B29D5D}",
    "{EF114C90-CD1D-484E-96E5-09CFAF912A21}", "{EF011F79-4000-406D-87AF-BFFB3FC39D57}",
    "{120CED89-3BF4-4173-A132-3CB406CF3231}", "{EF985E71-D5C7-42D4-BA4D-2D073E2E96F4}",
    "{87FC0268-9A55-4360-95AA-004A1D9DE26C}", "{B2DBA270-9F49-4513-AC13-76496D6EBA3A}",
    "{D01BC8E2-70AD-4976-9612-21B37ED5C8E8}", "{13A7995E-7D8F-45B4-9C77-819265225763}",
    "{95037DA1-6ED9-4B27-8CFF-9AD3DFB0B2F2}",
};

// The comparison is on exact text, so a table entry matches only when it is written just as
// GuidToString writes the id, braces and letter case included.
template <size_t N>
bool IsListed(const char* const (&table)[N], const CLSID& clsid)
{
    const std::string strClsid = GuidToString(clsid);
    return std::any_of(std::begin(table), std::end(table), [&](const char* psz) { return strClsid == psz; });
}

// The fatal-signal handlers of the process, saved when made and put back when let go.
class CFatalSignalHandlers
{
public:
    // A null new action makes sigaction only report the current handler, so making the object
    // changes nothing in the process.
    CFatalSignalHandlers()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], nullptr, &m_saved[i]);
    }
    // Puts back all five handlers, whether or not they were replaced meanwhile, so a handler
    // installed on purpose during the object's lifetime is lost too.
    ~CFatalSignalHandlers()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_saved[i], nullptr);
    }
    // A copy would restore the same handlers a second time, possibly over ones set after the first
    // object was let go.
    CFatalSignalHandlers(const CFatalSignalHandlers&) = delete;
    CFatalSignalHandlers& operator=(const CFatalSignalHandlers&) = delete;

private:
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
    // Entry i belongs to kSignals[i]; the constructor and destructor rely on the two arrays
    // running in step.
    struct sigaction m_saved[std::size(kSignals)] = {};
};

// The audio engine's answer whether the class may go into a chain.
HRESULT VetEffect(const CLSID& clsid)
{
    IAudConfig* pConfig = nullptr;
    const HRESULT hrConfig = AudGetAudioConfig(&pConfig);
    // Without a configuration the engine cannot be asked, so that error stands as the answer for
    // the class.
    if (FAILED(hrConfig))
        return hrConfig;
    const HRESULT hr = pConfig->VetEffect(clsid);
    pConfig->Release();
    return hr;
}

// MIDI effects that are never listed.
constexpr CLSID kExcludedMidiEffects[] = {
    {0xB7441A60, 0x0F5B, 0x11D2, {0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}},
    {0x20648980, 0x2230, 0x11D2, {0xAF, 0x6A, 0x00, 0x10, 0x4B, 0xC9, 0x20, 0x0C}},
    {0x5FA5E6E3, 0x0A82, 0x11D2, {0x91, 0x34, 0x00, 0x60, 0x08, 0x17, 0xCD, 0xCA}},
    {0x012F4602, 0x10EB, 0x11D2, {0xA2, 0x66, 0x00, 0xAA, 0x00, 0x61, 0xEA, 0x5D}},
    {0xBD337AA1, 0xDC8E, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}},
    {0x03A707E0, 0xEF2D, 0x11D1, {0xAF, 0xFF, 0x00, 0xA0, 0xC9, 0x0D, 0xA0, 0x71}},
    {0xFB965400, 0xF92E, 0x11D1, {0xAF, 0xFF, 0x00, 0xA0, 0xC9, 0x0D, 0xA0, 0x71}},
    {0x75547F20, 0xE36C, 0x11D1, {0xAF, 0xFF, 0x00, 0xA0, 0xC9, 0x0D, 0xA0, 0x71}},
};

// The class's display name; its class id when the registry gives none.
std::string DisplayName(const CLSID& clsid)
{
    // Names of up to 127 bytes fit beside the terminator; a longer, empty or missing one makes
    // GetUserTypeName return false, and the class id is shown instead.
    char szName[128] = {};
    return GetUserTypeName(&clsid, szName, sizeof(szName)) ? std::string(szName) : GuidToString(clsid);
}

// The texts and topic of the ZentrickPlugIns entry of a class; empty and -1 where absent.
struct PlugInHelp
{
    std::string strDescription;
    std::string strHelpFile;
    LONG lTopic = -1;
};

// Reads each value on its own, so an entry with only a description still yields that, with the
// help file left empty and the topic at -1.
PlugInHelp ReadPlugInHelp(const CLSID& clsid)
{
    PlugInHelp help;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, (std::string(kPlugInHelpKey) + "\\" + GuidToString(clsid)).c_str(), 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return help;
    // The loop writes through pointers to the two members of help. psz starts null and is set only
    // by a successful read, so the free after it is right on both paths.
    for (auto [pszValue, pstr] : {std::pair{"Description", &help.strDescription}, {"HelpFilePath", &help.strHelpFile}}) {
        char* psz = nullptr;
        if (SUCCEEDED(ReadRegistryString(hKey, pszValue, &psz)))
            *pstr = psz;
        CoTaskMemFree(psz);
    }
    DWORD dwTopic = 0;
    DWORD cb = sizeof(dwTopic);
    // The topic is taken only when exactly four bytes came back; otherwise -1 stays. A stored
    // 0xFFFFFFFF also becomes -1 in the cast and so reads as no topic.
    if (RegQueryValueEx(hKey, "HelpFileTopic", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwTopic), &cb) ==
            ERROR_SUCCESS && cb == sizeof(dwTopic))
        help.lTopic = static_cast<LONG>(dwTopic);
    RegCloseKey(hKey);
    return help;
}

// The process's LV2 plug-ins, between StartLv2PlugIns and StopLv2PlugIns.
CLv2World* s_pLv2World = nullptr;
// Holds a reference to *s_pLv2World, so it must never outlive that world. Null before the first
// start and after each stop, which is how the other functions tell whether plug-ins are available.
CLv2PlugInScan* s_pLv2Scan = nullptr;
// The world PrepareLv2PlugIns reads on a worker, until StartLv2PlugIns takes it; one never taken
// (a process that ends before its plug-ins start) goes with the future.
std::future<std::unique_ptr<CLv2World>> s_preparedLv2World;

// Runs on the worker or on the calling thread. It touches none of the statics above and hands the
// world over by ownership, so the two ways need no locking between them.
std::unique_ptr<CLv2World> LoadSystemLv2World()
{
    auto pWorld = std::make_unique<CLv2World>();
    pWorld->LoadSystemPlugins();
    return pWorld;
}

} // namespace

CAudioPlugInManager::CAudioPlugInManager() : CPlugInManagerOf(0xDE00, 0xDEFF, 17224) {}

// The filter pass: skips excluded classes, has the rest checked, and adds an entry for each that
// passes until the manager is full. Only classes that failed the check are returned; those skipped
// for another reason are not, so the real-time pass judges them afresh.
std::vector<CLSID> CAudioPlugInManager::ListFilters(CAudioPlugInManager& manager,
                                                    const std::vector<CAudioEffectSource>& filters)
{
    // A plug-in module loaded while listing must not keep fatal signals for itself.
    const CFatalSignalHandlers savedHandlers;
    // The results go to the registry in one save; a check's mark is saved on its own.
    const CRegistrySaveBatch batch;
    // Locals go in reverse order: the checks first, then the batch, and the signal handlers are
    // restored last, after everything that may have loaded a module.
    CPlugInChecks checks;
    std::vector<CLSID> refused;
    for (const CAudioEffectSource& source : filters) {
        // Tested before the check, so an excluded class is never handed to the engine and never
        // counts as refused.
        if (IsListed(kOwnClasses, source.clsid) || IsListed(kExcludedFilters, source.clsid))
            continue;
        // One effect that fails leaves only itself out, never the effects listed after it.
        const HRESULT hr = checks.Check(source.clsid, source.strStamp, &VetEffect);
        if (FAILED(hr)) {
            ProgramLog("the audio effect \"%s\" failed its check (0x%08X) and is left out", source.strName.c_str(),
                       static_cast<unsigned>(hr));
            refused.push_back(source.clsid);
            continue;
        }
        // The name must leave room for a terminator in CFxInfo::szName. An effect left out here
        // for its name is not refused, so the real-time pass, which has no such limit, can still
        // list it.
        if (source.strName.size() >= sizeof(CFxInfo::szName) || AudIsSoftSynthClass(source.clsid))
            continue;
        PlugInHelp help = ReadPlugInHelp(source.clsid);
        auto pPlugIn = std::make_unique<CAudioPlugIn>(source.clsid, IID_IBaseFilter,
                                                      RewriteStereoName(source.strName),
                                                      std::move(help.strDescription),
                                                      std::move(help.strHelpFile), help.lTopic);
        // Only the off-line flag is set here; the real-time flag follows in the second pass if the
        // class is among its sources too.
        pPlugIn->m_bOffLine = true;
        manager.Add(std::move(pPlugIn));
        if (manager.IsFull())
            break;
    }
    return refused;
}

// The filter pass must run first, since the real-time pass looks up its entries by class. An
// effect in both sources ends as one entry with both flags; one found only in realTime gets an
// IID_IUnknown entry with the real-time flag alone.
bool CAudioPlugInManager::Enumerate(const std::vector<CAudioEffectSource>& filters,
                                    const std::vector<CAudioEffectSource>& realTime)
{
    CAudioPlugInManager* pManager = GetInstance();
    const std::vector<CLSID> refused = ListFilters(*pManager, filters);
    for (const CAudioEffectSource& source : realTime) {
        // The refused classes are tested here because an LV2 effect stands in both sources and
        // would otherwise come back through this pass.
        if (IsListed(kOwnClasses, source.clsid) || IsListed(kExcludedRealTime, source.clsid) ||
            AudIsSoftSynthClass(source.clsid) || std::find(refused.begin(), refused.end(), source.clsid) != refused.end())
            continue;
        // Also catches a class that occurs twice in realTime: the second occurrence finds the
        // entry made for the first, so no duplicate is added.
        if (CPlugIn* pListed = pManager->FindByClsid(source.clsid)) {
            pListed->m_bRealTime = true;
            continue;
        }
        // Goes on instead of stopping, because a later source may match an entry already listed
        // and still needs its real-time flag.
        if (pManager->IsFull())
            continue;
        // A real-time source carries no help entry, so its name doubles as the description, the
        // help file is empty and the topic is -1.
        auto pPlugIn = std::make_unique<CAudioPlugIn>(source.clsid, IID_IUnknown, source.strName,
                                                      source.strName, std::string(), -1);
        pPlugIn->m_bRealTime = true;
        pManager->Add(std::move(pPlugIn));
    }
    // Grouping comes after the last Add, so that it sees the names of both passes together.
    pManager->GroupByPrefix();
    return true;
}

CMidiPlugInManager::CMidiPlugInManager() : CPlugInManagerOf(0xDD00, 0xDDFF, 17338) {}

// Walks the MIDI filter subkeys by index and stops early once the manager is full.
bool CMidiPlugInManager::Enumerate()
{
    CMidiPlugInManager* pManager = GetInstance();
    for (int i = 0; i < GetMidiFilterCount() && !pManager->IsFull(); ++i) {
        CLSID clsid = GUID_NULL;
        // A subkey whose name is not a class id is passed over like an excluded one; it does not
        // end the loop, so the filters after it are still listed.
        if (!GetMidiFilterClsid(i, &clsid) ||
            std::find(std::begin(kExcludedMidiEffects), std::end(kExcludedMidiEffects), clsid) !=
                std::end(kExcludedMidiEffects))
            continue;
        PlugInHelp help = ReadPlugInHelp(clsid);
        auto pPlugIn = std::make_unique<CMidiPlugIn>(clsid, IID_IPlxEventFilter, DisplayName(clsid),
                                                     std::move(help.strDescription),
                                                     std::move(help.strHelpFile), help.lTopic);
        // Both flags are set at once: MIDI effects have a single source, with no second pass to
        // add the other.
        pPlugIn->m_bRealTime = true;
        pPlugIn->m_bOffLine = true;
        pManager->Add(std::move(pPlugIn));
    }
    pManager->GroupByPrefix();
    return true;
}

CSynthPlugInManager::CSynthPlugInManager() : CPlugInManagerOf(0xDC00, 0xDCFF, 18201) {}

// Unlike the other two lists, this takes description, help file and topic from the synth's own
// subkey, and a synth lacking one of them is not listed.
bool CSynthPlugInManager::Enumerate()
{
    CSynthPlugInManager* pManager = GetInstance();
    for (int i = 0; i < GetSoftSynthCount() && !pManager->IsFull(); ++i) {
        CLSID clsid = GUID_NULL;
        char* pszDescription = nullptr;
        char* pszHelpFile = nullptr;
        DWORD dwTopic = 0;
        // Compared with S_OK itself, since S_FALSE, the answer without the synths key, would pass
        // a SUCCEEDED test while both texts are still null.
        if (GetSoftSynthInfo(i, &clsid, &pszDescription, &pszHelpFile, &dwTopic) == S_OK) {
            auto pPlugIn = std::make_unique<CSynthPlugIn>(clsid, IID_IBaseFilter, DisplayName(clsid),
                                                          pszDescription, pszHelpFile,
                                                          static_cast<LONG>(dwTopic));
            pPlugIn->m_bRealTime = true;
            pManager->Add(std::move(pPlugIn));
        }
        // Freed outside the condition because a failed call may already have delivered the
        // description, for example when only the help file is missing. Null pointers are fine
        // here.
        CoTaskMemFree(pszDescription);
        CoTaskMemFree(pszHelpFile);
    }
    pManager->GroupByPrefix();
    return true;
}

// Gathers the sources from the running scan and the engine's factory, then hands them to the two
// passes.
bool CAudioPlugInManager::Enumerate()
{
    // Without a scan this is empty, and only the engine's own effects remain to be listed.
    const std::vector<CAudioEffectSource> lv2 = s_pLv2Scan ? GetAudioEffectSources(*s_pLv2Scan) : std::vector<CAudioEffectSource>();
    // Every LV2 effect runs in chains; so do the engine's own, which it offers by its factory.
    std::vector<CAudioEffectSource> realTime = lv2;
    IFxFactory* pFactory = nullptr;
    if (AudGetFxFactory(&pFactory)) {
        for (int i = 0; i < pFactory->GetFxCount(); ++i) {
            CFxInfo info;
            info.dwVersion = 2;
            // The stamp is left empty, which does no harm because the real-time pass never checks
            // its sources.
            if (pFactory->GetFxInfo(i, &info))
                realTime.push_back({info.clsid, info.szName});
        }
        pFactory->Release();
    }
    // The LV2 effects go in as both sources and so are vetted and get both flags. The engine's own
    // are only in realTime, so they are listed without a check and for real-time use alone.
    return Enumerate(lv2, realTime);
}

// Copies the class, name and stamp of the scan's audio effects, so the result stays valid after
// the scan is deleted.
std::vector<CAudioEffectSource> GetAudioEffectSources(const CLv2PlugInScan& scan)
{
    std::vector<CAudioEffectSource> sources;
    for (const CLv2PlugInScan::Entry& entry : scan.GetEntries())
        if (entry.kind == CLv2World::Kind::AudioEffect)
            sources.push_back({entry.clsid, entry.strName, entry.strStamp});
    return sources;
}

void PrepareLv2PlugIns()
{
    // Does nothing once a world exists or while a prepared one waits to be taken, so repeated
    // calls never start a second worker.
    if (!s_pLv2World && !s_preparedLv2World.valid())
        s_preparedLv2World = std::async(std::launch::async, &LoadSystemLv2World);
}

// Takes the world from the first place that has one: the one kept from an earlier run, the
// worker's, for which get() waits if it is still reading, or one loaded here. get() also empties
// the future, so the worker's world is taken only once. A call while a scan exists does nothing.
void StartLv2PlugIns()
{
    if (s_pLv2Scan)
        return;
    // A restart scans again on the world kept at the last stop (effects may still run on it).
    if (!s_pLv2World)
        s_pLv2World = (s_preparedLv2World.valid() ? s_preparedLv2World.get() : LoadSystemLv2World()).release();
    s_pLv2Scan = new CLv2PlugInScan(*s_pLv2World);
    s_pLv2Scan->Register();
}

void StopLv2PlugIns()
{
    // The world stays: effects still held by documents or the clipboard run on it.
    delete s_pLv2Scan;
    // Cleared so that a later start makes a new scan and the audio enumeration sees that there is
    // none.
    s_pLv2Scan = nullptr;
}

// Decides by the interfaces the effect answers to, not by looking its class up, so the manager
// returned need not list the effect.
CPlugInManager* GetPlugInManagerForChainEntry(IFxChain* pChain, int nIndex)
{
    IUnknown* pEffect = nullptr;
    if (!pChain || !pChain->GetUnknown(nIndex, &pEffect) || !pEffect)
        return nullptr;
    // Only the yes or no counts, so the reference a successful query adds is given back at once.
    const auto answers = [&](REFIID iid) {
        void* pv = nullptr;
        if (FAILED(pEffect->QueryInterface(iid, &pv)) || !pv)
            return false;
        static_cast<IUnknown*>(pv)->Release();
        return true;
    };
    CPlugInManager* pManager = nullptr;
    // The order matters when an effect answers to several interfaces. Synths are listed with
    // IID_IBaseFilter, so asking for that one first could take a synth for an audio effect.
    if (answers(IID_IPlxSoftSynth))
        pManager = CSynthPlugInManager::GetInstance();
    else if (answers(IID_IPlxEventFilter))
        pManager = CMidiPlugInManager::GetInstance();
    else if (answers(IID_IBaseFilter))
        pManager = CAudioPlugInManager::GetInstance();
    // Gives back the reference from GetUnknown; the manager returned does not depend on the
    // effect.
    pEffect->Release();
    return pManager;
}

// A plug-in named "Reverb" with the label "Hall" gives "Reverb Hall"; when label and name are
// equal, the name is given once. Soft synths are not searched, and strName is left as it was when
// nothing is found.
bool FindInstalledPlugInName(const CLSID& clsid, std::string& strName)
{
    const CPlugInManager* managers[] = {CAudioPlugInManager::GetInstance(), CMidiPlugInManager::GetInstance()};
    for (const CPlugInManager* pManager : managers) {
        const CPlugIn* pPlugIn = pManager->FindByClsid(clsid);
        if (!pPlugIn)
            continue;
        // A member of a group keeps only the rest of its name as its label.
        strName = pPlugIn->m_strLabel == pPlugIn->GetName() ? pPlugIn->GetName()
                                                            : pPlugIn->GetName() + " " + pPlugIn->m_strLabel;
        return true;
    }
    return false;
}
