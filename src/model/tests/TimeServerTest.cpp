/*
 * Checks a time server's conversions between seconds, uticks, samples and reference time, its
 * limits on settings, the now time, its COM interfaces and copying. Most tests lay out tempos
 * through CTestServer, call the server, and compare with values worked out by hand. A fake engine
 * stands in where the now time depends on playback. Durations are converted from an origin,
 * because their length in ticks depends on the tempos they cross.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/XTime.h"
#include "model/tests/FakeTimeEngineLink.h"
#include "model/tests/TestServer.h"
#include "model/tests/TestTicks.h"

namespace {

TEST(TimeServer, OneSecondAt120BpmIsTwoQuartersOfUTicks)
{
    CTestServer server;
    server.SetTempos({{0, 12000}});
    // Two quarter notes of 960 ticks, each tick 65536 uticks: 2 * 960 * 65536 = 125829120. A
    // negative duration keeps its sign.
    EXPECT_EQ(125829120, server->SecondsToUTicks(1.0, 0.0));
    EXPECT_EQ(0.5, server->UTicksToSeconds(62914560, 0));
    EXPECT_EQ(-62914560, server->SecondsToUTicks(-0.5, 0.0));
}

// 120.00 BPM up to tick 1920 (one second), then 60.00 BPM.
TEST(TimeServer, DurationsAcrossATempoChangeCountFromTheirOrigin)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {1920, 6000}});
    struct CSecondsCase { double dSeconds; double dOrigin; LONGLONG nTicks; };
    // The first case runs from 0.5 to 1.5 seconds: 960 ticks up to the change, then 480 at half
    // the speed, 1440 in all. The same second counted from 0 gives 1920.
    const CSecondsCase kSeconds[] = {
        {1.0, 0.5, 1440}, {1.0, 0.0, 1920}, {1.5, 0.0, 2400}, {0.5, 1.0, 480}, {0.25, 0.0, 480}, {2.0, 1.0, 1920},
    };
    for (const CSecondsCase& c : kSeconds) {
        // Folds the duration and origin into one number, only to tell the cases apart in a failure
        // message.
        SCOPED_TRACE(c.dSeconds * 100 + c.dOrigin);
        EXPECT_EQ(c.nTicks * kTick, server->SecondsToUTicks(c.dSeconds, c.dOrigin));
    }
    struct CTicksCase { LONGLONG nTicks; LONGLONG nOrigin; double dSeconds; };
    // From tick 1440, 960 ticks split into 480 at 120.00 BPM and 480 at 60.00 BPM: 0.25 + 0.5 =
    // 0.75 seconds.
    const CTicksCase kTicks[] = {
        {1920, 0, 1.0}, {2400, 0, 1.5}, {960, 1440, 0.75}, {480, 1920, 0.5}, {3, 0, 0.0015625},
    };
    for (const CTicksCase& c : kTicks) {
        SCOPED_TRACE(c.nTicks * 10000 + c.nOrigin);
        EXPECT_DOUBLE_EQ(c.dSeconds, server->UTicksToSeconds(c.nTicks * kTick, c.nOrigin * kTick));
    }
}

TEST(TimeServer, TimeValuesConvertThroughTheServer)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {1920, 6000}});
    CXTime position(server.Get(), 1440);
    CXTime duration(server.Get(), 0);
    duration.SetSamples(44100, 0);   // one second
    // The duration is kept as samples and gets its length in ticks from where it is added. Turned
    // into ticks at the origin it would be 1920, and the sum would wrongly be 3360.
    position.AddInPlace(duration);
    EXPECT_EQ(2640, position.GetRoundedTicks());   // 480 ticks at 120, then 720 at 60
    EXPECT_EQ(66150, CXTime(server.Get(), 2400).GetSamples(nullptr, 0));
}

TEST(TimeServer, ResolutionIsAMultipleOf24From48To960)
{
    CTestServer server;
    struct CCase { int nResolution; HRESULT hr; };
    // 24 and 984 are multiples of 24 but lie outside the range, while 100 is inside it but no
    // multiple.
    const CCase kCases[] = {{100, E_INVALIDARG}, {480, S_OK},         {24, E_INVALIDARG}, {48, S_OK},
                            {960, S_OK},         {984, E_INVALIDARG}, {0, E_INVALIDARG},  {-48, E_INVALIDARG}};
    // Follows the last accepted value, so each refusal is also checked to leave the resolution as
    // it was.
    int nExpected = 960;
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nResolution);
        EXPECT_EQ(c.hr, server->SetResolution(c.nResolution));
        if (c.hr == S_OK)
            nExpected = c.nResolution;
        EXPECT_EQ(nExpected, server->GetResolution());
    }
}

TEST(TimeServer, SampleRateMustBeAWholeSampleASecondAtLeast)
{
    CTestServer server;
    // NaN makes every ordered comparison false, so a test for rates that are too small would not
    // catch it by itself. 4e9 is finite but too large for a signed 32-bit rate.
    for (double dRate : {0.0, -44100.0, 0.5, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), 4e9}) {
        SCOPED_TRACE(dRate);
        EXPECT_EQ(E_INVALIDARG, server->SetSampleRate(dRate));
        EXPECT_EQ(44100.0, server->GetSampleRate());
    }
    EXPECT_EQ(S_OK, server->SetSampleRate(48000.5));
    // A fractional rate is accepted, but this conversion counts with 48000 whole samples a second.
    EXPECT_EQ(48000, server->RefTimeToSamples(10000000));
}

TEST(TimeServer, ReferenceTimeToSamplesRoundsAndCaps)
{
    struct CCase { LONGLONG nRefTime; BOOL bRound; LONG nSamples; };
    // At 44100 Hz, 1248 units of 100 ns are 5.504 samples: 6 rounded, 5 cut off. A LONG runs out
    // after about 13.5 hours of samples, so the cases around 24 and 25 hours must stop at INT_MAX.
    const CCase kCases[] = {
        {10000000, TRUE, 44100},          {1247, TRUE, 5},     {1248, TRUE, 6},   {1248, FALSE, 5},
        {25 * 36000000000LL, TRUE, INT_MAX}, {864000000000LL, FALSE, INT_MAX}, {863999999999LL, FALSE, INT_MAX},
        {0, TRUE, 0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nRefTime);
        EXPECT_EQ(c.nSamples, RefTimeToSampleCount(c.nRefTime, 44100, c.bRound));
    }
    // Ten thousand seconds still fit, so a long time is not capped too early.
    EXPECT_EQ(441000000, RefTimeToSampleCount(100000000000LL, 44100, FALSE));
}

TEST(TimeServer, NowTimeInUTicksAndReferenceTime)
{
    CTestServer server;
    server.SetTempos({{0, 12000}});
    ASSERT_EQ(S_OK, server->SetNowSeconds(1.25));
    LONGLONG nNow = 0;
    ASSERT_EQ(S_OK, server->GetNowUTicks(&nNow));
    EXPECT_EQ(2400 * kTick, nNow);
    LONGLONG nRefTime = 0;
    ASSERT_EQ(S_OK, server->GetNowRefTime(&nRefTime));
    EXPECT_EQ(12500000, nRefTime);
}

TEST(TimeServer, NowFollowsTheDriverOnlyWhileThisSongPlays)
{
    CFakeTimeEngineLink engine;
    CTestServer server, other;
    server->SetNowSeconds(0.6);   // tick 960 at 100.00 BPM
    engine.m_nDriverTick = 1920;
    // Another song is playing, so the driver's tick says nothing about this server and the stored
    // 0.6 seconds count.
    engine.m_pPlaying = other.Get();
    LONGLONG nNow = 0;
    server->GetNowUTicks(&nNow);
    EXPECT_EQ(960 * kTick, nNow);

    engine.m_pPlaying = server.Get();
    server->GetNowUTicks(&nNow);
    EXPECT_EQ(1920 * kTick, nNow);
    LONGLONG nRefTime = 0;
    server->GetNowRefTime(&nRefTime);
    // The reference time follows the driver as well: 1920 ticks at 100.00 BPM are 1.2 seconds.
    EXPECT_EQ(12000000, nRefTime);

    // The driver's tick is reset too, so a server still reading it would answer 0. The expected
    // tick 1920 was stored by the reads made during playback.
    engine.m_pPlaying = nullptr;
    engine.m_nDriverTick = 0;
    server->GetNowUTicks(&nNow);
    EXPECT_EQ(1920 * kTick, nNow);   // stopped where the driver was
}

TEST(TimeServer, AnswersForItsTwoInterfaces)
{
    CTestServer server;
    void* pObject = nullptr;
    ASSERT_EQ(S_OK, server->QueryInterface(IID_ITimeServer, &pObject));
    EXPECT_EQ(static_cast<void*>(server.Get()), pObject);
    // A successful QueryInterface adds a reference, which has to be given back here for the count
    // at the end to come out right.
    server->Release();

    ASSERT_EQ(S_OK, server->QueryInterface(IID_IUnknown, &pObject));
    static_cast<IUnknown*>(pObject)->Release();

    IPlxTempoMap* pTempoMap = nullptr;
    ASSERT_EQ(S_OK, server->QueryInterface(IID_IPlxTempoMap, reinterpret_cast<void**>(&pTempoMap)));
    void* pBack = nullptr;
    // Asking the second interface for the first must lead back to the same object. Both interfaces
    // share one reference count, so the two references may be released through either pointer.
    ASSERT_EQ(S_OK, pTempoMap->QueryInterface(IID_ITimeServer, &pBack));
    EXPECT_EQ(static_cast<void*>(server.Get()), pBack);
    server->Release();
    pTempoMap->Release();

    const IID kOther = {1, 2, 3, {}};
    // Any non-null value will do; it shows that a failed query clears the output.
    pObject = &pObject;
    EXPECT_EQ(E_NOINTERFACE, server->QueryInterface(kOther, &pObject));
    EXPECT_EQ(nullptr, pObject);
    EXPECT_EQ(E_POINTER, server->QueryInterface(IID_ITimeServer, nullptr));
    // Going from 1 to 2 proves that every reference taken above was returned and only the test's
    // own is left.
    EXPECT_EQ(2U, server->AddRef());
    EXPECT_EQ(1U, server->Release());
}

TEST(TimeServer, PlugInsSeeTheTempoMapInWholeTicks)
{
    CTestServer server;
    server.SetTempos({{0, 12000}, {1920, 6000}});
    IPlxTempoMap* pTempoMap = nullptr;
    ASSERT_EQ(S_OK, server->QueryInterface(IID_IPlxTempoMap, reinterpret_cast<void**>(&pTempoMap)));
    EXPECT_EQ(1500, pTempoMap->TicksToMilliseconds(2400));
    EXPECT_EQ(2400, pTempoMap->MillisecondsToTicks(1500));
    EXPECT_EQ(960, pTempoMap->GetTicksPerQuarter());
    EXPECT_EQ(1, pTempoMap->GetTempoIndexAt(2000));
    EXPECT_EQ(2, pTempoMap->GetTempoCount());

    LONG nTick = -1, nTempo = -1;
    EXPECT_EQ(S_OK, pTempoMap->GetTempoAt(1, &nTick, &nTempo));
    EXPECT_EQ(1920, nTick);
    EXPECT_EQ(6000, nTempo);
    // Both outputs start at -1 so that the four failing calls can be seen to write neither, even
    // when just one of the pointers is null.
    nTick = nTempo = -1;
    EXPECT_EQ(E_INVALIDARG, pTempoMap->GetTempoAt(2, &nTick, &nTempo));
    EXPECT_EQ(E_INVALIDARG, pTempoMap->GetTempoAt(-1, &nTick, &nTempo));
    EXPECT_EQ(E_POINTER, pTempoMap->GetTempoAt(0, nullptr, &nTempo));
    EXPECT_EQ(E_POINTER, pTempoMap->GetTempoAt(0, &nTick, nullptr));
    EXPECT_EQ(-1, nTick);
    EXPECT_EQ(-1, nTempo);
    pTempoMap->Release();
}

TEST(TimeServer, ACopyForAnotherSongHasItsOwnMaps)
{
    CTestServer source;
    source.SetTempos({{0, 12000}});
    source.SetMeters({{2, 3, 2}});
    source->SetNowSeconds(0.5);
    source->SetResolution(480);
    source->SetSampleRate(48000.0);

    ITimeServer* pCopy = NewTimeServerForSeq(source.Get());
    ASSERT_NE(nullptr, pCopy);
    LONGLONG nNow = 0;
    pCopy->GetNowUTicks(&nNow);
    // Half a second at 120.00 BPM is still 960 ticks although the resolution is 480: uticks are
    // counted at 960 ticks to the quarter whatever the resolution.
    EXPECT_EQ(960 * kTick, nNow);
    EXPECT_EQ(480, pCopy->GetResolution());
    EXPECT_EQ(48000.0, pCopy->GetSampleRate());
    // The meter added at measure 2 joins the one a new map starts with.
    EXPECT_EQ(2, pCopy->GetMeterMap()->GetCount());
    EXPECT_EQ(48000, pCopy->GetTempoMap()->TicksToTime(1920, 0));

    // A default entry carries 100.00 BPM. Only the copy slows to 0.6 seconds a quarter note, which
    // shows that the two servers share no map.
    pCopy->GetTempoMap()->ReplaceAll(nullptr, CTempoEntry{});
    EXPECT_EQ(0.5, source->UTicksToSeconds(960 * kTick, 0));
    EXPECT_EQ(0.6, pCopy->UTicksToSeconds(960 * kTick, 0));
    // The count reaches 0 at once, so neither the source nor the copy's own maps hold a reference
    // to it.
    EXPECT_EQ(0U, pCopy->Release());
    EXPECT_EQ(nullptr, NewTimeServerForSeq(nullptr));
}

}   // namespace
