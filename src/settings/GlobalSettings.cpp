/*
 * Keeps a constant table of the program-wide settings and reads or writes their integer values
 * through it. A setting's enum value is its row's index, and the row's store decides where a call
 * goes: to the engine INI by name, to the registry by sub-key and name, or nowhere for the other
 * stores. Nothing is cached here, so a read asks the store afresh. The range in a row is
 * information for callers; reading and writing here do not enforce it.
 */
#include "settings/GlobalSettings.h"

#include "engine/EngineIni.h"
#include "platform/base/SettingsKey.h"

namespace {

using S = ESettingStore;
using K = ESettingKind;

constexpr int kMaxCount = 65535;

// The global options' settings, in EGlobalSetting's order.
constexpr CGlobalSetting kGlobalSettings[] = {
    {"ToolTips", "", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"", "", S::kNone, K::kSwitch, 0, 1, 1, nullptr},
    {"Enabled", "MIDI Activity Monitor", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"DisplayTimeMBT", "", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"SingleDocMode", "", S::kRegistry, K::kSwitch, 0, 1, 0, nullptr},
    {"AllowUnarmedRecord", "", S::kRegistry, K::kSwitch, 0, 1, 0, nullptr},
    {"AskSysxAutoSend", "", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"AlwaysUseSysxBanks", "", S::kEngineIni, K::kSwitch, 0, 1, 1, nullptr},
    {"UseCableMetaEvents", "", S::kEngineIni, K::kSwitch, 0, 1, 0, nullptr},
    {"AutoSaveMinutes", "", S::kRegistry, K::kNumber, 0, kMaxCount, 0, nullptr},
    {"AutoSaveChanges", "", S::kRegistry, K::kNumber, 0, kMaxCount, 0, nullptr},
    {"BaseOctave", "", S::kRegistry, K::kNumber, -10, 10, 0, nullptr},
    {"AuditionDuration", "", S::kRegistry, K::kNumber, 1, 25, 3, nullptr},
    {"DisplayLeftOnTopForMIDIPanEnvelopes", "Envelopes", S::kProfile, K::kSwitch, 0, 1, 1, nullptr},
    {"SmpteSwitchMode", "", S::kRegistry, K::kNumber, 0, 3, 0, nullptr},
    {"RxEventMask", "", S::kRegistry, K::kNumber, 0, 0x7F, 91, nullptr},
    {"SysxRecordEnabled", "", S::kEngineIni, K::kSwitch, 0, 1, 1, nullptr},
    {"SysxRecordBuffers", "", S::kEngineIni, K::kNumber, 2, 128, 64, nullptr},
    {"SysxEchoEnabled", "", S::kEngineIni, K::kSwitch, 0, 1, 0, nullptr},
    {"PumpDataMsec", "", S::kEngineIni, K::kNumber, 20, 10000, 500, nullptr},
    {"WrkFolder", "UserPaths", S::kRegistry, K::kFolder, 0, 0, 0, nullptr},
    {"TplFolder", "UserPaths", S::kRegistry, K::kFolder, 0, 0, 0, "WrkFolder"},
    {"LayoutFolder", "UserPaths", S::kRegistry, K::kFolder, 0, 0, 0, "WrkFolder"},
    {"WavFileFolder", "UserPaths", S::kRegistry, K::kFolder, 0, 0, 0, nullptr},
    {"VideoFileFolder", "UserPaths", S::kRegistry, K::kFolder, 0, 0, 0, "WavFileFolder"},
    {"DropBehavior", "DragDrop", S::kRegistry, K::kNumber, 0, 2, 0, nullptr},
    {"MeasureAlign", "DragDrop", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"AskEveryTime", "DragDrop", S::kRegistry, K::kSwitch, 0, 1, 1, nullptr},
    {"LinkedClipsWhenPossible", "DragDrop", S::kRegistry, K::kSwitch, 0, 1, 0, nullptr},
    {"AutoCrossfade", "", S::kRegistry, K::kSwitch, 0, 1, 0, nullptr},
};
// Catches a missing or extra row, but not two swapped ones: the rows must be kept in
// EGlobalSetting's order by hand, since the enum value indexes the table.
static_assert(std::size(kGlobalSettings) == kGlobalSettingCount);

} // namespace

std::span<const CGlobalSetting> GetGlobalSettings()
{
    return kGlobalSettings;
}

const CGlobalSetting& GetGlobalSetting(EGlobalSetting nSetting)
{
    // There is no bounds check: nSetting must be below kGlobalSettingCount, which is the count and
    // not a setting.
    return kGlobalSettings[nSetting];
}

int GlobalSettingDefault(EGlobalSetting nSetting, bool bJapanese)
{
    if (nSetting == kSettingBaseOctave && bJapanese)
        return -1;
    return kGlobalSettings[nSetting].nDefault;
}

// Not for the folder settings: their store is kRegistry too, so the switch would let them through
// to an integer read, though they are held as text.
int ReadGlobalSetting(EGlobalSetting nSetting)
{
    const CGlobalSetting& setting = kGlobalSettings[nSetting];
    switch (setting.store) {
    case S::kEngineIni:
        return static_cast<int>(ReadEngineIniInt(setting.pszName, setting.nDefault));
    case S::kRegistry:
        return CRegKey(setting.pszKey, FALSE).GetInt(setting.pszName, setting.nDefault);
    // kProfile and kNone end here, so kSettingDisplayLeftOnTop gives 1 whatever the profile file
    // holds.
    default:
        return setting.nDefault;
    }
}

void WriteGlobalSetting(EGlobalSetting nSetting, int nValue)
{
    const CGlobalSetting& setting = kGlobalSettings[nSetting];
    // A kProfile or kNone setting matches neither branch, so the call stores nothing and reports
    // nothing.
    if (setting.store == S::kEngineIni)
        WriteEngineIniInt(setting.pszName, nValue);
    else if (setting.store == S::kRegistry)
        CRegKey(setting.pszKey, TRUE).SetInt(setting.pszName, nValue);
}
