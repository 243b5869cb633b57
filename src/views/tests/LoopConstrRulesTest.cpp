/*
 * Checks the loop construction view's rules as plain calls on numbers, and its stored view data as
 * raw bytes. The rule tests pass values on each side of a limit, so they pin whether the limit
 * itself is allowed. The view data tests start from one sample record or from a default object,
 * and read records back under the size that goes with each stored id. No state passes from one
 * test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/VirtualKeys.h"
#include "views/LoopConstrRules.h"
#include "views/LoopConstrViewData.h"

TEST(LoopConstrRules, TrimLinesAreHitWithinThreePixelsStartFirst)
{
    // The arguments are the pointer's column, then the start line's and the end line's. Columns 7
    // and 13 are three pixels from the start at 10 and still hit, while 14 is four away and
    // misses.
    EXPECT_EQ(ETrimLine::Start, HitTrimLine(13, 10, 100));
    EXPECT_EQ(ETrimLine::Start, HitTrimLine(7, 10, 100));
    EXPECT_EQ(ETrimLine::None, HitTrimLine(14, 10, 100));
    EXPECT_EQ(ETrimLine::End, HitTrimLine(97, 10, 100));
    EXPECT_EQ(ETrimLine::None, HitTrimLine(104, 10, 100));
    // Column 12 lies on the end line itself but is also within three pixels of the start at 10.
    // The start is tested first and wins.
    EXPECT_EQ(ETrimLine::Start, HitTrimLine(12, 10, 12));
}

TEST(LoopConstrRules, TrimsKeepTheirDistance)
{
    // The two trims stay at least 1000000 apart, so a start dragged past the end at 10000000 stops
    // at 9000000.
    EXPECT_EQ(9000000, ClampTrimStart(20000000, 10000000));
    EXPECT_EQ(0, ClampTrimStart(-500, 10000000));
    EXPECT_EQ(4000000, ClampTrimStart(4000000, 10000000));
    // An end at 2500000 is only 500000 after the start at 2000000, so it is pushed out to 3000000.
    EXPECT_EQ(3000000, ClampTrimEnd(2500000, 2000000));
    EXPECT_EQ(8000000, ClampTrimEnd(8000000, 2000000));
}

TEST(LoopConstrRules, SliceMarkersAreHitNearTheStripMiddleFirstInListOrder)
{
    const std::vector<LONGLONG> times = {100, 500, 520, 900};
    // Both 500 and 520 lie in the shown range 480 to 530, and the lower index is returned. The
    // first two numbers are the pointer's row and the strip's middle: five rows away hits, six
    // misses.
    EXPECT_EQ(1, HitSliceMarker(10, 10, 480, 530, times));
    EXPECT_EQ(1, HitSliceMarker(15, 10, 480, 530, times));
    EXPECT_EQ(-1, HitSliceMarker(16, 10, 480, 530, times));
    // A range beginning at 510 leaves out the marker at 500, so index 2 is the first candidate.
    EXPECT_EQ(2, HitSliceMarker(5, 10, 510, 530, times));
    EXPECT_EQ(-1, HitSliceMarker(10, 10, 600, 800, times));
    EXPECT_EQ(-1, HitSliceMarker(10, 10, 0, 1000, {}));
}

TEST(LoopConstrRules, LoopingEstimatesAreCheckedBeatsFirst)
{
    struct CCase
    {
        long nBeats;
        double dTempo;
        UINT nMessage;
    };
    // The last two rows are the inclusive limits, 1 beat at tempo 10 and 256 beats at tempo 250; a
    // message id of 0 means accepted.
    const CCase kCases[] = {
        {512, 120.0, IDS_LOOP_BEATS_OUT_OF_RANGE}, {0, 120.0, IDS_LOOP_BEATS_OUT_OF_RANGE},
        {4, 9.0, IDS_LOOP_TEMPO_OUT_OF_RANGE},         {4, 251.0, IDS_LOOP_TEMPO_OUT_OF_RANGE},
        {1, 10.0, 0u},                               {256, 250.0, 0u},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nBeats);
        EXPECT_EQ(c.nMessage, CheckLoopingEstimate(c.nBeats, c.dTempo));
    }
}

TEST(LoopConstrRules, BeatsEntriesGiveTheTempoOfTheSource)
{
    struct CCase
    {
        long nBeats;
        LONGLONG nSamples;
        UINT nMessage;
        double dTempo;
    };
    // Two seconds of source at 44100: four beats are 120 per minute.
    const CCase kCases[] = {
        {4, 88200, 0u, 120.0},
        {0, 88200, IDS_LOOP_BEATS_RANGE, 0.0},
        {257, 88200, IDS_LOOP_BEATS_RANGE, 7710.0},
        {16, 88200, IDS_LOOP_TEMPO_OUT_OF_RANGE, 480.0},
        {4, 0, IDS_LOOP_TEMPO_OUT_OF_RANGE, 0.0},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.nBeats);
        // Starting at -1 shows that the tempo is written for refused entries too: 257 beats in two
        // seconds give 257 x 60 / 2 = 7710 along with the message. A source without samples gives
        // 0.
        double dTempo = -1.0;
        EXPECT_EQ(c.nMessage, CheckBeatsEntry(c.nBeats, c.nSamples, 44100, dTempo));
        EXPECT_NEAR(c.dTempo, dTempo, 1e-9);
    }
}

TEST(LoopConstrRules, TempoAndPitchEntriesHaveInclusiveRanges)
{
    EXPECT_EQ(0u, CheckTempoEntry(10.0));
    EXPECT_EQ(0u, CheckTempoEntry(250.0));
    // A typed tempo has its own message, not the one given when a tempo worked out from beats is
    // out of range.
    EXPECT_EQ(IDS_LOOP_TEMPO_RANGE, CheckTempoEntry(9.99));
    EXPECT_EQ(IDS_LOOP_TEMPO_RANGE, CheckTempoEntry(250.01));
    EXPECT_TRUE(IsPitchEntryInRange(24, 50.0));
    EXPECT_TRUE(IsPitchEntryInRange(-24, -50.0));
    EXPECT_FALSE(IsPitchEntryInRange(25, 0.0));
    EXPECT_FALSE(IsPitchEntryInRange(0, 50.5));
    EXPECT_DOUBLE_EQ(1.0, PitchRatio(0, 0.0));
    EXPECT_NEAR(2.0, PitchRatio(12, 0.0), 1e-12);
    // Semitones and cents add up before the ratio is taken: 1 semitone and 50 cents are 1.5
    // semitones.
    EXPECT_NEAR(std::pow(2.0, 1.5 / 12.0), PitchRatio(1, 50.0), 1e-12);
}

TEST(LoopConstrRules, LongClipsAskBeforeStretching)
{
    EXPECT_TRUE(AsksBeforeStretching(70LL * 44100, 44100));
    // The limit of 65 seconds is inclusive, and one sample less no longer asks.
    EXPECT_TRUE(AsksBeforeStretching(65LL * 44100, 44100));
    EXPECT_FALSE(AsksBeforeStretching(65LL * 44100 - 1, 44100));
    EXPECT_FALSE(AsksBeforeStretching(64LL * 44100, 44100));
}

TEST(LoopConstrRules, BasicSlicesLabelsFollowTheSlider)
{
    // The ids do not rise with the slider: position 3 has 17444, between 17448 and 17449. They
    // therefore cannot be computed as a base plus the position.
    const UINT kIds[] = {17443, 17447, 17448, 17444, 17449, 17450, 17451, 17452};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kIds[i], BasicSlicesLabelId(i));
    EXPECT_EQ(0u, BasicSlicesLabelId(-1));
    EXPECT_EQ(0u, BasicSlicesLabelId(8));
}

TEST(LoopConstrRules, ToolbarEditEndsOnItsKeys)
{
    for (UINT nChar : {UINT('\r'), UINT('\n'), UINT('\t'), UINT(' ')})
        EXPECT_TRUE(IsToolbarEditCharEnd(nChar));
    EXPECT_FALSE(IsToolbarEditCharEnd('5'));
    // After the key come the selection's start and end and the text's length. Left ends the edit
    // only with a bare caret at 0, and Right only with one at the text's end; otherwise the arrows
    // still have work to do inside the text.
    EXPECT_TRUE(IsToolbarEditKeyEnd(VK_ESCAPE, 1, 1, 3));
    EXPECT_TRUE(IsToolbarEditKeyEnd(VK_UP, 1, 1, 3));
    EXPECT_TRUE(IsToolbarEditKeyEnd(VK_DOWN, 1, 1, 3));
    EXPECT_TRUE(IsToolbarEditKeyEnd(VK_LEFT, 0, 0, 3));
    EXPECT_FALSE(IsToolbarEditKeyEnd(VK_LEFT, 0, 2, 3));
    EXPECT_FALSE(IsToolbarEditKeyEnd(VK_LEFT, 1, 1, 3));
    EXPECT_TRUE(IsToolbarEditKeyEnd(VK_RIGHT, 3, 3, 3));
    EXPECT_FALSE(IsToolbarEditKeyEnd(VK_RIGHT, 2, 3, 3));
    EXPECT_FALSE(IsToolbarEditKeyEnd(VK_HOME, 0, 0, 3));
}

namespace {

CLoopConstrViewData MakeData()
{
    CLoopConstrViewData data;
    data.placement.rcNormalPosition = {10, 20, 410, 320};
    data.placement.showCmd = 1;
    data.nRulerFormat = 2;
    data.fZoom = 12.5f;
    data.nSnapTicks = 480;
    data.dwSnapFlags = CLoopConstrViewData::kSnapEnabled;
    // Four different bytes make a wrong byte order or offset visible: the low byte 0xEF has to
    // come first.
    data.dwKept = 0xDEADBEEF;
    data.dwPreviewBus = 3;
    return data;
}

} // namespace

TEST(LoopConstrViewData, RecordLaysOutItsFields)
{
    const auto bytes = MakeData().ToBytes();
    ASSERT_EQ(92u, bytes.size());
    // The record begins with the placement's own length, 44, and the ruler format follows directly
    // after it.
    EXPECT_EQ(44, bytes[0]);
    EXPECT_EQ(2, bytes[44]);
    EXPECT_EQ(0, bytes[48]);
    EXPECT_EQ(0xE0, bytes[56]);   // 480
    EXPECT_EQ(0xC0, bytes[60]);   // 960
    EXPECT_EQ(1, bytes[64]);
    EXPECT_EQ(0xEF, bytes[72]);
    EXPECT_EQ(0, bytes[76]);
    EXPECT_EQ(0xFF, bytes[80]);
    EXPECT_EQ(0xFF, bytes[87]);
    EXPECT_EQ(3, bytes[88]);
}

TEST(LoopConstrViewData, OlderRecordsReadTheSameSettings)
{
    const auto bytes = MakeData().ToBytes();
    for (size_t cb : {kOldestLoopViewDataBytes, kOlderLoopViewDataBytes, kLoopViewDataBytes}) {
        SCOPED_TRACE(cb);
        CLoopConstrViewData read;
        // The same bytes are read at all three lengths, so an older record is a prefix of the
        // current one.
        ASSERT_TRUE(CLoopConstrViewData::FromBytes(bytes.data(), cb, cb, read));
        EXPECT_EQ(2, read.nRulerFormat);
        EXPECT_EQ(12.5f, read.fZoom);
        EXPECT_EQ(480, read.GetSnapResolution());
        EXPECT_EQ(CLoopConstrViewData::kSnapEnabled, read.dwSnapFlags);
        EXPECT_EQ(0xDEADBEEFu, read.dwKept);
        EXPECT_EQ(20, read.placement.rcNormalPosition.top);
    }
    EXPECT_EQ(kOldestLoopViewDataBytes, LoopViewDataBytesOf(kOldestLoopConstrViewGuid));
    EXPECT_EQ(kOlderLoopViewDataBytes, LoopViewDataBytesOf(kOlderLoopConstrViewGuid));
    EXPECT_EQ(kLoopViewDataBytes, LoopViewDataBytesOf(kLoopConstrViewGuid));
}

TEST(LoopConstrViewData, ShortOrMisshapenRecordsAreRefused)
{
    auto bytes = MakeData().ToBytes();
    CLoopConstrViewData read;
    // The sample stores 2, so a 7 that survives to the end proves that no refused read wrote this
    // field.
    read.nRulerFormat = 7;
    EXPECT_FALSE(CLoopConstrViewData::FromBytes(bytes.data(), 75, kOldestLoopViewDataBytes, read));
    // The length has to match what the id stores; 315 goes further, since 80 matches itself but is
    // not a known size.
    EXPECT_FALSE(CLoopConstrViewData::FromBytes(bytes.data(), 76, kLoopViewDataBytes, read));
    EXPECT_FALSE(CLoopConstrViewData::FromBytes(bytes.data(), 80, 80, read));
    EXPECT_FALSE(CLoopConstrViewData::FromBytes(nullptr, 92, 92, read));
    bytes[0] = 40;   // not a placement record
    EXPECT_FALSE(CLoopConstrViewData::FromBytes(bytes.data(), 92, 92, read));
    EXPECT_EQ(7, read.nRulerFormat);
}

TEST(LoopConstrViewData, SnapResolutionNeedsAPositiveBeat)
{
    CLoopConstrViewData data;
    EXPECT_EQ(3840, data.GetSnapResolution());
    data.nSnapTicksPerBeat = 480;
    // Half the ticks per beat doubles the resolution, 3840 to 7680. A beat of 0 gives -1 instead
    // of a division by zero.
    EXPECT_EQ(7680, data.GetSnapResolution());
    data.nSnapTicksPerBeat = 0;
    EXPECT_EQ(-1, data.GetSnapResolution());
}
