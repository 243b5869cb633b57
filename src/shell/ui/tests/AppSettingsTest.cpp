// The options the program reads at start-up, from its INI file and the registry, with the
// defaults that depend on the interface language.
#include <gtest/gtest.h>

#include "foundation/RegKey.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/audioengine/AudDevice.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Profile.h"
#include "shell/ui/AppSettings.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "ShellUiTestSupport.h"

namespace {


struct CSettingsCase
{
    bool bStore;                 // store the values below, else leave the settings empty
    const char* pszLanguage;
    int nAuditionDuration;
    int nTimeUpdateMs;
    bool bPatchCachingOff;
    int nBaseOctave;
    bool bRpnMsbLsb;
    bool bDisplayTimeSmpte;
    bool bGradients;
    bool bCopyrightNotice;
    const char* pszAudExtDll;    // stored when not null
    const char* pszBackend;      // the back-end the engine was handed
};

// Starts the program (once per test process) with the case's settings and checks what it read.
void ExpectStartUpReads(const CSettingsCase& c)
{
    InitShellUiForTesting();
    CRegKey("", TRUE, kHiveLocalMachine).SetString("Language", c.pszLanguage);
    if (c.bStore) {
        WritePrivateProfileString("WINZENT", "CachePatches", "0", "ZENTRICK.INI");
        WritePrivateProfileString("WINZENT", "NewTimeUpdateDeltaMs", "25", "ZENTRICK.INI");
        WritePrivateProfileString("WINZENT", "RPN_MSB_LSB", "1", "ZENTRICK.INI");
        CRegKey user("", TRUE, kHiveCurrentUser);
        user.SetInt("AuditionDuration", 7);
        user.SetInt("BaseOctave", 2);
        user.SetInt("DisplayTimeMBT", 0);
        user.SetInt("GradientBackgrounds", 0);
    }
    if (c.pszAudExtDll)
        WritePrivateProfileString("WINZENT", "AudExtDLL", c.pszAudExtDll, "ZENTRICK.INI");
    CMessageBoxScript boxes;
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CZentrickApp& app = started.app;
    EXPECT_EQ(c.nAuditionDuration, app.m_nAuditionDuration);
    EXPECT_EQ(c.nTimeUpdateMs, app.m_nNewTimeUpdateDeltaMs);
    EXPECT_EQ(c.bPatchCachingOff, app.m_bPatchCachingOff);
    EXPECT_EQ(c.nBaseOctave, g_nBaseOctave);
    EXPECT_EQ(c.bRpnMsbLsb, g_bRpnMsbLsb != FALSE);
    EXPECT_EQ(c.bDisplayTimeSmpte, g_bDisplayTimeSmpte != FALSE);
    EXPECT_EQ(c.bGradients, g_bGradientBackgrounds != FALSE);
    EXPECT_EQ(c.bCopyrightNotice, app.m_bCopyrightNotice);
    EXPECT_STREQ(c.pszBackend, AudGetBackend());
    EXPECT_EQ(0, started.Close());
    EXPECT_TRUE(boxes.GetCalls().empty());
}

} // namespace

TEST(AppSettings, DefaultsWhenNothingIsStored)
{
    ExpectStartUpReads({false, "English", 3, 40, false, 0, false, false, true, false, nullptr, ""});
}

// The language is matched without case. A library path stored by an older version is no
// back-end's name: the engine keeps its own choice.
TEST(AppSettings, AJapaneseInterfaceChangesTheDefaults)
{
    ExpectStartUpReads(
        {false, "jApAnEsE", 3, 40, false, -1, true, false, true, true, "C:\\Program Files\\AudExt.dll", ""});
}

TEST(AppSettings, StoredValuesAreRead)
{
    ExpectStartUpReads({true, "English", 7, 25, true, 2, true, true, false, false, "null", "null"});
}

