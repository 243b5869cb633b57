/*
 * Tests the output device that plays into a software synthesizer object instead of a driver port.
 * The fixture wraps a fake synth in such an output; the tests send through the output and then
 * read what the fake recorded, short messages in live and track state in states. Both go through
 * interfaces the synth is asked for, and switching one off in the fake shows what the output
 * returns when the lookup fails. Reference counts are checked as well, because the output shares
 * ownership of the synth.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Instrument.h"
#include "engine/MidiOutDev.h"
#include "engine/MidiOutSoftware.h"
#include "engine/tests/FakeSoftSynth.h"
#include "model/ShortMsg.h"

namespace {

constexpr GUID kSynthId = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

class MidiOutSoftwareTest : public ::testing::Test
{
protected:
    MidiOutSoftwareTest()
        : m_pSynth(new CFakeSoftSynth), m_pOut(CreateMidiOutSoftware("Synth One", m_pSynth->Unknown(), kSynthId))
    {
    }
    // The output is deleted before the test's own reference is released. A test that deletes the
    // output itself must set m_pOut to null, or it would be deleted twice.
    ~MidiOutSoftwareTest() override
    {
        if (m_pOut)
            m_pOut->Delete();
        m_pSynth->Release();
    }

    // Declared before m_pOut because the constructor uses it to create the output, and members are
    // initialised in declaration order.
    CFakeSoftSynth* m_pSynth;
    CMidiOutSoftware* m_pOut;
};

TEST_F(MidiOutSoftwareTest, KeepsTheSynthAndItsIdentityOutsideTheOutputList)
{
    const int nListed = GetOutDevList().GetCount();
    EXPECT_STREQ("Synth One", m_pOut->GetName());
    EXPECT_EQ(m_pSynth->Unknown(), m_pOut->GetSynth());
    EXPECT_EQ(kSynthId, m_pOut->GetId());
    EXPECT_EQ(-1, m_pOut->GetDeviceId());
    EXPECT_STREQ("Synth One", m_pOut->GetInstrument()->GetName());
    EXPECT_EQ(nListed, GetOutDevList().GetCount());
    // The output and its instrument hold one reference each, and give them back when freed.
    EXPECT_EQ(3u, RefCount(m_pSynth->Unknown()));
    m_pOut->Delete();
    m_pOut = nullptr;
    EXPECT_EQ(1u, RefCount(m_pSynth->Unknown()));
}

TEST_F(MidiOutSoftwareTest, EachShortMessageReachesTheSynthAloneInTheQueueToPlayNow)
{
    const DWORD dwNoteOn = PackShortMsg(0x91, 64, 90);
    const DWORD dwBend = PackShortMsg(0xE1, 0, 64);
    EXPECT_TRUE(m_pOut->SendShortMsg(dwNoteOn));
    EXPECT_TRUE(m_pOut->SendShortMsg(dwBend));
    ASSERT_EQ(2u, m_pSynth->live.size());
    using Items = std::vector<std::pair<LONG, DWORD>>;
    EXPECT_EQ(-1, m_pSynth->live[0].lTime);
    EXPECT_EQ((Items{{0, dwNoteOn}}), m_pSynth->live[0].items);
    EXPECT_EQ(-1, m_pSynth->live[1].lTime);
    EXPECT_EQ((Items{{0, dwBend}}), m_pSynth->live[1].items);
    // One queue serves every send and is left empty.
    EXPECT_EQ(m_pSynth->live[0].pQueue, m_pSynth->live[1].pQueue);
    // Starts at -1 so that a GetCount call that fails to write a value cannot pass for an empty
    // queue.
    int nCount = -1;
    m_pSynth->live[1].pQueue->GetCount(&nCount);
    EXPECT_EQ(0, nCount);
}

// A message that is not a status byte with two data bytes cannot be queued, so it is reported
// as not sent rather than handing the synth an empty queue.
TEST_F(MidiOutSoftwareTest, AMessageThatCannotBeQueuedIsNotSent)
{
    // 0x3C is below 0x80, so it is a data byte and not a status.
    EXPECT_FALSE(m_pOut->SendShortMsg(PackShortMsg(0x3C, 64, 90)));
    EXPECT_TRUE(m_pSynth->live.empty());
}

TEST_F(MidiOutSoftwareTest, ASynthWithoutTheSoftSynthInterfaceDropsMessages)
{
    m_pSynth->bSoftSynth = false;
    // Dropping the message still counts as sent, unlike track state, where the failed lookup is
    // returned to the caller. A null synth behaves the same way.
    EXPECT_TRUE(m_pOut->SendShortMsg(PackShortMsg(0x90, 60, 100)));
    EXPECT_TRUE(m_pSynth->live.empty());

    CMidiOutSoftware* pNoSynth = CreateMidiOutSoftware("None", nullptr, kSynthId);
    ASSERT_NE(nullptr, pNoSynth);
    EXPECT_TRUE(pNoSynth->SendShortMsg(PackShortMsg(0x90, 60, 100)));
    EXPECT_EQ(static_cast<DWORD>(E_NOINTERFACE), pNoSynth->SetTrackState4(1, 100));
    pNoSynth->Delete();
}

TEST_F(MidiOutSoftwareTest, SysxCommandsAndCachingSucceedWithoutReachingTheSynth)
{
    const BYTE sysx[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    WORD patches[128] = {};
    // SendSysx returns 1 here, whereas a hardware output returns the driver's status, in which 0
    // means success.
    EXPECT_EQ(1u, m_pOut->SendSysx(sysx, sizeof(sysx)));
    EXPECT_TRUE(m_pOut->DeviceCommand());
    EXPECT_TRUE(m_pOut->CachePatches(0, patches, CMidiOutDev::kCacheBestFit));
    EXPECT_TRUE(m_pOut->CacheDrumPatches(0, patches, 0));
    EXPECT_TRUE(m_pSynth->live.empty());
    EXPECT_TRUE(m_pSynth->states.empty());
    EXPECT_FALSE(m_pOut->SupportsPatchCache());
    EXPECT_FALSE(m_pOut->IsFmSynth());
    EXPECT_EQ(0, m_pOut->GetFmVoiceCount());
    EXPECT_EQ(0u, m_pOut->GetHandle());
}

TEST_F(MidiOutSoftwareTest, OpensAndClosesWithoutTheSynth)
{
    EXPECT_FALSE(m_pOut->IsOpen());
    m_pOut->Close();
    EXPECT_FALSE(m_pOut->IsOpen());
    EXPECT_TRUE(m_pOut->Open());
    EXPECT_TRUE(m_pOut->IsOpen());
    m_pOut->Close();
    EXPECT_FALSE(m_pOut->IsOpen());
}

TEST_F(MidiOutSoftwareTest, TrackStateBecomesRecordsOfKindTrackAndBytes)
{
    struct CCase { const char* szName; DWORD (*pfnSend)(CMidiOutSoftware&); SoftSynthTrackState record; };
    // Offsets are stored as the low byte of the signed number: -10 becomes 0xF6 and -2 becomes
    // 0xFE. Kinds 1 to 5 follow the number in the method name, and the flags alone use the second
    // value.
    const CCase kCases[] = {
        {"flags to set and clear", [](CMidiOutSoftware& o) { return o.SetTrackState1(0x1234, 0x05, 0xFA); },
         {1, 0x1234, 0x05, 0xFA}},
        {"pan", [](CMidiOutSoftware& o) { return o.SetTrackState2(3, 64); }, {2, 3, 64, 0}},
        {"velocity offset", [](CMidiOutSoftware& o) { return o.SetTrackState3(3, -10); }, {3, 3, 0xF6, 0}},
        {"volume", [](CMidiOutSoftware& o) { return o.SetTrackState4(3, 100); }, {4, 3, 100, 0}},
        {"key offset, top track id", [](CMidiOutSoftware& o) { return o.SetTrackState5(0xFFFF, -2); },
         {5, 0xFFFF, 0xFE, 0}},
    };
    // S_FALSE is 1, so getting it back shows that the synth's result is passed on and not replaced
    // by S_OK.
    m_pSynth->hrTrackState = S_FALSE;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        m_pSynth->states.clear();
        EXPECT_EQ(static_cast<DWORD>(S_FALSE), c.pfnSend(*m_pOut));
        ASSERT_EQ(1u, m_pSynth->states.size());
        const SoftSynthTrackState& got = m_pSynth->states[0];
        EXPECT_EQ(c.record.dwKind, got.dwKind);
        EXPECT_EQ(c.record.dwTrack, got.dwTrack);
        EXPECT_EQ(c.record.bValue1, got.bValue1);
        EXPECT_EQ(c.record.bValue2, got.bValue2);
    }
    EXPECT_EQ(3u, RefCount(m_pSynth->Unknown()));   // every interface asked for was given back
}

TEST_F(MidiOutSoftwareTest, ASynthWithoutTheTrackStateInterfaceGetsTheLookupFailure)
{
    m_pSynth->bTrackState = false;
    EXPECT_EQ(static_cast<DWORD>(E_NOINTERFACE), m_pOut->SetTrackState1(1, 1, 0));
    EXPECT_EQ(static_cast<DWORD>(E_NOINTERFACE), m_pOut->SetTrackState3(1, 5));
    EXPECT_TRUE(m_pSynth->states.empty());
}

}   // namespace
