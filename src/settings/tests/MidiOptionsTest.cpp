// The MIDI options: the record event check boxes against the event mask, and what applying
// them stores.
#include <gtest/gtest.h>

#include "engine/EngineIni.h"
#include "engine/SysxBuffers.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/base/SettingsKey.h"
#include "settings/MidiOptions.h"

TEST(RecordEventChecks, FollowTheEventMask)
{
    struct Case
    {
        DWORD dwStored;
        RecordEventChecks checks;
        DWORD dwWritten;
    };
    const Case cases[] = {
        {0x03, {1, 0, 0, 0, 0, 0}, 0x03},
        {0x01, {1, 0, 0, 0, 0, 0}, 0x03},   // either note bit shows notes checked
        {0x02, {1, 0, 0, 0, 0, 0}, 0x03},
        {91, {1, 0, 1, 1, 0, 1}, 91},
        {0x7C, {0, 1, 1, 1, 1, 1}, 0x7C},
        {0x00, {0, 0, 0, 0, 0, 0}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwStored);
        EXPECT_EQ(c.checks, RecordEventChecksFromMask(c.dwStored));
        EXPECT_EQ(c.dwWritten, EventMaskFromRecordEventChecks(c.checks));
    }
}

TEST(ApplyMidiOptions, StoresEverySettingAndSetsTheCurrentSongsEventMask)
{
    InitSysxEngine();   // the defaults: record on, 64 buffers, echo off
    CSeq* pSeq = CSeq::Create();
    RecordFilter filter;
    filter.nFilter = 0x7F;
    filter.nChannelMask = 0x00FF;
    pSeq->SetRecordFilter(filter);

    CMidiOptions options;
    options.dwEventMask = 0x03;
    options.bSysxRecord = 0;
    options.nSysxBuffers = 1;
    options.bSysxEcho = 1;
    options.nPumpDataMsec = 10;
    ApplyMidiOptions(options, pSeq);

    EXPECT_EQ(0x03, CRegKey("", FALSE).GetInt("RxEventMask", -1));
    EXPECT_EQ(0x03, pSeq->GetRecordFilterRecord().nFilter);
    EXPECT_EQ(0x00FF, pSeq->GetRecordFilterRecord().nChannelMask);
    EXPECT_EQ(2u, ReadEngineIniInt("SysxRecordBuffers", 0));
    EXPECT_EQ(1u, ReadEngineIniInt("SysxEchoEnabled", 0));
    EXPECT_EQ(0u, ReadEngineIniInt("SysxRecordEnabled", 1));
    // Written as given; the engine holds its own minimum.
    EXPECT_EQ(10u, ReadEngineIniInt("PumpDataMsec", 0));

    // Without a current song only the settings change.
    options.dwEventMask = 0x40;
    ApplyMidiOptions(options, nullptr);
    EXPECT_EQ(0x40, CRegKey("", FALSE).GetInt("RxEventMask", -1));
    CSeq::Destroy(pSeq);
}
