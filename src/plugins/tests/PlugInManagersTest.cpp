// The MIDI-effect and soft-synth managers list what the registry names, sorted and grouped,
// without the excluded classes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/PlxMidiEffect.h"
#include "platform/audioengine/AudFx.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"
#include "plugins/PlugInManagers.h"

namespace {

// Runs the three plug-in managers against registry keys and class factories that the tests set up
// themselves. MIDI effects and soft synths are found by reading registry keys, with display names
// taken from each class's CLSID key, while audio effects come from source lists handed to
// Enumerate and are kept only if the engine accepts them. Each manager is reached through its own
// GetInstance and follows the order Initialize, Enumerate, lookups, Shutdown. Registry keys are
// shared between tests, so what one test writes can matter to another.
constexpr CLSID kChorus = {0x5E1F0A01, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kDelay = {0x5E1F0A01, 0x0002, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kUnnamed = {0x5E1F0A01, 0x0003, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
// Unlike the three ids above, this one cannot be changed freely: it has to be a class the MIDI
// manager leaves out.
constexpr CLSID kExcluded = {0xBD337AA1, 0xDC8E, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};

// A null pszText creates the key alone, and a null pszValue writes the key's default value.
void WriteKey(HKEY hRoot, const std::string& strKey, const char* pszValue, const char* pszText)
{
    HKEY hKey = nullptr;
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    if (pszText)
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                      static_cast<DWORD>(std::strlen(pszText) + 1));
    RegCloseKey(hKey);
}

// Opens the key without creating it, so WriteKey must have made it first.
void WriteTopic(const std::string& strKey, DWORD dwTopic)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CLASSES_ROOT, strKey.c_str(), 0, KEY_ALL_ACCESS, &hKey));
    RegSetValueEx(hKey, "HelpFileTopic", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwTopic), sizeof(dwTopic));
    RegCloseKey(hKey);
}

TEST(PlugInManagers, MidiEffectsComeFromTheMidiFiltersKey)
{
    const std::string strFilters = "Software\\Zentrick Reruv Software\\MIDI Filters\\";
    // The subkey's name alone lists a class; no value is needed under it.
    for (const CLSID& clsid : {kChorus, kDelay, kUnnamed, kExcluded})
        WriteKey(HKEY_LOCAL_MACHINE, strFilters + GuidToString(clsid), nullptr, nullptr);
    // kUnnamed gets no such key, which is what makes its class id serve as its name.
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kChorus), nullptr, "Zentrick FxChorus");
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kDelay), nullptr, "Zentrick FxDelay");
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kExcluded), nullptr, "Excluded");
    WriteKey(HKEY_CLASSES_ROOT, "ZentrickPlugIns\\" + GuidToString(kDelay), "Description", "Echoes notes");

    ASSERT_TRUE(CMidiPlugInManager::Initialize());
    ASSERT_TRUE(CMidiPlugInManager::Enumerate());
    CMidiPlugInManager* pManager = CMidiPlugInManager::GetInstance();
    // Four classes were written and the excluded one is dropped, although it has both a filter key
    // and a display name.
    ASSERT_EQ(3, pManager->GetCount());
    // The class without a display name shows its class id, which sorts last.
    EXPECT_EQ(GuidToString(kUnnamed), pManager->GetAt(2)->GetName());
    // Ids follow the sorted order from 0xDD00: FxChorus is 0xDD00, FxDelay 0xDD01 and the unnamed
    // class 0xDD02.
    const CPlugIn* pDelay = pManager->GetPlugIn(0xDD01);
    ASSERT_NE(nullptr, pDelay);
    EXPECT_EQ(kDelay, pDelay->m_clsid);
    EXPECT_EQ(IID_IPlxEventFilter, pDelay->m_iid);
    // Grouping has split "Zentrick FxDelay": the shared word is now the name and the rest is the
    // label.
    EXPECT_EQ("Zentrick", pDelay->GetName());
    EXPECT_EQ("FxDelay", pDelay->m_strLabel);
    EXPECT_EQ("Echoes notes", pDelay->m_strDescription);
    EXPECT_EQ(-1, pDelay->m_lHelpTopic);
    EXPECT_TRUE(pDelay->m_bRealTime && pDelay->m_bOffLine);
    EXPECT_NE(nullptr, dynamic_cast<const CMidiPlugIn*>(pDelay));   // runs as the MIDI-effect command
    EXPECT_EQ(nullptr, pManager->FindByClsid(kExcluded));
    // Shutdown ends the list, so pManager and pDelay must not be used after it. The GetInstance
    // call that follows makes a new manager, which needs the second Shutdown.
    CMidiPlugInManager::Shutdown();
    EXPECT_EQ(0, CMidiPlugInManager::GetInstance()->GetCount());   // a new, empty list
    CMidiPlugInManager::Shutdown();
}

TEST(PlugInManagers, SoftSynthsNeedTheirWholeEntry)
{
    // Both classes get a description and a help file; only kDelay gets the help topic below, so
    // the two differ in that one value of the synth key.
    for (const CLSID& clsid : {kChorus, kDelay}) {
        const std::string strKey = "PlxSoftSynths\\" + GuidToString(clsid);
        WriteKey(HKEY_CLASSES_ROOT, strKey, "Description", "A synth");
        WriteKey(HKEY_CLASSES_ROOT, strKey, "HelpFilePath", "synth.chm");
    }
    WriteTopic("PlxSoftSynths\\" + GuidToString(kDelay), 7);
    // This is the same CLSID value the MIDI test writes for kDelay, so the name set here replaces
    // any left by that test.
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kDelay), nullptr, "Sine");

    ASSERT_TRUE(CSynthPlugInManager::Initialize());
    ASSERT_TRUE(CSynthPlugInManager::Enumerate());
    CSynthPlugInManager* pManager = CSynthPlugInManager::GetInstance();
    ASSERT_EQ(1, pManager->GetCount());   // the first lacks its help topic
    const CPlugIn* pSine = pManager->GetAt(0);
    EXPECT_EQ("Sine", pSine->GetName());
    EXPECT_EQ("A synth", pSine->m_strDescription);
    EXPECT_EQ("synth.chm", pSine->m_strHelpFile);
    EXPECT_EQ(7, pSine->m_lHelpTopic);
    EXPECT_TRUE(pSine->m_bRealTime);
    EXPECT_FALSE(pSine->m_bOffLine);
    // A non-null start value that is never followed: finding null afterwards proves that
    // CreateInstance cleared the pointer while failing.
    CCommand* pCommand = reinterpret_cast<CCommand*>(1);
    EXPECT_FALSE(pManager->GetAt(0)->CreateInstance(0xDC00, &pCommand));   // a synth runs as no command
    EXPECT_EQ(nullptr, pCommand);
    EXPECT_EQ(0xDC00u, pManager->GetFirstCommandId());
    CSynthPlugInManager::Shutdown();
}

// An audio effect the engine's vetting accepts: it answers both interfaces and runs blocks.
class CVettedEffect final : public CUnknownImpl<IFxBlockProcess, IBaseFilter>
{
public:
    // Succeeds without touching the samples; reporting success for a block is all these tests need
    // from the effect.
    HRESULT Process(float*, int, int) override { return S_OK; }
    HRESULT Reset() override { return S_OK; }
};

CLSID AudioClass(int n)
{
    // Numbers 0 to 299 get a factory from the fixture, so AudioClass(kRegistered), number 300, is
    // a well-formed id that cannot be created.
    return {static_cast<DWORD>(0x7B000000 + n), 0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
}

// The audio effects 0..nCount - 1, each a registered class named "Effect nnn" in reverse order.
class AudioPlugInEnumeration : public testing::Test
{
protected:
    // Must stay well above 255, so that the list still fills after some sources are left out.
    static constexpr int kRegistered = 300;

    AudioPlugInEnumeration()
    {
        // One factory serves all 300 class ids. Each registration holds its own reference, so the
        // Release after the loop gives up only the one from new.
        auto* pFactory = new CClassFactory<CVettedEffect>();
        for (int i = 0; i < kRegistered; ++i) {
            DWORD dwCookie = 0;
            CoRegisterClassObject(AudioClass(i), pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &dwCookie);
            // The cookie is the only handle for revoking a registration, so each one is kept for
            // the destructor.
            m_cookies.push_back(dwCookie);
        }
        pFactory->Release();
        EXPECT_TRUE(CAudioPlugInManager::Initialize());
    }
    ~AudioPlugInEnumeration() override
    {
        // The manager goes first, so its list is gone before the classes it refers to are revoked.
        CAudioPlugInManager::Shutdown();
        for (DWORD dwCookie : m_cookies)
            CoRevokeClassObject(dwCookie);
    }
    static std::vector<CAudioEffectSource> Sources(int nCount)
    {
        std::vector<CAudioEffectSource> sources;
        for (int i = 0; i < nCount; ++i) {
            char szName[16];
            // Names run against the source order: source 0 is "Effect 999" and source 299 is
            // "Effect 700". A list left in source order would therefore fail the sorting checks.
            std::snprintf(szName, sizeof(szName), "Effect %03d", 999 - i);
            sources.push_back({AudioClass(i), szName});
        }
        return sources;
    }
    static CAudioPlugInManager* Manager() { return CAudioPlugInManager::GetInstance(); }

    std::vector<DWORD> m_cookies;
};

TEST_F(AudioPlugInEnumeration, TheFirst255ThatPassAreListedSorted)
{
    std::vector<CAudioEffectSource> sources = Sources(kRegistered);
    // Left out before vetting: an excluded class, a soft synth and a name too long to show.
    sources[0].clsid = {0xD9F27F11, 0xE138, 0x11CF, {0xBB, 0xFD, 0x00, 0xAA, 0x00, 0xA8, 0x65, 0x8E}};
    // The bare key is enough to mark class 1 as a soft synth; it holds no description or help
    // values.
    WriteKey(HKEY_CLASSES_ROOT, "PlxSoftSynths\\" + GuidToString(AudioClass(1)), nullptr, nullptr);
    sources[2].strName = std::string(130, 'x');
    ASSERT_TRUE(CAudioPlugInManager::Enumerate(sources, {}));
    // Class 1 must stop counting as a soft synth here, because a later test enumerates it as an
    // audio effect and looks it up.
    RegDeleteTree(HKEY_CLASSES_ROOT, "PlxSoftSynths");

    CAudioPlugInManager* pManager = Manager();
    ASSERT_EQ(255, pManager->GetCount());
    // Sources 3 to 257 passed: "Effect 996" down to "Effect 742", sorted up and grouped.
    EXPECT_EQ("Effect", pManager->GetPlugIn(0xDE00)->GetName());
    // The last source to fit is 257, and 999 - 257 = 742, the lowest number and so the first
    // entry.
    EXPECT_EQ("742", pManager->GetPlugIn(0xDE00)->m_strLabel);
    EXPECT_EQ("996", pManager->GetPlugIn(0xDEFE)->m_strLabel);
    EXPECT_EQ(nullptr, pManager->GetPlugIn(0xDEFF));
    // Source 3 was the first to pass but has the highest name, 996, so it ends up last.
    EXPECT_EQ(AudioClass(3), pManager->GetAt(254)->m_clsid);
    EXPECT_EQ(IID_IBaseFilter, pManager->GetAt(0)->m_iid);
    EXPECT_TRUE(pManager->GetAt(0)->m_bOffLine);
    EXPECT_FALSE(pManager->GetAt(0)->m_bRealTime);
}

// One effect that cannot be made must not hide the others.
TEST_F(AudioPlugInEnumeration, AnEffectTheEngineRefusesIsLeftOutAlone)
{
    // Five sources less the refused one leave four. The real-time list then flags class 0, which
    // is already there, adds class 10 and has class 300 refused again, giving the five expected
    // below.
    std::vector<CAudioEffectSource> sources = Sources(5);
    sources[3].clsid = AudioClass(kRegistered);   // never registered
    const std::vector<CAudioEffectSource> realTime = {
        {AudioClass(0), "Effect 999"}, {AudioClass(10), "Real"}, {AudioClass(kRegistered), "Effect 996"}};
    ASSERT_TRUE(CAudioPlugInManager::Enumerate(sources, realTime));
    ASSERT_EQ(5, Manager()->GetCount());
    EXPECT_EQ(nullptr, Manager()->FindByClsid(AudioClass(kRegistered))) << "nor offered for chains";
    EXPECT_NE(nullptr, Manager()->FindByClsid(AudioClass(4)));
    EXPECT_TRUE(Manager()->FindByClsid(AudioClass(0))->m_bRealTime);
    EXPECT_NE(nullptr, Manager()->FindByClsid(AudioClass(10)));
}

TEST_F(AudioPlugInEnumeration, TheRealTimePassFlagsListedEffectsAndAddsTheRest)
{
    // One entry for each outcome: class 0 is already listed and only gains the real-time flag,
    // class 10 is added, and the excluded class is dropped, so the count is 2.
    const std::vector<CAudioEffectSource> realTime = {
        {AudioClass(0), "Effect 999"},
        {AudioClass(10), "Zentrick Verb Stereo Hall"},
        {{0xDAFD8210, 0x5711, 0x4B91, {0x9F, 0xE3, 0xF7, 0x5B, 0x7A, 0xE2, 0x79, 0xBF}}, "Excluded"},
    };
    ASSERT_TRUE(CAudioPlugInManager::Enumerate(Sources(1), realTime));
    ASSERT_EQ(2, Manager()->GetCount());
    const CPlugIn* pListed = Manager()->FindByClsid(AudioClass(0));
    EXPECT_TRUE(pListed->m_bRealTime && pListed->m_bOffLine);
    EXPECT_NE(nullptr, dynamic_cast<const CAudioPlugIn*>(pListed));
    const CPlugIn* pAdded = Manager()->FindByClsid(AudioClass(10));
    EXPECT_NE(nullptr, dynamic_cast<const CAudioPlugIn*>(pAdded));
    // The interface id tells which pass listed an effect: IID_IUnknown for the real-time pass,
    // IID_IBaseFilter for the filter pass.
    EXPECT_EQ(IID_IUnknown, pAdded->m_iid);
    EXPECT_EQ("Zentrick Verb Stereo Hall", pAdded->GetName());   // only the filter pass rewrites
    EXPECT_EQ("Zentrick Verb Stereo Hall", pAdded->m_strDescription);
    EXPECT_TRUE(pAdded->m_bRealTime);
    // The filter pass is what sets the offline flag, and class 10 was not among its sources.
    EXPECT_FALSE(pAdded->m_bOffLine);
}

}   // namespace

// A plug-in is found by its class id under its whole name, also as a member of a group; a
// class no manager lists is not found.
TEST_F(AudioPlugInEnumeration, APlugInIsFoundByItsClassId)
{
    // The fixture initializes only the audio manager, so this test starts the MIDI one itself and
    // shuts it down at the end.
    ASSERT_TRUE(CMidiPlugInManager::Initialize());
    ASSERT_TRUE(CAudioPlugInManager::Enumerate(Sources(3), {}));
    std::string strName;
    // The three effects form a group, so GetName would give just "Effect". The lookup has to
    // return the whole name, 999 - 1 = 998 for class 1.
    ASSERT_TRUE(FindInstalledPlugInName(AudioClass(1), strName));
    EXPECT_EQ("Effect 998", strName);
    // Class 5 has a registered factory but was not among the three sources: a class that can be
    // created is still not found unless a manager lists it.
    EXPECT_FALSE(FindInstalledPlugInName(AudioClass(5), strName));
    CMidiPlugInManager::Shutdown();
}
