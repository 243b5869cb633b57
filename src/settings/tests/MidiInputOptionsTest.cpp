// The MIDI input page's conversions of a song's echo settings, and the echo settings reaching
// the driver one setter at a time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineIni.h"
#include "engine/MidiDriver.h"
#include "engine/MidiThru.h"
#include "model/Seq.h"
#include "model/SeqRecords.h"
#include "platform/seqdriver/tests/NullSeqCore.h"
#include "settings/MidiInputOptions.h"

namespace {

// Every thru call the driver got: mode, channel, key offset, velocity offset.
class CThruCallsCore final : public CNullSeqCore
{
public:
    DWORD SetThru(LONG nMode, DWORD, LONG nChannel, LONG nKeyOffset, LONG nVelocityOffset, DWORD, LONG) override
    {
        calls.push_back({nMode, nChannel, nKeyOffset, nVelocityOffset});
        return 0;
    }
    std::vector<std::vector<LONG>> calls;
};

} // namespace

TEST(ShownEchoPort, HoldsThePortAmongTheHardwareOutputs)
{
    struct Case
    {
        LONG nStored;
        int nHardwarePorts;
        int nShown;
        int nLimit;
    };
    const Case cases[] = {
        {0, 3, 1, 3}, {2, 3, 3, 3},
        {5, 3, 3, 3},    // beyond the outputs: the last one
        {7, 0, 1, 1},    // no hardware output: 1 of 1
        {-1, 3, 1, 3},   // none shows as the first
        {0x7FFFFFFF, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStored << " of " << c.nHardwarePorts);
        EXPECT_EQ(c.nShown, ShownEchoPort(c.nStored, c.nHardwarePorts));
        EXPECT_EQ(c.nLimit, EchoPortLimit(c.nHardwarePorts));
    }
}

TEST(ShownMidiEchoOptions, CountsChannelAndLocalOnPortFromOneWithZeroForNone)
{
    MidiThruInfo thru;
    thru.aValue[0] = 1;
    thru.aValue[1] = 1;
    thru.aValue[2] = -1;
    thru.aValue[3] = -12;
    thru.aValue[4] = 7;
    const CMidiEchoOptions none = ShownMidiEchoOptions(thru, -1, 2);
    EXPECT_EQ(1, none.nMode);
    EXPECT_EQ(2, none.nPort);
    EXPECT_EQ(0, none.nChannel);
    EXPECT_EQ(-12, none.nKeyOffset);
    EXPECT_EQ(7, none.nVelocityOffset);
    EXPECT_EQ(0, none.nLocalOnPort);
    thru.aValue[2] = 9;
    const CMidiEchoOptions set = ShownMidiEchoOptions(thru, 1, 2);
    EXPECT_EQ(10, set.nChannel);
    EXPECT_EQ(2, set.nLocalOnPort);
}

// Mode, port, channel, key offset, velocity offset, local-on port: each reaches the driver at
// once, in that order, with the numbered values back from 1 to 0; local-on 0 stores none.
TEST(ApplyMidiEchoOptions, HandsEachSettingToTheDriverInOrder)
{
    CThruCallsCore core;
    const CMidiDriver saved = GetMidiDriver();
    CMidiDriver driver = saved;
    driver.pCore = &core;
    SetMidiDriver(driver);
    CSeq* pSeq = CSeq::Create();
    CMidiEchoOptions options;
    options.nMode = 1;
    options.nPort = 1;
    options.nChannel = 5;
    options.nKeyOffset = 12;
    options.nVelocityOffset = -3;
    options.nLocalOnPort = 0;
    ApplyMidiEchoOptions(options, *pSeq);
    const std::vector<std::vector<LONG>> expected = {
        {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 4, 0, 0}, {1, 4, 12, 0}, {1, 4, 12, -3}, {1, 4, 12, -3},
    };
    EXPECT_EQ(expected, core.calls);
    const MidiThruInfo& thru = pSeq->GetMidiThruRecord();
    EXPECT_EQ((std::vector<LONG>{1, 0, 4, 12, -3}), std::vector<LONG>(thru.aValue, thru.aValue + 5));
    EXPECT_EQ(-1, CMidiThru::GetLocalOnPort());
    EXPECT_EQ(-1, static_cast<int>(ReadEngineIniInt("LocalOnPort", 99)));
    options.nLocalOnPort = 2;
    ApplyMidiEchoOptions(options, *pSeq);
    EXPECT_EQ(1, CMidiThru::GetLocalOnPort());
    EXPECT_EQ(1, static_cast<int>(ReadEngineIniInt("LocalOnPort", 99)));
    CSeq::Destroy(pSeq);
    SetMidiDriver(saved);
}

TEST(ApplyInputChannelMask, KeepsTheEventMask)
{
    CSeq* pSeq = CSeq::Create();
    RecordFilter filter;
    filter.nFilter = 0x13;
    filter.nChannelMask = -1;
    pSeq->SetRecordFilter(filter);
    ApplyInputChannelMask(0x8001, *pSeq);
    EXPECT_EQ(0x13, pSeq->GetRecordFilterRecord().nFilter);
    EXPECT_EQ(0x8001, pSeq->GetRecordFilterRecord().nChannelMask);
    CSeq::Destroy(pSeq);
}
