#include "plugins/PlugInManagers.h"

#include <algorithm>
#include <iterator>

#include "engine/PlxMidiEffect.h"
#include "model/MidiFx.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/TaskMem.h"
#include "plugins/PlugInRegistry.h"

namespace {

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

// The identity of soft synths as their plug-ins are made.
constexpr IID kIidBaseFilter = {0x56A86895, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// The class's display name; its class id when the registry gives none.
std::string DisplayName(const CLSID& clsid)
{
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

PlugInHelp ReadPlugInHelp(const CLSID& clsid)
{
    PlugInHelp help;
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, ("ZentrickPlugIns\\" + GuidToString(clsid)).c_str(), 0, KEY_READ, &hKey) !=
        ERROR_SUCCESS)
        return help;
    for (auto [pszValue, pstr] : {std::pair{"Description", &help.strDescription}, {"HelpFilePath", &help.strHelpFile}}) {
        char* psz = nullptr;
        if (SUCCEEDED(ReadRegistryString(hKey, pszValue, &psz)))
            *pstr = psz;
        CoTaskMemFree(psz);
    }
    DWORD dwTopic = 0;
    DWORD cb = sizeof(dwTopic);
    if (RegQueryValueEx(hKey, "HelpFileTopic", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwTopic), &cb) ==
            ERROR_SUCCESS && cb == sizeof(dwTopic))
        help.lTopic = static_cast<LONG>(dwTopic);
    RegCloseKey(hKey);
    return help;
}

} // namespace

CMidiPlugInManager::CMidiPlugInManager() : CPlugInManagerOf(0xDD00, 0xDDFF, 17338) {}

bool CMidiPlugInManager::Enumerate()
{
    CMidiPlugInManager* pManager = GetInstance();
    for (int i = 0; i < GetMidiFilterCount() && !pManager->IsFull(); ++i) {
        CLSID clsid = GUID_NULL;
        if (!GetMidiFilterClsid(i, &clsid) ||
            std::find(std::begin(kExcludedMidiEffects), std::end(kExcludedMidiEffects), clsid) !=
                std::end(kExcludedMidiEffects))
            continue;
        PlugInHelp help = ReadPlugInHelp(clsid);
        auto pPlugIn = std::make_unique<CPlugIn>(clsid, IID_IPlxEventFilter, DisplayName(clsid),
                                                 std::move(help.strDescription), std::move(help.strHelpFile),
                                                 help.lTopic);
        pPlugIn->m_bRealTime = true;
        pPlugIn->m_bOffLine = true;
        pManager->Add(std::move(pPlugIn));
    }
    pManager->GroupByPrefix();
    return true;
}

CSynthPlugInManager::CSynthPlugInManager() : CPlugInManagerOf(0xDC00, 0xDCFF, 18201) {}

bool CSynthPlugInManager::Enumerate()
{
    CSynthPlugInManager* pManager = GetInstance();
    for (int i = 0; i < GetSoftSynthCount() && !pManager->IsFull(); ++i) {
        CLSID clsid = GUID_NULL;
        char* pszDescription = nullptr;
        char* pszHelpFile = nullptr;
        DWORD dwTopic = 0;
        if (GetSoftSynthInfo(i, &clsid, &pszDescription, &pszHelpFile, &dwTopic) == S_OK) {
            auto pPlugIn = std::make_unique<CPlugIn>(clsid, kIidBaseFilter, DisplayName(clsid), pszDescription,
                                                     pszHelpFile, static_cast<LONG>(dwTopic));
            pPlugIn->m_bRealTime = true;
            pManager->Add(std::move(pPlugIn));
        }
        CoTaskMemFree(pszDescription);
        CoTaskMemFree(pszHelpFile);
    }
    pManager->GroupByPrefix();
    return true;
}
