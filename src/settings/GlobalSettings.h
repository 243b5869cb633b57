#pragma once
// The settings that apply to all projects, as one table: where each is stored, its kind, its
// range and the value the program uses while it is missing. The global options sheet loads and
// writes them through it; the start-up readers of other libraries use the same names and
// defaults (tests compare them), so that a value the sheet never wrote reads the same
// everywhere.
// Thread: user-interface thread.
#include <span>

#include "platform/base/Types.h"

enum class ESettingStore
{
    kRegistry,    // a REG_DWORD (REG_SZ for folders) below the application's key
    kEngineIni,   // section "Options" of the engine INI
    kProfile,     // the application's profile file
    kNone,        // not stored: the sheet only switches it
};

enum class ESettingKind
{
    kSwitch,    // 0/1
    kNumber,    // within nMin..nMax
    kFolder,    // an existing folder
};

struct CGlobalSetting
{
    const char* pszName;      // the value's name ("" where nothing is stored)
    const char* pszKey;       // the registry sub-key or the profile section; "" the application key
    ESettingStore store;
    ESettingKind kind;
    int nMin;
    int nMax;
    int nDefault;             // unused for folders
    const char* pszFallback;  // folders: the folder setting a missing one takes; null the program's
};

// In the table's order.
enum EGlobalSetting
{
    kSettingToolTips,
    kSettingStatusBar,
    kSettingActivityMonitor,
    kSettingDisplayTimeMbt,
    kSettingSingleDocMode,
    kSettingAllowUnarmedRecord,
    kSettingAskSysxAutoSend,
    kSettingAlwaysUseSysxBanks,
    kSettingUseCableMetaEvents,
    kSettingAutoSaveMinutes,
    kSettingAutoSaveChanges,
    kSettingBaseOctave,
    kSettingAuditionDuration,
    kSettingDisplayLeftOnTop,
    kSettingSmpteSwitchMode,
    kSettingRxEventMask,
    kSettingSysxRecordEnabled,
    kSettingSysxRecordBuffers,
    kSettingSysxEchoEnabled,
    kSettingPumpDataMsec,
    kSettingWrkFolder,
    kSettingTplFolder,
    kSettingLayoutFolder,
    kSettingWavFileFolder,
    kSettingVideoFileFolder,
    kSettingDropBehavior,
    kSettingMeasureAlign,
    kSettingAskEveryTime,
    kSettingLinkedClips,
    kSettingAutoCrossfade,
    kGlobalSettingCount,
};

std::span<const CGlobalSetting> GetGlobalSettings();
const CGlobalSetting& GetGlobalSetting(EGlobalSetting nSetting);
// The base octave's default is -1 under the Japanese interface, the table's otherwise.
int GlobalSettingDefault(EGlobalSetting nSetting, bool bJapanese = false);

// A number or switch stored in the registry or the engine INI: the stored value, or the
// default while it is missing (always the default for the other stores, which their own
// libraries read).
int ReadGlobalSetting(EGlobalSetting nSetting);
// Writes a number or switch to the registry (the key made when missing) or the engine INI.
void WriteGlobalSetting(EGlobalSetting nSetting, int nValue);
