/*
 * Fills the application's members, several globals and the paste code's crossfade switch from two
 * stores: ReadIniInt for the INI options and the current user's registry key for the rest. The
 * audio back-end is handled apart, by comparing a stored name with the list the engine reports.
 */
#include "shell/ui/AppSettings.h"

#include "commands/Paste.h"
#include "foundation/RegKey.h"
#include "platform/audioengine/AudDevice.h"
#include "foundation/ui/DrawHelpers.h"
#include "shell/ui/WindowLayouts.h"
#include "shell/ui/ZentrickApp.h"

int g_nBaseOctave = 0;
BOOL g_bMultiColMenus = TRUE;

void CZentrickApp::ReadSettings()
{
    // The language changes only two defaults, base octave -1 and RPN order 1; a stored value still
    // wins.
    const bool bJapanese = m_nLanguage == 1;
    const CRegKey user("", FALSE, kHiveCurrentUser);
    // Stored the other way round: CachePatches 1, the default, leaves this flag false.
    // DisplayTimeMBT below is inverted in the same way.
    m_bPatchCachingOff = ReadIniInt("CachePatches", 1) == 0;
    m_nNewTimeUpdateDeltaMs = ReadIniInt("NewTimeUpdateDeltaMs", 40);
    // Where a member is its own default, it must hold a sensible value before this runs.
    m_nAutoSaveMinutes = user.GetInt("AutoSaveMinutes", m_nAutoSaveMinutes);
    m_nAutoSaveChanges = user.GetInt("AutoSaveChanges", m_nAutoSaveChanges);
    m_bAutoCrossfade = user.GetInt("AutoCrossfade", 0) != 0;
    // Pastes and drops read the program-wide switch.
    SetAutoCrossfade(m_bAutoCrossfade);
    m_bWinEat1stClick = user.GetInt("WinEat1stClick", 1) != 0;
    m_bAskSysxAutoSend = user.GetInt("AskSysxAutoSend", 1) != 0;
    m_bAllowUnArmedRecord = user.GetInt("AllowUnArmedRecord", 0) != 0;
    m_bReleaseWaveForOtherApps = user.GetInt("ReleaseWaveForOtherApps", 0) != 0;
    g_nBaseOctave = user.GetInt("BaseOctave", bJapanese ? -1 : 0);
    g_bRpnMsbLsb = ReadIniInt("RPN_MSB_LSB", bJapanese ? 1 : 0) != 0;
    g_bGradientBackgrounds = user.GetInt("GradientBackgrounds", 1) != 0;
    m_nAuditionDuration = user.GetInt("AuditionDuration", m_nAuditionDuration);
    g_bDisplayTimeSmpte = user.GetInt("DisplayTimeMBT", 1) == 0;
    m_nSmpteSwitchMode = user.GetInt("SmpteSwitchMode", m_nSmpteSwitchMode);
    m_recentFiles.ReadList();
    ReadWindowLayoutOptions();
}

void HandAudioBackendToEngine(const char* pszStored)
{
    // Null is treated as empty, and an empty name matches no back-end, so both end at the call
    // after the loop.
    const CString strStored = pszStored ? pszStored : "";
    for (const CAudBackend& backend : AudGetBackends())
        if (!strStored.IsEmpty() && backend.strName == strStored) {
            AudSetBackend(strStored);
            return;
        }
    AudSetBackend("");
}
