/*
 * Checks the two time properties: one counts samples, the other holds a song time that can be
 * edited in several units. Both need the song to turn positions into frames, beats or samples, so
 * it is passed to Parse, Nudge and the formatting. The mode decides how a value is shown, which
 * texts are read and how far a step goes. The songs run at 120 BPM and 44100 samples a second, so
 * one second is 1920 ticks.
 */
#include "uikit/PropSamples.h"

#include <gtest/gtest.h>

#include <climits>

#include "PropTestSupport.h"
#include "model/TimeServer.h"
#include "uikit/DisplayModes.h"

namespace {

// A 44.1 kHz song at 120 BPM in 29.97 drop-frame time code: a real frame lasts 4410000 / 2997
// samples, a tick 44100 / 1920.
class CDropFrameSong : public CTestSong
{
public:
    CDropFrameSong() { Tempo().SetSmpteFormat(CTempoMap::kSmpte30Drop); }
};

struct CModeCase
{
    int nMode;
    const char* szShown;
};

// 10 s and 10 samples: frame 299 (299.7 real frames), tick 19200 (10 s exactly) and 10 samples.
const CModeCase kModes[] = {
    {CPropSamples::kSmpte, "00:00:09;29"},
    {CPropSamples::kSmpteSubframes, "00:00:09;29.64..05"},
    {CPropSamples::kSampleCount, "441010"},
    {CPropSamples::kMbt, "6:01:000"},
    {CPropSamples::kMbtSamples, "6:01:000..010"},
    {CPropSamples::kFeetFrames, "18+11"},
    {CPropSamples::kFeetFramesSubframes, "18+11.64..05"},
    {7, ""},
};

// Feet hold 16 frames, so frame 299 shows as 18+11. Tick 19200 is 20 beats, the start of bar 6,
// and the "..010" after it is the 10 samples left over. The last row's number is no mode of the
// property and gives an empty text.
TEST(PropSamples, ShowsEachMode)
{
    InEachNumericLocale([] {
        CDropFrameSong song;
        for (const CModeCase& c : kModes) {
            SCOPED_TRACE(c.nMode);
            CPropSamples samples(441010, 0, LLONG_MAX);
            samples.SetMode(c.nMode);
            EXPECT_EQ(c.szShown, Shown(samples, song.Get()));
        }
    });
}

// Positions on both a frame and a tick boundary read back from their text in the modes that
// read: 0, 33.3 s (frame 999) and 66.7 s (frame 1998, past the first dropped frame numbers).
TEST(PropSamples, ParseGivesBackWhatFormatShowed)
{
    CDropFrameSong song;
    for (int nMode : {CPropSamples::kSmpte, CPropSamples::kSampleCount, CPropSamples::kMbt, CPropSamples::kFeetFrames}) {
        for (LONGLONG nPosition : {0LL, 1470000LL, 2940000LL}) {
            SCOPED_TRACE(nMode);
            SCOPED_TRACE(nPosition);
            CPropSamples samples(nPosition, 0, LLONG_MAX);
            samples.SetMode(nMode);
            const std::string strText = Shown(samples, song.Get());
            // Overwrites the position, so that only a successful parse can bring it back.
            samples.Set(12345);
            EXPECT_TRUE(samples.Parse(strText.c_str(), song.Get())) << strText;
            EXPECT_EQ(nPosition, samples.Get()) << strText;
        }
    }
    CPropSamples samples(2940000, 0, LLONG_MAX);
    // Drop-frame code skips the numbers 00 and 01 at the start of minute 1, so frame 1998 is
    // labelled as 2000 = 66 x 30 + 20.
    EXPECT_EQ("00:01:06;20", Shown(samples, song.Get()));
}

TEST(PropSamples, RejectsWhatItCannotRead)
{
    CDropFrameSong song;
    CPropSamples samples(100, 0, 1000000);
    // The modes that show a remainder after the main time only display; they refuse any text, even
    // a plain number.
    for (int nMode : {CPropSamples::kSmpteSubframes, CPropSamples::kMbtSamples, CPropSamples::kFeetFramesSubframes}) {
        samples.SetMode(nMode);
        EXPECT_FALSE(samples.Parse("1", song.Get()));
    }
    samples.SetMode(CPropSamples::kSampleCount);
    // Unlike CPropInt, a text without digits is refused here and not read as 0.
    EXPECT_FALSE(samples.Parse("abc", song.Get()));
    EXPECT_FALSE(samples.Parse("1000001", song.Get()));
    samples.SetMode(CPropSamples::kFeetFrames);
    // The plus sign is required, though blanks may stand around it. "1 + 4" is 16 + 4 = 20 frames.
    EXPECT_FALSE(samples.Parse("3 4", song.Get()));
    EXPECT_TRUE(samples.Parse("1 + 4", song.Get()));
    EXPECT_EQ(20 * 4410000LL / 2997, samples.Get());
}

struct CSampleNudgeCase
{
    int nMode;
    LONGLONG nFrom;
    int chKey;
    LONGLONG nTo;
};

// The large step is a second in samples, a foot of 16 frames in feet and a beat in measures. Frame
// steps land on whole samples: one frame is 1471.47 and gives 1471. In SMPTE mode the result also
// lies on a tick: 1922 x 44100 / 1920 = 44145.9, hence 44146. Modes with subframes do not step.
const CSampleNudgeCase kNudges[] = {
    {CPropSamples::kSampleCount, 100, '+', 101},
    {CPropSamples::kSampleCount, 100, ']', 44200},
    {CPropSamples::kSampleCount, 100, '[', 0},
    {CPropSamples::kFeetFrames, 0, '+', 1471},
    {CPropSamples::kFeetFrames, 0, ']', 16 * 4410000LL / 2997},
    {CPropSamples::kFeetFrames, 0, '-', 0},
    {CPropSamples::kMbt, 0, ']', 22050},
    // The next second's first frame (1.001 s) lies on tick 1922.
    {CPropSamples::kSmpte, 0, ']', 44146},
    {CPropSamples::kSmpteSubframes, 100, '+', 100},
};

TEST(PropSamples, StepsInTheUnitsOfItsMode)
{
    CDropFrameSong song;
    for (const CSampleNudgeCase& c : kNudges) {
        SCOPED_TRACE(c.nMode);
        SCOPED_TRACE(c.chKey);
        CPropSamples samples(c.nFrom, 0, 10000000);
        samples.SetMode(c.nMode);
        samples.Nudge(c.chKey, song.Get());
        EXPECT_EQ(c.nTo, samples.Get());
    }
}

TEST(PropSamples, VariantIsADouble)
{
    CPropSamples samples(5, 0, 100);
    VARIANT var;
    samples.GetValue(var);
    EXPECT_EQ(VT_R8, var.vt);
    EXPECT_EQ(5.0, var.dblVal);
    var.dblVal = 99.9;
    EXPECT_TRUE(samples.SetValue(var));
    EXPECT_EQ(99, samples.Get());
    // The range is checked before the fraction is cut: 100.5 would become 100, which is allowed,
    // yet it is refused. 99.9 above passes and is cut to 99.
    var.dblVal = 100.5;
    EXPECT_FALSE(samples.SetValue(var));
    EXPECT_EQ(99, samples.Get());
}

TEST(PropXTime, SamplesModeFromASong)
{
    CTestSong song;
    // Tick 1920 is one second, shown as 44100 samples. The raw text stays in ticks whatever the
    // mode, so 88200 samples give 3840.
    CPropXTime time(song.Get(), 1920, 0, CPropXTime::kNoMaximum);
    EXPECT_EQ(CPropXTime::kSamples, time.GetMode());
    EXPECT_EQ("44100", Shown(time, song.Get()));
    EXPECT_TRUE(time.Parse("88200", song.Get()));
    CString raw;
    time.FormatRaw(raw, song.Get());
    EXPECT_EQ("3840", raw.str());
    // Below the minimum the minimum, past 2147483647 samples that count.
    EXPECT_TRUE(time.Parse("-5", song.Get()));
    EXPECT_EQ("0", Shown(time, song.Get()));
    EXPECT_TRUE(time.Parse("9999999999", song.Get()));
    EXPECT_EQ("2147483647", Shown(time, song.Get()));
    time.Nudge('-', song.Get());
    EXPECT_EQ("2147483646", Shown(time, song.Get()));
    VARIANT var;
    // In samples mode the property gives no variant value; the seconds and measure modes do.
    time.GetValue(var);
    EXPECT_EQ(VT_EMPTY, var.vt);
}

TEST(PropXTime, SecondsMode)
{
    InEachNumericLocale([] {
        CTestSong song;
        CPropXTime time(song.Get(), 3840, 0, CPropXTime::kNoMaximum);
        time.SetMode(CPropXTime::kSeconds);
        EXPECT_EQ("2.000000", Shown(time, song.Get()));
        EXPECT_TRUE(time.Parse("1.5", song.Get()));
        // The large step is a second and the small one a millisecond: 1.5 + 1 + 0.001.
        time.Nudge(']', song.Get());
        time.Nudge('+', song.Get());
        EXPECT_EQ("2.501000", Shown(time, song.Get()));
        EXPECT_FALSE(time.Parse("x", song.Get()));
        // Seconds are limited to 24 hours = 86400 even though the property was made with no
        // maximum, and the text still counts as accepted.
        EXPECT_TRUE(time.Parse("100000", song.Get()));
        EXPECT_EQ("86400.000000", Shown(time, song.Get()));
        VARIANT var;
        time.GetValue(var);
        EXPECT_EQ(VT_R8, var.vt);
        EXPECT_EQ(86400.0, var.dblVal);
        var.dblVal = 0.25;
        EXPECT_TRUE(time.SetValue(var));
        EXPECT_EQ("0.250000", Shown(time, song.Get()));
    });
}

TEST(PropXTime, FollowsTheTimeDisplayModeWhenMadeFromTimes)
{
    CTestSong song;
    const CXTime value(song.Get()->GetTimeServer(), 1920);
    g_bDisplayTimeSmpte = FALSE;
    // Null bounds choose the defaults. The maximum is then enforced by refusal: bar 50000 starts
    // after 199996 quarters, more than the 172800 allowed.
    CPropXTime time(value, nullptr, nullptr);
    EXPECT_EQ(CPropXTime::kMbt, time.GetMode());
    EXPECT_EQ("1:03:000", Shown(time, song.Get()));
    EXPECT_TRUE(time.Parse("2:1:0", song.Get()));
    VARIANT var;
    time.GetValue(var);
    EXPECT_EQ(VT_I4, var.vt);
    // In measure mode the variant holds ticks: the start of bar 2 is 4 x 960 = 3840.
    EXPECT_EQ(3840, var.lVal);
    time.Nudge(']', song.Get());
    EXPECT_EQ("2:02:000", Shown(time, song.Get()));
    // The default maximum is 24 hours: 172800 quarters at 120 BPM.
    EXPECT_FALSE(time.Parse("50000:1:0", song.Get()));

    g_bDisplayTimeSmpte = TRUE;
    CPropXTime smpte(value, nullptr, nullptr);
    // The display mode is read when the property is made. The global is put back at once, and the
    // property still works in hours, minutes, seconds and frames.
    g_bDisplayTimeSmpte = FALSE;
    EXPECT_EQ(CPropXTime::kHmsf, smpte.GetMode());
    EXPECT_EQ("00:00:01:00", Shown(smpte, song.Get()));
    EXPECT_TRUE(smpte.Parse("00:00:02:00", song.Get()));
    EXPECT_EQ("00:00:02:00", Shown(smpte, song.Get()));
    smpte.Nudge('+', song.Get());
    EXPECT_EQ("00:00:02:01", Shown(smpte, song.Get()));
}

} // namespace
