// The table of the global settings: defaults while a value is missing, each value written to its
// own store and read back, and the engine's and envelopes' own readers agreeing with it.
#include <gtest/gtest.h>

#include <string>

#include "automation/EnvelopeManager.h"
#include "engine/EngineIni.h"
#include "engine/SysxBuffers.h"
#include "platform/base/SettingsKey.h"
#include "settings/GlobalSettings.h"
#include "settings/MidiOptions.h"

namespace {

bool IsReadByTheTable(const CGlobalSetting& setting)
{
    return setting.kind != ESettingKind::kFolder &&
           (setting.store == ESettingStore::kRegistry || setting.store == ESettingStore::kEngineIni);
}

// Read straight from the store, not through the table.
int StoredValue(const CGlobalSetting& setting, int nMissing)
{
    if (setting.store == ESettingStore::kEngineIni)
        return static_cast<int>(ReadEngineIniInt(setting.pszName, nMissing));
    return CRegKey(setting.pszKey, FALSE).GetInt(setting.pszName, nMissing);
}

} // namespace

TEST(GlobalSettings, EveryMissingValueReadsItsDefaultWithinItsRange)
{
    ASSERT_EQ(static_cast<size_t>(kGlobalSettingCount), GetGlobalSettings().size());
    for (int i = 0; i < kGlobalSettingCount; ++i) {
        const auto nSetting = static_cast<EGlobalSetting>(i);
        const CGlobalSetting& setting = GetGlobalSetting(nSetting);
        SCOPED_TRACE(setting.pszName);
        if (setting.kind == ESettingKind::kFolder)
            continue;
        EXPECT_LE(setting.nMin, setting.nDefault);
        EXPECT_GE(setting.nMax, setting.nDefault);
        EXPECT_EQ(setting.nDefault, ReadGlobalSetting(nSetting));
    }
    EXPECT_EQ(-1, GlobalSettingDefault(kSettingBaseOctave, true));
    EXPECT_EQ(0, GlobalSettingDefault(kSettingBaseOctave, false));
}

// Each value lands under its own name in its own store, and nothing else is written.
TEST(GlobalSettings, AWrittenValueGoesToItsOwnStoreAndReadsBack)
{
    for (int i = 0; i < kGlobalSettingCount; ++i) {
        const auto nSetting = static_cast<EGlobalSetting>(i);
        const CGlobalSetting& setting = GetGlobalSetting(nSetting);
        if (!IsReadByTheTable(setting))
            continue;
        SCOPED_TRACE(setting.pszName);
        const int nOther = setting.nDefault == setting.nMax ? setting.nMin : setting.nMax;
        WriteGlobalSetting(nSetting, nOther);
        EXPECT_EQ(nOther, StoredValue(setting, -12345));
        EXPECT_EQ(nOther, ReadGlobalSetting(nSetting));
    }
    EXPECT_EQ(-12345, CRegKey("", FALSE).GetInt("Enabled", -12345)) << "the monitor's switch has its own key";
    EXPECT_EQ(-12345, CRegKey("", FALSE).GetInt("DropBehavior", -12345)) << "the drop options have their own key";
}

// The start-up reader spells the recording rule "AllowUnArmedRecord": value names compare
// without regard to case, so both name one value.
TEST(GlobalSettings, ValueNamesCompareWithoutRegardToCase)
{
    CRegKey("", TRUE).SetInt("AllowUnArmedRecord", 1);
    EXPECT_EQ(1, ReadGlobalSetting(kSettingAllowUnarmedRecord));
    WriteGlobalSetting(kSettingAllowUnarmedRecord, 0);
    EXPECT_EQ(0, CRegKey("", FALSE).GetInt("AllowUnArmedRecord", -1));
}

// The engine and the envelope drawing read the table's defaults while nothing is stored.
TEST(GlobalSettings, TheEnginesAndEnvelopesReadersUseTheTablesDefaults)
{
    InitSysxEngine();
    EXPECT_EQ(GetGlobalSetting(kSettingSysxRecordEnabled).nDefault, IsSysxRecordEnabled());
    EXPECT_EQ(GetGlobalSetting(kSettingSysxRecordBuffers).nDefault, GetSysxRecordBuffers());
    EXPECT_EQ(GetGlobalSetting(kSettingDisplayLeftOnTop).nDefault, GetDisplayLeftOnTop());
}

// The program's default event mask is what the options applied last, and "RxEventMask" keeps it.
TEST(GlobalSettings, AnAppliedEventMaskBecomesTheProgramsDefault)
{
    const DWORD dwBefore = GetDefaultRecordEventMask();
    ApplyRecordEventMask(0x44, nullptr);
    EXPECT_EQ(0x44u, GetDefaultRecordEventMask());
    EXPECT_EQ(0x44, ReadGlobalSetting(kSettingRxEventMask));
    ApplyRecordEventMask(dwBefore, nullptr);
}
