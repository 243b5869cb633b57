/*
 * Checks quantizing at two levels. The first tests call the tick arithmetic directly with tables
 * of settings and compare the returned flag, the moved time and the next grid point. The
 * CmdQuantize tests run the whole command on a small song: they fill a stream, select tracks, set
 * the shared options, answer the options page through CAnsweredOptions and read the stream back as
 * start and duration pairs. Options and answer must be in place before the command runs.
 */
#include "commands/Quantize.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "CommandSong.h"
#include "model/StreamLoopRemix.h"

namespace {

// Strength, swing and window are percentages; resolution, offset and times are ticks. Swing places
// the second point within a pair of grid steps: at resolution 240 the pair is 480 long, so 66
// gives 480 * 66 / 100 = 316 and 50 gives the even 240.
struct CGridCase
{
    const char* pszName;
    // The window is a share of the resolution: 20 percent of 240 is 48, so a time 48 ticks off
    // still moves and one 49 ticks off stays.
    int nResolution, nStrength, nSwing, nWindow, nOffset;
    int nIn;
    int nOut;
    // 1 when the time lay inside the window, 0 when it was left alone.
    int nResult;
};

// Measures are 3840 ticks long here. With offset -100 the time 10 is 110 ticks from the point at
// -100 and 130 from the one at 140, so it goes down and is held at 0.
const CGridCase kGridCases[] = {
    {"past halfway goes up", 240, 100, 50, 100, 0, 130, 240, 1},
    {"exactly halfway goes up", 240, 100, 50, 100, 0, 120, 240, 1},
    {"before halfway goes down", 240, 100, 50, 100, 0, 119, 0, 1},
    {"swing 66 puts the second point at 316", 240, 100, 66, 100, 0, 300, 316, 1},
    {"swing 66, just after the second point", 240, 100, 66, 100, 0, 317, 316, 1},
    {"swing 66, nearer the pair's end", 240, 100, 66, 100, 0, 400, 480, 1},
    {"window 20 takes 48 ticks off", 240, 100, 50, 20, 0, 48, 0, 1},
    {"window 20 leaves 49 ticks off", 240, 100, 50, 20, 0, 49, 49, 0},
    {"window 20 in the second measure", 240, 100, 50, 20, 0, 3840 + 288, 3840 + 240, 1},
    {"strength 50 halves a 30-tick lateness", 240, 50, 50, 100, 0, 30, 15, 1},
    {"strength 50 truncates 7 late to 3 earlier", 240, 50, 50, 100, 0, 7, 4, 1},
    {"offset 10 shifts the grid", 240, 100, 50, 100, 10, 20, 10, 1},
    {"before the offset: the grid of the measure before", 240, 100, 50, 100, 10, 5, 10, 1},
    {"never before time 0", 240, 100, 50, 100, -100, 10, 0, 1},
    {"a whole-note grid from the measure start", 3840, 100, 50, 100, 0, 2000, 3840, 1},
};

}  // namespace

TEST(QuantizeTickTime, MovesTowardTheGridOfTheMeasure)
{
    CSong song;
    for (const CGridCase& c : kGridCases) {
        SCOPED_TRACE(c.pszName);
        int nTime = c.nIn;
        EXPECT_EQ(c.nResult, QuantizeTickTime(song.pSeq, nTime, c.nResolution, c.nStrength, c.nSwing, c.nWindow,
                                              c.nOffset, nullptr));
        EXPECT_EQ(c.nOut, nTime);
    }
}

// The next point is given also for a time left outside the window.
TEST(QuantizeTickTime, GivesThePointAfterTheTarget)
{
    CSong song;
    const struct { int nIn, nWindow, nNext; } kCases[] = {{130, 100, 480}, {100, 100, 240}, {49, 20, 240}, {300, 100, 480}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nIn);
        int nTime = c.nIn;
        int nNext = -1;
        // Only the time 300 uses swing 66: its target is 316, so the next point is the pair's end
        // at 480, not 240 ticks further on.
        QuantizeTickTime(song.pSeq, nTime, 240, 100, c.nIn == 300 ? 66 : 50, c.nWindow, 0, &nNext);
        EXPECT_EQ(c.nNext, nNext);
    }
}

// A script can set any resolution: 0 works as the page shows it (240) and a negative one as
// the page's refusal makes it (1); neither divides by zero.
TEST(QuantizeTickTime, ResolutionsBelowOneNeverReachADivision)
{
    CSong song;
    for (int nIn : {0, 7, 119, 130, 3000, 5000}) {
        SCOPED_TRACE(nIn);
        // Each unusual resolution runs beside the one it must equal, so no expected times are
        // needed. The two grids do differ: 7 goes to 0 at resolution 240 and stays 7 at resolution
        // 1.
        int nZero = nIn, nDefault = nIn, nNegative = nIn, nOne = nIn;
        QuantizeTickTime(song.pSeq, nZero, 0, 100, 50, 100, 0, nullptr);
        QuantizeTickTime(song.pSeq, nDefault, 240, 100, 50, 100, 0, nullptr);
        QuantizeTickTime(song.pSeq, nNegative, -5, 100, 50, 100, 0, nullptr);
        QuantizeTickTime(song.pSeq, nOne, 1, 100, 50, 100, 0, nullptr);
        EXPECT_EQ(nDefault, nZero);
        EXPECT_EQ(nOne, nNegative);
    }
}

TEST(QuantizeStrength, TruncatesTowardZero)
{
    // The distance moved is truncated, not the result: half the way from 10 to -5 is -7.5, cut to
    // -7, which gives 3. The row with 3000000000 does not fit 32 bits and fails if the arithmetic
    // narrows.
    const struct { LONGLONG nFrom, nTo; int nPercent; LONGLONG nOffset, nToward; } kCases[] = {
        {100, 70, 50, 85, 85},   {7, 0, 50, 4, 4},      {0, 240, 0, 0, 0},
        {30, 240, 100, 240, 240}, {10, -5, 50, 3, 3},    {3000000000LL, 0, 50, 1500000000LL, 1500000000LL},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nFrom);
        EXPECT_EQ(c.nOffset, OffsetByPercent(c.nFrom, c.nTo - c.nFrom, c.nPercent));
        EXPECT_EQ(c.nToward, MoveTowardPercent(c.nFrom, c.nTo, c.nPercent));
    }
}

using CmdQuantize = CommandTest;

TEST_F(CmdQuantize, MovesStartsAndDurationsOfTheSelection)
{
    struct CCase
    {
        const char* pszName;
        BOOL bStarts, bDurations;
        int nWindow;
        std::vector<std::pair<int, int>> in, out;
    };
    // An end that would land on the note's new start takes the next grid point instead, so the
    // note keeps a length. In the second case the start 130 goes to 240, the end 330 also goes to
    // 240 and is put at 480, which gives duration 240.
    const CCase kCases[] = {
        {"a 30-tick note on a grid point becomes 240 long", TRUE, TRUE, 100, {{0, 30}}, {{0, 240}}},
        {"starts and ends to the grid", TRUE, TRUE, 100, {{130, 200}}, {{240, 240}}},
        {"an end outside the window keeps its duration", TRUE, TRUE, 20, {{0, 120}}, {{0, 120}}},
        {"durations only: the end from the unchanged start", FALSE, TRUE, 100, {{30, 100}}, {{30, 210}}},
        {"starts only", TRUE, FALSE, 100, {{130, 30}}, {{240, 30}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong local;
        CFakeDocument localDoc(local.pSeq);
        CStream* pStream = local.Stream(0, 0, {});
        for (const auto& [nTick, nDuration] : c.in)
            pStream->InsertEventAt(pStream->GetEventCount(), TimedNote(nTick, nDuration));
        localDoc.SelectTracks({0});
        // These options outlive a single run, so Reset clears what the previous case set.
        CQuantizeOptions& options = GetQuantizeOptions();
        options.Reset();
        options.resolution.Set(240);
        options.startTimes.Set(c.bStarts);
        options.durations.Set(c.bDurations);
        options.window.Set(c.nWindow);
        CAnsweredOptions confirm(CCmdQuantize::kCommandId);
        RunDocumentCommand(&localDoc, new CCmdQuantize);
        // Starts and durations change together as a single undo step.
        EXPECT_EQ(1, localDoc.m_undoList.GetCount());
        EXPECT_EQ(c.out, Spans(pStream));
    }
}

// Only notes, lyrics and audio move while the option is on; the stream is in time order after.
TEST_F(CmdQuantize, OnlyNotesLeavesControllersAndSortsTheStream)
{
    // The lyric at 370 is 130 ticks past 240 and goes on to 480. The controller stays at 200 and
    // so ends up before the note, which moves from 130 to 240.
    CStream* pStream = song.Stream(0, 0, {TimedNote(130, 10), Controller(200), Lyric(370)});
    doc.SelectTracks({0});
    GetQuantizeOptions().resolution.Set(240);
    CAnsweredOptions confirm(CCmdQuantize::kCommandId);
    ASSERT_TRUE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<int>{CEvent::Control, CEvent::Note, CEvent::Lyric}), Kinds(pStream));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{200, 0}, {240, 240}, {480, 0}}), Spans(pStream));

    // Undo puts the events back at 130, 200 and 370, so the second run differs from the first only
    // in the option.
    ASSERT_TRUE(doc.m_undoList.Undo());
    GetQuantizeOptions().onlyNotes.Set(FALSE);
    ASSERT_TRUE(Run(new CCmdQuantize));
    std::vector<std::pair<int, int>> spans = Spans(pStream);
    std::sort(spans.begin(), spans.end());   // the controller and the note now share a tick
    EXPECT_EQ((std::vector<std::pair<int, int>>{{240, 0}, {240, 240}, {480, 0}}), spans);
}

TEST_F(CmdQuantize, CancelChangesNothing)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(130, 10)});
    doc.SelectTracks({0});
    CAnsweredOptions cancel(CCmdQuantize::kCommandId, CAnsweredOptions::Cancel);
    EXPECT_FALSE(Run(new CCmdQuantize));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{130, 10}}), Spans(pStream));
}

// Audition is offered only when the transport is not playing as the page opens.
TEST_F(CmdQuantize, OffersAuditionOnlyWhileStopped)
{
    song.Stream(0, 0, {TimedNote(130, 10)});
    doc.SelectTracks({0});
    // Static, so that the lambda can write it without a capture. The stopped pass comes first and
    // expects TRUE, so a callback that never ran would fail there.
    static BOOL s_bOffered = FALSE;
    CAnsweredOptions look(CCmdQuantize::kCommandId, [](CCommand* pCommand, CSelection*) {
        s_bOffered = pCommand->CanAudition();
        return FALSE;
    });
    for (bool bPlaying : {false, true}) {
        m_transport.m_bPlaying = bPlaying;
        CCmdQuantize command;
        command.RunWithOptions(doc.GetCommandSelection());
        EXPECT_EQ(!bPlaying, s_bOffered != FALSE);
    }
}

// A looped audio clip stays; an unlooped one moves so that its visible start, after the trim,
// lands on the grid, the trim kept.
TEST_F(CmdQuantize, MovesUnloopedAudioClipsByTheirVisibleStart)
{
    const LONG nRate = static_cast<LONG>(song.Conv()->GetSampleRate());
    auto makeClip = [&](int nTrack, bool bLooped) {
        CStream* pAudio = song.AudioClip(nTrack, 2);
        EXPECT_EQ(S_OK, pAudio->SetStart(song.Ticks(1000)));
        CXTime half(song.Conv(), 0);
        // 100 beats of 960 ticks a minute are 1600 ticks a second, so half a second is 800.
        half.SetSamples(nRate / 2, 0);   // 800 ticks at 100 beats a minute
        pAudio->SetOffset(half);
        if (bLooped)
            pAudio->EnsureLoopRemix()->m_bLoop = TRUE;
        return pAudio;
    };
    CStream* pPlain = makeClip(0, false);
    CStream* pLooped = makeClip(1, true);
    doc.SelectTracks({0, 1});
    GetQuantizeOptions().resolution.Set(240);
    const CXTime trim = pPlain->GetOffset();
    CAnsweredOptions confirm(CCmdQuantize::kCommandId);
    ASSERT_TRUE(Run(new CCmdQuantize));
    // The visible start is 1000 + 800 = 1800, exactly halfway between 1680 and 1920, and goes up.
    // The clip's own start moves by the same 120 ticks, from 1000 to 1120.
    EXPECT_EQ(1920, pPlain->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(1120, pPlain->GetStart().GetRoundedTicks());
    EXPECT_TRUE(pPlain->GetOffset().IsEqual(trim));
    EXPECT_EQ(1000, pLooped->GetStart().GetRoundedTicks());
}
