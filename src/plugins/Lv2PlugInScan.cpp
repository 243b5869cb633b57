/*
 * Makes the loaded LV2 plug-ins available as COM classes and lists them in the registry. Register
 * walks the plug-ins of the world, finds each one's kind from saved scan records or by examining
 * it, registers a CLv2ClassFactory for the usable ones and writes their keys. The factory later
 * creates the effect that fits the kind. Unregister undoes this from m_entries and m_cookies,
 * which grow together, one of each per registered class.
 */
#include "plugins/Lv2PlugInScan.h"

#include <map>
#include <new>

#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/ProgramLog.h"
#include "platform/base/Registry.h"
#include "plugins/Lv2AudioEffect.h"
#include "plugins/Lv2ClassId.h"
#include "plugins/Lv2MidiEffect.h"
#include "plugins/Lv2SoftSynth.h"
#include "plugins/PlugInChecks.h"
#include "plugins/PlugInRegistry.h"

namespace {

// Makes the effects of one LV2 plug-in.
class CLv2ClassFactory final : public CUnknownImpl<IClassFactory>
{
public:
    CLv2ClassFactory(CLv2World& world, std::string strUri, CLv2World::Kind kind)
        : m_world(world), m_strUri(std::move(strUri)), m_kind(kind)
    {
    }

    // Each call makes a new object with an instance of its own. Aggregation is refused, and the
    // result pointer is nulled before anything else can fail.
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        switch (m_kind) {
        case CLv2World::Kind::AudioEffect:
            return CreateLv2RunnerObject<CLv2AudioEffect>(m_world, m_strUri, m_kind, riid, ppvObject);
        case CLv2World::Kind::Instrument:
            return CreateLv2RunnerObject<CLv2SoftSynth>(m_world, m_strUri, m_kind, riid, ppvObject);
        // Register makes no factory for plug-ins of no kind, so what remains here is a MIDI
        // effect.
        default: {
            IPlxEventFilter* pEffect = nullptr;
            HRESULT hr = CLv2MidiEffect::Create(m_world, m_strUri, &pEffect);
            if (SUCCEEDED(hr)) {
                hr = pEffect->QueryInterface(riid, ppvObject);
                // Create gave one reference and QueryInterface added the caller's. Dropping the
                // first leaves the caller as sole owner, or destroys the effect when it lacks the
                // interface asked for.
                pEffect->Release();
            }
            return hr;
        }
        }
    }

    // Keeps no lock count: the classes stay registered until Unregister revokes them.
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    // Held by reference, so the world must outlive the factory and everything it creates.
    CLv2World& m_world;
    std::string m_strUri;
    CLv2World::Kind m_kind;
};

// Creates the key and sets its text values (a null name is the default value); true on success.
bool WriteKey(HKEY hRoot, const std::string& strKey, std::initializer_list<std::pair<const char*, std::string>> values)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyEx(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return false;
    bool bDone = true;
    // The write stands before "&& bDone", so one failed value doesn't keep the later ones from
    // being written. The size counts the closing null, as REG_SZ data should.
    for (const auto& [pszName, strValue] : values)
        bDone = RegSetValueEx(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.c_str()),
                              static_cast<DWORD>(strValue.size() + 1)) == ERROR_SUCCESS && bDone;
    RegCloseKey(hKey);
    return bDone;
}

// Opens the key without creating it, so WriteKey must have made it first.
bool SetTopic(HKEY hRoot, const std::string& strKey, DWORD dwTopic)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hRoot, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return false;
    const bool bDone = RegSetValueEx(hKey, "HelpFileTopic", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwTopic),
                                     sizeof(dwTopic)) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return bDone;
}

std::string Subkey(const char* pszKey, const CLSID& clsid)
{
    return std::string(pszKey) + "\\" + GuidToString(clsid);
}

// The bundle's stamp, joined by the stamp of the plug-in's library when the bundle names one
// outside itself: a plug-in whose library alone changed is read and checked again.
std::string PlugInStamp(const LilvPlugin* pPlugin, std::string strBundle, const std::string& strBundleStamp)
{
    const std::string strLibrary = CLv2World::PathOf(lilv_plugin_get_library_uri(pPlugin));
    // The closing slash makes the prefix test match whole folder names: without it, a library in
    // /lv2/echo-extra would count as inside /lv2/echo.
    if (!strBundle.ends_with('/'))
        strBundle += '/';
    if (strBundleStamp.empty() || strLibrary.empty() || strLibrary.starts_with(strBundle))
        return strBundleStamp;
    return strBundleStamp + "+" + CPlugInChecks::StampFile(strLibrary);
}

} // namespace

void CLv2PlugInScan::Register()
{
    // A second call does nothing while classes are registered, which would otherwise be registered
    // and listed twice.
    if (!m_entries.empty())
        return;
    const CRegistrySaveBatch batch;
    CPlugInChecks records;
    std::map<std::string, std::string> stamps;   // by bundle folder: a bundle often holds several
    std::vector<CLSID> present;
    for (const std::string& strUri : m_world.GetPluginUris()) {
        const LilvPlugin* pPlugin = m_world.FindPlugin(strUri);
        const std::string strBundle = CLv2World::GetBundleFolder(pPlugin);
        auto itStamp = stamps.find(strBundle);
        // A bundle's folder is stamped once and the result shared by all its plug-ins.
        if (itStamp == stamps.end())
            itStamp = stamps.emplace(strBundle, CPlugInChecks::StampFolder(strBundle)).first;
        Entry entry{strUri, std::string(), Lv2ClassId(strUri), CLv2World::Kind::None,
                    PlugInStamp(pPlugin, strBundle, itStamp->second)};
        // Noted before the kind is known, so that the closing ForgetAllBut keeps the records of
        // unusable plug-ins too.
        present.push_back(entry.clsid);
        int nKind = 0;
        // A record counts only with the same stamp; it then supplies kind and name, and the
        // plug-in's features and ports aren't read.
        if (records.FindScan(entry.clsid, entry.strStamp, nKind, entry.strName)) {
            entry.kind = static_cast<CLv2World::Kind>(nKind);
        } else {
            // A plug-in needing what the host lacks is as unusable as one of no kind.
            const std::string strMissing = m_world.GetMissingFeature(pPlugin);
            if (strMissing.empty())
                entry.kind = CLv2World::KindOf(m_world.GetPortRoles(pPlugin));
            else
                ProgramLog("LV2: %s is left out: it requires %s, which the host does not give", strUri.c_str(),
                           strMissing.c_str());
            entry.strName = m_world.GetName(pPlugin);
            // Plug-ins of no kind are remembered as well, so they aren't examined again until
            // their stamp changes.
            records.RememberScan(entry.clsid, entry.strStamp, static_cast<int>(entry.kind), entry.strName);
        }
        if (entry.kind == CLv2World::Kind::None)
            continue;
        auto* pFactory = new (std::nothrow) CLv2ClassFactory(m_world, strUri, entry.kind);
        if (!pFactory)
            continue;
        DWORD dwCookie = 0;
        const HRESULT hr =
            CoRegisterClassObject(entry.clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
        // COM holds its own reference from a successful registration; after a failed one this
        // release destroys the factory.
        pFactory->Release();
        if (FAILED(hr))
            continue;   // the same URI twice, or a class id the program has already
        // Keys are written only after the class is registered, so a URI met twice or a class id
        // already in use doesn't overwrite or later remove keys through a second entry.
        m_cookies.push_back(dwCookie);
        WriteKeys(entry);
        m_entries.push_back(std::move(entry));
    }
    // Drops the records of plug-ins that are no longer installed.
    records.ForgetAllBut(present);
}

// Emptying both lists at the end lets Register scan afresh.
void CLv2PlugInScan::Unregister()
{
    const CRegistrySaveBatch batch;
    for (const Entry& entry : m_entries)
        RemoveKeys(entry);
    for (DWORD dwCookie : m_cookies)
        CoRevokeClassObject(dwCookie);
    m_entries.clear();
    m_cookies.clear();
}

// Every kind gets its name and description; MIDI effects and instruments are also listed under
// keys of their own, while audio effects get nothing further.
void CLv2PlugInScan::WriteKeys(const Entry& entry) const
{
    WriteKey(HKEY_CLASSES_ROOT, Subkey("CLSID", entry.clsid), {{nullptr, entry.strName}});
    WriteKey(HKEY_CLASSES_ROOT, Subkey(kPlugInHelpKey, entry.clsid), {{"Description", entry.strName}});
    if (entry.kind == CLv2World::Kind::MidiEffect)
        WriteKey(HKEY_LOCAL_MACHINE, Subkey(kMidiFiltersKey, entry.clsid), {});
    else if (entry.kind == CLv2World::Kind::Instrument) {
        // The soft-synth list takes only synths with all three values; LV2 has no help files.
        const std::string strKey = Subkey(kSoftSynthsKey, entry.clsid);
        WriteKey(HKEY_CLASSES_ROOT, strKey, {{"Description", entry.strName}, {"HelpFilePath", ""}});
        SetTopic(HKEY_CLASSES_ROOT, strKey, 0);
    }
}

// Tries all four places whatever the kind. Deleting a key that was never written merely fails, and
// the result is ignored.
void CLv2PlugInScan::RemoveKeys(const Entry& entry)
{
    RegDeleteTree(HKEY_CLASSES_ROOT, Subkey("CLSID", entry.clsid).c_str());
    RegDeleteTree(HKEY_CLASSES_ROOT, Subkey(kPlugInHelpKey, entry.clsid).c_str());
    RegDeleteTree(HKEY_LOCAL_MACHINE, Subkey(kMidiFiltersKey, entry.clsid).c_str());
    RegDeleteTree(HKEY_CLASSES_ROOT, Subkey(kSoftSynthsKey, entry.clsid).c_str());
}
