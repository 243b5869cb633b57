/*
 * Exercises the time properties against a small song: formatting, parsing, and stepping with the
 * keys + - ] and [. Values are stored at 960 ticks per quarter, or as frames or samples, while the
 * song passed to each call supplies display resolution, tempo and meter. Most expected numbers
 * therefore come from a conversion, such as 2 ticks per display tick at 480. Two rules recur:
 * Parse refuses a value out of range and keeps the old one, while Nudge stops at the limit.
 * Without a song, conversions do nothing.
 */
#include "uikit/PropTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <typeinfo>
#include <vector>

#include "PropTestSupport.h"
#include "model/TimeServer.h"
#include "platform/base/Variant.h"
#include "uikit/DisplayModes.h"
#include "uikit/PropSamples.h"

namespace {

// nTicks is always at 960 per quarter, whatever nResolution says. At 480, "1:240" is one beat of
// 960 plus 240 display ticks of 2 each, 1440 in all; at 960 the same duration reads "1:480".
struct CDurCase
{
    int nResolution;
    const char* szText;
    int nTicks;
};

// Whole beats and display ticks; the same text reads back as the same duration.
const CDurCase kDurShown[] = {
    {480, "1:240", 1440}, {960, "1:480", 1440}, {480, "100", 200}, {480, "0", 0}, {480, "2:000", 1920},
};

TEST(PropDur, ShowsBeatsAndDisplayTicks)
{
    InEachNumericLocale([] {
        for (const CDurCase& c : kDurShown) {
            SCOPED_TRACE(c.szText);
            CTestSong song(c.nResolution);
            CPropDur dur(c.nTicks);
            EXPECT_EQ(c.szText, Shown(dur, song.Get()));
            // No case has the value 7, so the check after Parse can only pass if Parse really
            // stored its result.
            dur.Set(7);
            EXPECT_TRUE(dur.Parse(c.szText, song.Get()));
            EXPECT_EQ(c.nTicks, dur.Get());
        }
    });
}

struct CDurParseCase
{
    const char* szText;
    BOOL bAccepted;
    int nTicks;   // 7 when rejected
};

// At 480 the typed number is doubled, which sets the upper limit: 1073741823 becomes 2147483646
// and still fits an int, while 2147483647 would overflow. Likewise 3000000 beats would be
// 2880000000 ticks. Dot, space and bar separate beats from ticks just as the colon does.
const CDurParseCase kDurParses[] = {
    {"1.240", TRUE, 1440},  {"1 240", TRUE, 1440},       {"1|0", TRUE, 960},  {"-5", FALSE, 7},
    {"2147483647", FALSE, 7}, {"1073741823", TRUE, 2147483646}, {"3000000:0", FALSE, 7},
};

TEST(PropDur, ReadsAtTheDisplayResolution)
{
    CTestSong song(480);
    for (const CDurParseCase& c : kDurParses) {
        SCOPED_TRACE(c.szText);
        CPropDur dur(7);
        EXPECT_EQ(c.bAccepted, dur.Parse(c.szText, song.Get()));
        EXPECT_EQ(c.nTicks, dur.Get());
    }
}

// A time server that answers a display resolution of 0 and forwards everything else: a
// resolution no song can be given, for the kinds that must not divide by it.
class CZeroResolutionServer final : public CUnknownImpl<ITimeServer>
{
public:
    LONGLONG SecondsToUTicks(double dSeconds, double dOrigin) override { return m_pInner->SecondsToUTicks(dSeconds, dOrigin); }
    double UTicksToSeconds(LONGLONG nUTicks, LONGLONG nOrigin) override { return m_pInner->UTicksToSeconds(nUTicks, nOrigin); }
    HRESULT GetNowRefTime(LONGLONG* pRefTime) override { return m_pInner->GetNowRefTime(pRefTime); }
    HRESULT GetNowUTicks(LONGLONG* pUTicks) override { return m_pInner->GetNowUTicks(pUTicks); }
    HRESULT SetSampleRate(double dRate) override { return m_pInner->SetSampleRate(dRate); }
    double GetSampleRate() override { return m_pInner->GetSampleRate(); }
    LONG RefTimeToSamples(LONGLONG nRefTime) override { return m_pInner->RefTimeToSamples(nRefTime); }
    HRESULT SetCallbackTimer(ICallbackTimerClient* pClient, DWORD dwKey, LONG nDelayMs) override
    {
        return m_pInner->SetCallbackTimer(pClient, dwKey, nDelayMs);
    }
    // Refusing every change keeps the answer at 0 even if the song tries to set its own
    // resolution.
    HRESULT SetResolution(int) override { return E_INVALIDARG; }
    int GetResolution() override { return 0; }
    CTempoMap* GetTempoMap() override { return m_pInner->GetTempoMap(); }
    CMeterMap* GetMeterMap() override { return m_pInner->GetMeterMap(); }
    HRESULT SetNowSeconds(double dSeconds) override { return m_pInner->SetNowSeconds(dSeconds); }

private:
    // Private because the object is reference counted: it goes away through Release, and its hold
    // on the inner server ends with it.
    ~CZeroResolutionServer() override { m_pInner->Release(); }
    ITimeServer* m_pInner = NewTimeServer();
};

// Without display ticks a duration can neither be typed nor stepped; nothing divides by zero.
TEST(PropDur, ZeroResolutionRejectsTextsAndIgnoresKeys)
{
    CTestSong song;
    ITimeServer* pServer = new CZeroResolutionServer;
    song.Get()->ReplaceTimeServer(pServer);
    // Gives up the test's own reference from new; pServer is not used again after this.
    pServer->Release();
    CPropDur dur(1440);
    EXPECT_FALSE(dur.Parse("100", song.Get()));
    EXPECT_FALSE(dur.Parse("1:240", song.Get()));
    for (int chKey : {'+', '-', ']', '['})
        dur.Nudge(chKey, song.Get());
    EXPECT_EQ(1440, dur.Get());
}

// Shared by the duration and the SMPTE tables, so nFrom and nTo are plain ticks in both.
struct CNudgeCase
{
    const char* szName;
    int nFrom;
    int chKey;
    int nTo;
};

// At 480 display ticks per quarter one display tick is 2 ticks.
const CNudgeCase kDurNudges[] = {
    {"one display tick up", 0, '+', 2},
    {"never below zero", 0, '-', 0},
    {"ten display ticks below one beat", 0, ']', 20},
    {"past one beat to the next beat", 950, ']', 960},
    {"ten display ticks down below two beats", 1000, '[', 980},
    {"the previous beat from two beats on", 2000, '[', 1920},
    {"other keys do nothing", 100, 'a', 100},
};

// The bracket keys change their step with the value. From 0, ] adds ten display ticks, 20 ticks;
// from 950 the same step would give 970, but it stops at the beat, 960. Going down, 1000 loses
// only 20 ticks because it is below two beats, while 2000 drops to the beat start at 1920.
TEST(PropDur, StepsByDisplayTicksAndBeats)
{
    CTestSong song(480);
    for (const CNudgeCase& c : kDurNudges) {
        SCOPED_TRACE(c.szName);
        CPropDur dur(c.nFrom);
        dur.Nudge(c.chKey, song.Get());
        EXPECT_EQ(c.nTo, dur.Get());
    }
}

// Positions count measures and beats from 1, so tick 0 shows as 1:01:000. Unlike durations, the
// bracket keys go to beat starts even near zero.
TEST(PropMBT, StepsToBeatStarts)
{
    CTestSong song(480);
    CPropMBT time(0, 0, 100000);
    EXPECT_EQ("1:01:000", Shown(time, song.Get()));
    time.Nudge('[', song.Get());
    EXPECT_EQ(0, time.GetTicks());
    time.Nudge(']', song.Get());
    EXPECT_EQ(960, time.GetTicks());
    EXPECT_EQ("1:02:000", Shown(time, song.Get()));
    time.Nudge('+', song.Get());
    EXPECT_EQ(962, time.GetTicks());
    EXPECT_EQ("1:02:001", Shown(time, song.Get()));
    // From 962 the key goes back to the start of the current beat, 960, not to the beat before.
    time.Nudge('[', song.Get());
    EXPECT_EQ(960, time.GetTicks());

    // The next beat start after 99990 is 105 beats, or 100800 ticks; the step stops at the maximum
    // instead of being dropped.
    CPropMBT limited(99990, 0, 100000);
    limited.Nudge(']', song.Get());
    EXPECT_EQ(100000, limited.GetTicks());
}

TEST(PropMBT, ReadsMeasuresBeatsAndTicks)
{
    CTestSong song(480);
    CPropMBT time(0, 0, 10000);
    // The first beat of measure 2 lies four quarters in, at 3840 ticks.
    EXPECT_TRUE(time.Parse("2:1:0", song.Get()));
    EXPECT_EQ(3840, time.GetTicks());
    EXPECT_TRUE(time.Parse("1.2.240", song.Get()));
    EXPECT_EQ(1440, time.GetTicks());
    // Measure 4 starts at 11520 ticks, beyond the maximum of 10000, so the earlier 1440 stays.
    // Parse refuses here where Nudge would stop at the limit.
    EXPECT_FALSE(time.Parse("4:1:0", song.Get()));
    EXPECT_EQ(1440, time.GetTicks());
    // The raw form gives stored ticks, not display ticks: 1440, although the song shows 480 per
    // quarter.
    CString raw;
    time.FormatRaw(raw, song.Get());
    EXPECT_EQ("1440", raw.str());
    // Uticks round half up to whole ticks in the variant.
    CPropMBT half(LONGLONG{100 * 65536 + 32768}, LONGLONG{0}, LONGLONG{1} << 40);
    // The stored time is 100.5 ticks, since a tick is 65536 uticks and 32768 is half of one; the
    // variant gets 101.
    VARIANT var;
    half.GetValue(var);
    EXPECT_EQ(VT_I4, var.vt);
    EXPECT_EQ(101, var.lVal);
}

// 30 frames per second at 120 BPM: a frame is 64 ticks, a second 1920.
int Smpte(int nHours, int nMinutes, int nSeconds, int nFrames)
{
    return ((nHours * 60 + nMinutes) * 60 + nSeconds) * 1920 + nFrames * 64;
}

// The [ key goes to the start of the previous second, not of the current one: from 00:01:00:10 it
// lands on 00:00:59:00. One frame back from second 1 is 1920 - 64 = 1856 ticks, which is frame 29.
const CNudgeCase kHmsfNudges[] = {
    {"the start of the previous second", Smpte(0, 1, 0, 10), '[', Smpte(0, 0, 59, 0)},
    {"time 0 from the first second", Smpte(0, 0, 0, 5), '[', 0},
    {"the previous hour", Smpte(1, 0, 0, 3), '[', Smpte(0, 59, 59, 0)},
    {"the start of the next second", Smpte(0, 0, 0, 5), ']', Smpte(0, 0, 1, 0)},
    {"one frame later", 0, '+', 64},
    {"one frame earlier", Smpte(0, 0, 1, 0), '-', Smpte(0, 0, 0, 29)},
    {"not before the offset", 0, '-', 0},
};

TEST(PropHMSF, StepsByFramesAndSeconds)
{
    CTestSong song;
    for (const CNudgeCase& c : kHmsfNudges) {
        SCOPED_TRACE(c.szName);
        CPropHMSF time(c.nFrom, 0, INT_MAX);
        time.Nudge(c.chKey, song.Get());
        EXPECT_EQ(c.nTo, time.Get());
    }
    CPropHMSF time(Smpte(0, 1, 0, 10), 0, INT_MAX);
    EXPECT_EQ("00:01:00:10", Shown(time, song.Get()));
    time.Nudge('[', song.Get());
    EXPECT_EQ("00:00:59:00", Shown(time, song.Get()));
    EXPECT_TRUE(time.Parse("00:00:02:15", song.Get()));
    EXPECT_EQ(Smpte(0, 0, 2, 15), time.Get());
    // Ten seconds are 19200 ticks, past the limit of 10000, so the text is refused and 0 stays.
    CPropHMSF limited(0, 0, 10000);
    EXPECT_FALSE(limited.Parse("00:00:10:00", song.Get()));
    EXPECT_EQ(0, limited.Get());
}

TEST(PropFrames, LargeStepsMoveOneFieldAndKeepTheFrames)
{
    CTestSong song;
    // 00:01:00:10 at 30 frames per second.
    CPropFrames frames(1810, 0, 100000);
    // Takes one off the minutes and leaves the frames: 1810 becomes 10. The ] below adds one
    // second, 30 frames, giving 40. This differs from CPropHMSF, whose large steps reset the
    // frames to 0.
    frames.Nudge('[', song.Get());
    EXPECT_EQ(10, frames.Get());
    EXPECT_EQ("00:00:00:10", Shown(frames, song.Get()));
    frames.Nudge(']', song.Get());
    EXPECT_EQ(40, frames.Get());
    frames.Nudge('-', song.Get());
    EXPECT_EQ(39, frames.Get());
    EXPECT_TRUE(frames.Parse("00:00:02:05", song.Get()));
    EXPECT_EQ(65, frames.Get());
    // One hour is 108000 frames, above the maximum of 100000.
    EXPECT_FALSE(frames.Parse("01:00:00:00", song.Get()));
    EXPECT_EQ(65, frames.Get());
    std::unique_ptr<CProperty> pMin, pMax;
    ASSERT_TRUE(frames.GetRange(pMin, pMax));
    // The limits come back as properties that format like this kind: 100000 frames are 3333
    // seconds and 10 frames, or 55 minutes 33 seconds and 10 frames.
    EXPECT_EQ("00:55:33:10", Shown(*pMax, song.Get()));
}

struct COffsetCase
{
    int nResolution;
    int nTicks;
    const char* szText;
};

// Exactly one beat, 960, still shows with a sign. 2000 ticks are two beats and 80 ticks, so they
// show as a position on beat 3. At 480 the signed number is halved: 120 ticks read "+60".
const COffsetCase kOffsets[] = {
    {960, 0, "0"},   {960, 120, "+120"}, {960, -120, "-120"}, {480, 120, "+60"},
    {480, -120, "-60"}, {960, 960, "+960"}, {960, 2000, "1:03:080"},
};

// Offsets up to one beat in display ticks with their sign, longer ones as a position.
TEST(PropTimeOfs, ShowsSignedTicksAndReadsThemBack)
{
    for (const COffsetCase& c : kOffsets) {
        SCOPED_TRACE(c.szText);
        CTestSong song(c.nResolution);
        CPropTimeOfs offset(c.nTicks, -100000, 100000);
        EXPECT_EQ(c.szText, Shown(offset, song.Get()));
        // No case expects 1, so a Parse that stored nothing would be noticed.
        offset.Set(1);
        EXPECT_TRUE(offset.Parse(c.szText, song.Get()));
        EXPECT_EQ(c.nTicks, offset.Get());
    }
    CTestSong song(480);
    // "+60" means 120 ticks here, well outside -10 to 10, so it is refused; the keys stop at 10
    // instead and stay there.
    CPropTimeOfs offset(0, -10, 10);
    EXPECT_FALSE(offset.Parse("+60", song.Get()));
    offset.Nudge(']', song.Get());
    EXPECT_EQ(10, offset.Get());
    offset.Nudge('+', song.Get());
    EXPECT_EQ(10, offset.Get());
}

TEST(PropTime, FollowsTheTimeDisplayMode)
{
    CTestSong song;
    CPropTime time(Smpte(0, 0, 1, 0), 0, INT_MAX);
    // The mode is a global looked up on every call, so the same property changes its format and
    // step as soon as the flag changes. The test only uses EXPECT, so a failed check cannot skip
    // the line that turns the flag off again at the end.
    g_bDisplayTimeSmpte = FALSE;
    EXPECT_EQ("1:03:000", Shown(time, song.Get()));
    time.Nudge(']', song.Get());
    EXPECT_EQ(2880, time.Get());
    g_bDisplayTimeSmpte = TRUE;
    // 2880 ticks are one and a half seconds at 1920 ticks each, hence frame 15 of second 1.
    EXPECT_EQ("00:00:01:15", Shown(time, song.Get()));
    EXPECT_TRUE(time.Parse("00:00:02:00", song.Get()));
    EXPECT_EQ(3840, time.Get());
    g_bDisplayTimeSmpte = FALSE;
    EXPECT_TRUE(time.IsTime());
}

// Without a song the time kinds have nothing to convert with.
TEST(TimeProperties, DoNothingWithoutASong)
{
    CTestSong song;
    std::vector<std::unique_ptr<CProperty>> kinds;
    kinds.push_back(std::make_unique<CPropDur>(960));
    kinds.push_back(std::make_unique<CPropMBT>(960, 0, 100000));
    kinds.push_back(std::make_unique<CPropHMSF>(960, 0, 100000));
    kinds.push_back(std::make_unique<CPropTime>(960, 0, 100000));
    kinds.push_back(std::make_unique<CPropFrames>(30, 0, 100000));
    kinds.push_back(std::make_unique<CPropTimeOfs>(960, 0, 100000));
    kinds.push_back(std::make_unique<CPropSamples>(44100, 0, 1000000));
    // This kind takes a song when it is built, yet it too must do nothing when the call passes
    // none.
    kinds.push_back(std::make_unique<CPropXTime>(song.Get(), 960, 0, CPropXTime::kNoMaximum));
    for (const std::unique_ptr<CProperty>& pKind : kinds) {
        SCOPED_TRACE(typeid(*pKind).name());
        EXPECT_EQ("", Shown(*pKind, nullptr));
        EXPECT_NE("", Shown(*pKind, song.Get()));
        // The raw text stands in for the stored value, as the base class offers it for every kind.
        // It is taken with the real song both times, so a difference can only come from the calls
        // made without one.
        CString before, after;
        pKind->FormatRaw(before, song.Get());
        EXPECT_FALSE(pKind->Parse("1", nullptr));
        for (int chKey : {'+', '-', ']', '['})
            pKind->Nudge(chKey, nullptr);
        pKind->FormatRaw(after, song.Get());
        EXPECT_EQ(before.str(), after.str());
    }
}

} // namespace

// The tick helpers work on the stored value alone: no range check, no formatting.
TEST(PropTime, TickHelpersUseTheStoredValue)
{
    // The range is 0 to 1000, yet -40 and 5000 come back unclipped: the helpers return a result
    // and do not store it.
    CPropTime time(960, 0, 1000);
    EXPECT_TRUE(time.Equals(960));
    EXPECT_FALSE(time.Equals(961));
    EXPECT_EQ(960, time.GetValue());
    EXPECT_EQ(-40, time.Minus(1000));
    EXPECT_EQ(5000, time.Plus(4040));
}
