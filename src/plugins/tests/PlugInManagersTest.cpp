// The MIDI-effect and soft-synth managers list what the registry names, sorted and grouped,
// without the excluded classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/PlxMidiEffect.h"
#include "platform/base/Guid.h"
#include "platform/base/Registry.h"
#include "plugins/PlugInManagers.h"

namespace {

constexpr CLSID kChorus = {0x5E1F0A01, 0x0001, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kDelay = {0x5E1F0A01, 0x0002, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kUnnamed = {0x5E1F0A01, 0x0003, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr CLSID kExcluded = {0xBD337AA1, 0xDC8E, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};

void WriteKey(HKEY hRoot, const std::string& strKey, const char* pszValue, const char* pszText)
{
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(hRoot, strKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr));
    if (pszText)
        RegSetValueEx(hKey, pszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                      static_cast<DWORD>(std::strlen(pszText) + 1));
    RegCloseKey(hKey);
}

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
    for (const CLSID& clsid : {kChorus, kDelay, kUnnamed, kExcluded})
        WriteKey(HKEY_LOCAL_MACHINE, strFilters + GuidToString(clsid), nullptr, nullptr);
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kChorus), nullptr, "Zentrick FxChorus");
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kDelay), nullptr, "Zentrick FxDelay");
    WriteKey(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(kExcluded), nullptr, "Excluded");
    WriteKey(HKEY_CLASSES_ROOT, "ZentrickPlugIns\\" + GuidToString(kDelay), "Description", "Echoes notes");

    ASSERT_TRUE(CMidiPlugInManager::Initialize());
    ASSERT_TRUE(CMidiPlugInManager::Enumerate());
    CMidiPlugInManager* pManager = CMidiPlugInManager::GetInstance();
    ASSERT_EQ(3, pManager->GetCount());
    // The class without a display name shows its class id, which sorts last.
    EXPECT_EQ(GuidToString(kUnnamed), pManager->GetAt(2)->GetName());
    const CPlugIn* pDelay = pManager->GetPlugIn(0xDD01);
    ASSERT_NE(nullptr, pDelay);
    EXPECT_EQ(kDelay, pDelay->m_clsid);
    EXPECT_EQ(IID_IPlxEventFilter, pDelay->m_iid);
    EXPECT_EQ("Zentrick", pDelay->GetName());
    EXPECT_EQ("FxDelay", pDelay->m_strLabel);
    EXPECT_EQ("Echoes notes", pDelay->m_strDescription);
    EXPECT_EQ(-1, pDelay->m_lHelpTopic);
    EXPECT_TRUE(pDelay->m_bRealTime && pDelay->m_bOffLine);
    EXPECT_EQ(nullptr, pManager->FindByClsid(kExcluded));
    CMidiPlugInManager::Shutdown();
    EXPECT_EQ(0, CMidiPlugInManager::GetInstance()->GetCount());   // a new, empty list
    CMidiPlugInManager::Shutdown();
}

TEST(PlugInManagers, SoftSynthsNeedTheirWholeEntry)
{
    for (const CLSID& clsid : {kChorus, kDelay}) {
        const std::string strKey = "PlxSoftSynths\\" + GuidToString(clsid);
        WriteKey(HKEY_CLASSES_ROOT, strKey, "Description", "A synth");
        WriteKey(HKEY_CLASSES_ROOT, strKey, "HelpFilePath", "synth.chm");
    }
    WriteTopic("PlxSoftSynths\\" + GuidToString(kDelay), 7);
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
    EXPECT_EQ(0xDC00u, pManager->GetFirstCommandId());
    CSynthPlugInManager::Shutdown();
}

}   // namespace
