/*
 * Tests the groove quantize command by running it over a single note, and the building of a groove
 * from the clipboard. A table row sets the global options, Run1 puts the note in a stream,
 * executes the command with the row's pattern and returns the note's new start and velocity. Ticks
 * are at 960 per quarter note, so a 4/4 measure is 3840. The options and the clipboard are shared
 * beyond one test, so they are reset or released afterwards.
 */
#include "commands/GrooveQuantize.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "CommandSong.h"
#include "commands/Copy.h"
#include "model/MeterMap.h"
#include "shell/SeqClipboard.h"

namespace {

// A pattern at 960 from its intervals (each step's duration and velocity 0 unless given).
std::unique_ptr<GroovePattern> Pattern(LONG nNumerator, const std::vector<LONG>& intervals, BYTE nVelocity = 0,
                                       DWORD dwFlags = kGrooveNewFlags)
{
    auto pPattern = NewGroovePattern(960, nNumerator, 4, static_cast<int>(intervals.size()), "p", nullptr);
    for (size_t i = 0; i < intervals.size(); ++i)
        pPattern->steps[i] = {intervals[i], 0, nVelocity};
    pPattern->dwFlags = dwFlags;
    return pPattern;
}

// Points on the four beats of a 4/4 measure.
std::unique_ptr<GroovePattern> FourBeats(BYTE nVelocity = 0, DWORD dwFlags = kGrooveNewFlags)
{
    // The first interval of 0 puts a point on the downbeat; the other four reach 960, 1920, 2880
    // and 3840, so the last closes the measure.
    return Pattern(4, {0, 960, 960, 960, 960}, nVelocity, dwFlags);
}

class GrooveQuantize : public CommandTest
{
protected:
    // The options are one global object: reset before the test for known values, and after it so
    // that later tests don't inherit them.
    GrooveQuantize() { GetGrooveQuantizeOptions().Reset(); }
    ~GrooveQuantize() override { GetGrooveQuantizeOptions().Reset(); }

    // Runs the command with the pattern over one note at nTick (velocity nVelocity); the note's
    // resulting start and velocity.
    std::pair<int, int> Run1(std::unique_ptr<GroovePattern> pPattern, int nTick, int nVelocity = 64)
    {
        CStream* pStream = song.Stream(0, 0, {TimedNote(nTick, 100, nVelocity)}, 40000);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(0, 40000);
        CCmdGrooveQuantize command;
        // The command takes over the pattern, so each run needs a new one; this is why the table
        // stores functions that build patterns.
        command.SetPattern(std::move(pPattern));
        EXPECT_TRUE(command.Execute(doc.GetCommandSelection()));
        CEvent event;
        // Reads the first event of the track's first stream, so a stream left from an earlier run
        // would be read in place of this one.
        song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetEventAbs(event, 0);
        (void)pStream;
        return {event.GetTickTime(), event.GetVelocity()};
    }
};

} // namespace

// Each row: options, pattern, the note's start and velocity before and after.
TEST_F(GrooveQuantize, MovesEventsTowardThePatternPoints)
{
    struct CCase
    {
        const char* pszName;
        int nResolution, nSensitivity, nMode, nTime, nVelocityStrength;
        std::function<std::unique_ptr<GroovePattern>()> pattern;
        int nTick, nVelocity;
        int nExpectedTick, nExpectedVelocity;
    };
    // Points at 100, 1060, 2020, 2980 and 3840. With resolution 240 and sensitivity 50 the window
    // reaches 60 ticks to each side of a point: 1119 is 59 from 1060 and moves, 1121 is 61 away
    // and is left to the outside mode.
    auto offBeats = [] { return Pattern(4, {100, 960, 960, 960, 860}); };
    // 480 + 7200 = 7680 ticks, two 4/4 measures. The cycle that starts at measure 3, tick 7680,
    // has its points at 8160 and 15360. Tick 11520 is 3360 from the first and 3840 from the
    // second, so it goes back to 8160. Tick 7700 goes to 8160 as well, although the cycle before
    // ends at 7680.
    auto twoMeasures = [] { return Pattern(8, {480, 7200}); };
    // Half strength moves 860 by half of its 100 ticks to 960, giving 910. As an offset the
    // velocity byte 246 counts as -10, so 100 becomes 90 and 20 becomes 10; without the offset
    // flag a nonzero value replaces the note's velocity.
    const CCase kCases[] = {
        {"nearer point", 1920, 100, 0, 100, 0, [] { return FourBeats(); }, 1000, 64, 960, 64},
        {"a tie goes to the later point", 1920, 100, 0, 100, 0, [] { return FourBeats(); }, 1440, 64, 1920, 64},
        {"outside the window, kept", 240, 50, 0, 100, 0, offBeats, 1121, 64, 1121, 64},
        {"outside the window, to the grid", 240, 50, 1, 100, 0, offBeats, 1121, 64, 1200, 64},
        {"outside the window, to the point", 240, 50, 2, 100, 0, offBeats, 1121, 64, 1060, 64},
        {"outside the window, scaled like nearest", 240, 50, 3, 100, 0, offBeats, 1121, 64, 1060, 64},
        {"inside the window", 240, 50, 0, 100, 0, offBeats, 1119, 64, 1060, 64},
        {"half strength", 1920, 100, 0, 50, 0, [] { return FourBeats(); }, 860, 64, 910, 64},
        {"cycle from measure 3 in measure 4", 1920, 100, 2, 100, 0, twoMeasures, 11520, 64, 8160, 64},
        {"cycle from measure 3 in measure 3", 1920, 100, 2, 100, 0, twoMeasures, 7700, 64, 8160, 64},
        {"velocity offsets lower", 1920, 100, 0, 0, 100, [] { return FourBeats(246, kGrooveNewFlags | kGrooveVelocityOffsets); },
         960, 100, 960, 90},
        {"velocity offsets wrap", 1920, 100, 0, 0, 100, [] { return FourBeats(246, kGrooveNewFlags | kGrooveVelocityOffsets); },
         960, 20, 960, 10},
        {"velocity values", 1920, 100, 0, 0, 100, [] { return FourBeats(30); }, 960, 100, 960, 30},
        {"a pattern velocity of 0 keeps the note's", 1920, 100, 0, 0, 100, [] { return FourBeats(0); }, 960, 100, 960, 100},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
        o.resolution.Set(c.nResolution);
        o.sensitivity.Set(c.nSensitivity);
        o.outsideMode.Set(c.nMode);
        o.timeStrength.Set(c.nTime);
        // The grid of mode 1 takes the duration strength as its strength.
        o.durationStrength.Set(100);
        o.velocityStrength.Set(c.nVelocityStrength);
        EXPECT_EQ(std::make_pair(c.nExpectedTick, c.nExpectedVelocity), Run1(c.pattern(), c.nTick, c.nVelocity));
        CWArray<CStream*>& streams = song.pSeq->GetTrack(0)->GetStreamArray();
        // Deleting a stream also takes it out of the track's array, which ends the loop and leaves
        // index 0 free for the next row's note.
        while (streams.GetCount() > 0)
            CStream::Delete(streams.GetAt(0));
    }
}

TEST_F(GrooveQuantize, NoStrengthChangesNothingAndSucceeds)
{
    CGrooveQuantizeOptions& o = GetGrooveQuantizeOptions();
    o.timeStrength.Set(0);
    o.durationStrength.Set(0);
    o.velocityStrength.Set(0);
    // The note is 40 ticks off the beat and the pattern has velocity 30, so either value would
    // change if a strength of 0 were ignored. Run1 also checks that Execute returns true.
    EXPECT_EQ(std::make_pair(1000, 64), Run1(FourBeats(30), 1000));
}

// The copied part's rhythm: one point per distinct time, durations and velocities of its notes,
// closed to a whole number of resolutions.
TEST_F(GrooveQuantize, TheClipboardGrooveIsThePartsRhythm)
{
    // Two notes share time 0, and the lyric at 600 makes a point of its own, without duration or
    // velocity.
    song.Stream(0, 0, {TimedNote(0, 100, 90), TimedNote(0, 50, 91), TimedNote(480, 200, 70), Lyric(600),
                       TimedNote(1000, 300, 50)});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1300);
    CCmdCopy copy;
    ASSERT_TRUE(copy.Execute(doc.GetCommandSelection()));
    ASSERT_TRUE(HasClipboardGroove());
    auto pPattern = BuildClipboardGroove(960, "taken");
    ASSERT_TRUE(pPattern);
    std::vector<std::tuple<LONG, LONG, int>> steps;
    for (const GrooveStep& step : pPattern->steps)
        steps.emplace_back(step.nInterval, step.nDuration, step.nVelocity);
    // The intervals lead to 0, 480, 600, 1000 and the closing 1920. A duration sits on the step
    // that reaches its note, a velocity on the step after: the note at 480 gives 200 to the second
    // step and 70 to the third. The two notes at 0 give one point with 100 and 90.
    EXPECT_EQ((std::vector<std::tuple<LONG, LONG, int>>{
                  {0, 100, 0}, {480, 200, 90}, {120, 0, 70}, {400, 300, 0}, {920, 0, 50}}),
              steps);
    EXPECT_EQ(2, pPattern->nNumerator);   // 1300 ticks rounded up to two quarter notes of 960
    EXPECT_EQ(4, pPattern->nDenominator);
    // Empties the shared clipboard, so the groove does not carry over into other tests.
    GetSeqClipboard().Release();
    EXPECT_FALSE(HasClipboardGroove());
}
