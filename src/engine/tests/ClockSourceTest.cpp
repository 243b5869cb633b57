/*
 * Tests the clock sources, from their fixed abilities through the driver calls they make to a
 * whole song played on the internal clock. The clocks are shared objects that reach the driver,
 * renderer and buffers through SetClockEngine, so a test that needs these installs its own and
 * clears them before they go away. A recording core stands in for the driver in the callback
 * tests, while the song test steps a real CSeqCore over virtual outputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ClockSource.h"
#include "engine/PlayBuffer.h"
#include "engine/TrackQueues.h"
#include "engine/tests/PlayTestKit.h"
#include "model/TempoMap.h"
#include "platform/base/Sync.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/seqdriver/tests/NullSeqCore.h"
#include "platform/seqdriver/tests/SteppedVirtualDriver.h"

namespace
{

// Kinds 0 and 3 run without external sync and can do everything listed; kinds 1 and 2 follow an
// outside source and can neither loop nor count in. Kind 2 still allows pre-roll after sync, which
// kind 1 does not.
TEST(ClockSource, EachKindHasItsClockAndAbilities)
{
    const struct { int nKind; BOOL bExternal, bLoop, bCountIn, bPreRoll; } cases[] = {
        {0, 0, 1, 1, 1}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 1}, {3, 0, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nKind);
        CTimerManager* pClock = GetTimerManager(c.nKind);
        ASSERT_NE(nullptr, pClock);
        EXPECT_EQ(c.bExternal, pClock->IsExternalSync());
        EXPECT_EQ(c.bLoop, pClock->CanLoop());
        EXPECT_EQ(c.bCountIn, pClock->CanCountIn());
        EXPECT_EQ(c.bPreRoll, pClock->PreRollAfterSync());
        EXPECT_EQ(1, pClock->HasMetronome());
    }
    // The numbers just outside 0 to 3 give null, so a caller with an unchecked kind must test the
    // result.
    EXPECT_EQ(nullptr, GetTimerManager(4));
    EXPECT_EQ(nullptr, GetTimerManager(-1));
}

// Records the clock operations the clocks and the callback objects call.
class CClockCore final : public CNullSeqCore
{
public:
    DWORD SetClockMode(LONG nKind, const SeqSmpteDescription* pSmpte) override
    {
        nMode = nKind;
        // Copies the description, so the test can look at it after the call without keeping the
        // caller's pointer.
        smpte = *pSmpte;
        return 0;
    }
    DWORD GetQuarterFrames() override { return dwQuarterFrames; }
    DWORD ReadClock2() override { return 1; }
    DWORD HoldAudioClock() override { return Call("hold", 0); }
    DWORD ReleaseAudioClock() override { return Call("release", 0); }
    DWORD WriteClock0(DWORD dw) override { return Call("write0", dw); }
    DWORD WriteClock1(DWORD dw) override { return Call("write1", dw); }
    DWORD WriteClock3(DWORD dw) override { return Call("write3", dw); }
    DWORD WriteClock2(DWORD dw) override { return Call("write2", dw); }

    // Logs the name and value in call order. A zero value is left out, so a write of 0 reads just
    // "write0".
    DWORD Call(const char* pszName, DWORD dwValue)
    {
        calls.push_back(std::string(pszName) + (dwValue ? " " + std::to_string(dwValue) : ""));
        return 0;
    }

    LONG nMode = -1;
    SeqSmpteDescription smpte{};
    DWORD dwQuarterFrames = 0;
    std::vector<std::string> calls;
};

class ClockCallbackTest : public ::testing::Test
{
protected:
    // m_core is declared first because the queues and the renderer take its address, and members
    // are built in the order of declaration.
    ClockCallbackTest() : m_queues(&m_core), m_renderer(m_queues, &m_core)
    {
        m_renderer.SetPlaySequence(m_song.Seq());
        SetClockEngine({&m_core, &m_renderer, nullptr});
    }
    // Runs before the members are destroyed, so the shared clocks are not left with pointers to a
    // dead core and renderer.
    ~ClockCallbackTest() override { SetClockEngine({}); }

    CClockCore m_core;
    CPlaySong m_song;
    CTrackQueues m_queues;
    CPlayRenderer m_renderer;
};

// The rate bits are the MIDI time code rate, 0 to 3, placed in bits 5 and 6 of the hours byte: 25
// frames is code 1, or 0x20. Drop-frame still counts 30 frames per second and differs by its flag
// and code. Format and offset are set before Attach, which passes them to the driver.
TEST_F(ClockCallbackTest, AttachingTheTimeCodeClockHandsOverTheSongsSmpteFormat)
{
    const struct { int nFormat; LONG nFps, bDrop, nRateBits; } cases[] = {
        {CTempoMap::kSmpte24, 24, 0, 0x00},
        {CTempoMap::kSmpte25, 25, 0, 0x20},
        {CTempoMap::kSmpte30Drop, 30, 1, 0x40},
        {CTempoMap::kSmpte30, 30, 0, 0x60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nFormat);
        m_song.Seq()->GetTempoMap()->SetSmpteFormat(c.nFormat);
        m_song.Seq()->GetTempoMap()->SetSmpteOffset(90);
        GetTimerManager(2)->Attach();
        EXPECT_EQ(SEQ_CLOCK_SMPTE, m_core.nMode);
        EXPECT_EQ(c.nFps, m_core.smpte.nFramesPerSecond);
        EXPECT_EQ(c.bDrop, m_core.smpte.bDropFrame);
        EXPECT_EQ(90, m_core.smpte.nOffsetFrames);
        EXPECT_EQ(c.nRateBits, m_core.smpte.nMtcRateBits);
    }
}

// Samples turn into microseconds at 48000 per second, so the start at 48000 is written as 1000000
// and the step to 96000 as 2000000. The fall back to 24000, or 500000, goes through WriteClock3
// instead of WriteClock0. The writes for the start lie between hold and release.
TEST_F(ClockCallbackTest, TheAudioClockWritesTheDriverClockAndWrapsWhenItJumpsBack)
{
    GetTimerManager(3)->SetSampleRate(48000);
    GetTimeAdvise().OnStart(48000);
    GetTimeAdvise().OnNewTime(96000, 0);
    GetTimeAdvise().OnNewTime(24000, 0);
    EXPECT_EQ((std::vector<std::string>{"hold", "write1 1000000", "write2 1000000", "release", "write0 2000000",
                                        "write3 500000"}),
              m_core.calls);
    EXPECT_EQ(0, SamplesToClocks(48000, 0)) << "no rate, no division";
}

// Four quarter frames make a frame, so 100 of them are 25 frames, which is one second at 25 frames
// per second.
TEST_F(ClockCallbackTest, TimeCodeMillisecondsComeFromQuarterFrames)
{
    m_song.Seq()->SetClock(CSeq::kClockSmpte);
    m_song.Seq()->GetTempoMap()->SetSmpteFormat(CTempoMap::kSmpte25);
    m_core.dwQuarterFrames = 100;
    EXPECT_EQ(1000u, GetRefTimeSource().GetAbsoluteMsecTime());
}

TEST(InternalClock, PlaysASongToTheEndWithEveryNoteInOrder)
{
    CSeqCore core(SteppedVirtualDriverOptions(1, 0));
    HANDLE hPump = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hInput = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_EQ(1u, core.Open(nullptr, hPump, hInput));
    DWORD hOut = 0;
    ASSERT_EQ(SEQ_OK, core.OpenOutput(&hOut, 0));
    CTestPortMap ports;
    ports.handles[0] = hOut;
    CPlaySong song;
    std::vector<BYTE> keys;
    // Notes alternate between two tracks and two channels, so the keys come out rising only if
    // both tracks are merged by time.
    for (int i = 0; i < 16; ++i) {   // four bars of quarter notes over two tracks
        song.Note(1 + i % 2, i * 960, i % 2, 40 + i, 100, 480);
        keys.push_back(static_cast<BYTE>(40 + i));
    }
    CTrackQueues queues(&core);
    CPlayRenderer renderer(queues, &core);
    renderer.SetPlaySequence(song.Seq());
    CPlayBuffers buffers(renderer);
    SetClockEngine({&core, &renderer, &buffers});

    CTimerManager* pClock = GetTimerManager(0);
    pClock->Attach();
    pClock->Run(0);
    EXPECT_TRUE(pClock->IsStarted());
    // Sixteen notes make 32 messages, an on and an off for each. The limit of 12000 steps ends the
    // test if some never arrive.
    for (int ms = 0; ms < 12000 && core.GetVirtual().GetSent(0).size() < 32; ++ms) {
        ASSERT_EQ(1, pClock->Service());
        // Each pass services the clock and then moves the driver on by 1000 microseconds, so the
        // test depends on no real time.
        core.AdvanceClockForTesting(1000);
    }
    std::vector<BYTE> played;
    for (const CVirtualMidiMessage& m : core.GetVirtual().GetSent(0))
        if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0)
            played.push_back(m.bytes[1]);
    EXPECT_EQ(keys, played);
    EXPECT_EQ(1, pClock->IsFinished());
    pClock->Stop();
    EXPECT_FALSE(pClock->IsStarted());

    // The clocks let go of the local objects first; the core is then closed before the event
    // handles it was opened with.
    SetClockEngine({});
    core.Close();
    CloseHandle(hPump);
    CloseHandle(hInput);
}

} // namespace
