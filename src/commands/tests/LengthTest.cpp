#include "commands/Length.h"

#include <climits>

#include "CommandSong.h"
#include "audio/resources.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudProgress.h"

namespace {

// Durations round half away from zero and hold at the largest tick count.
TEST(LengthDurations, RoundAndSaturate)
{
    const struct { int nTicks; int nPercent; int nOut; } kCases[] = {
        {481, 50, 241}, {480, 200, 960}, {3, 150, 5}, {INT_MAX, INT_MAX, INT_MAX}, {10, 1, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nOut, ScaleTickDuration(c.nTicks, c.nPercent)) << c.nTicks << " at " << c.nPercent << " %";
}

class CmdLength : public CommandTest
{
protected:
    CmdLength() { RegisterAudioResources(); }

    void Answer(int nPercent, BOOL bStartTimes, BOOL bDurations, BOOL bStretch)
    {
        s_options.percentage.Set(nPercent);
        s_options.startTimes.Set(bStartTimes);
        s_options.durations.Set(bDurations);
        s_options.stretchAudio.Set(bStretch);
    }
    static BOOL Confirm(CCommand* pCommand, CSelection*)
    {
        CLengthOptions& options = static_cast<CCmdLength*>(pCommand)->GetOptions();
        options.percentage.Assign(s_options.percentage);
        options.startTimes.Assign(s_options.startTimes);
        options.durations.Assign(s_options.durations);
        options.stretchAudio.Assign(s_options.stretchAudio);
        return TRUE;
    }

    static inline CLengthOptions s_options;
    CAnsweredOptions m_answer{CCmdLength::kCommandId, Confirm};
};

// At 50 % times after from move half way to it and notes halve (481 becomes 241); times at or
// before from stay; undo gives everything back.
TEST_F(CmdLength, HalvesAboutFrom)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(500, 100), TimedNote(960, 481), TimedNote(1920, 10), Controller(2880)},
                                   8000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(960, 3840);
    Answer(50, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(new CCmdLength));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{500, 100}, {960, 241}, {1440, 5}, {1920, 0}}), Spans(pStream));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{500, 100}, {960, 481}, {1920, 10}, {2880, 0}}), Spans(pStream));
}

// A MIDI clip grows by its part inside the selection scaled, and only when start times change.
TEST_F(CmdLength, ClipsGrowWithTheirStartTimes)
{
    const struct { BOOL bStartTimes; int nLength; std::vector<std::pair<int, int>> spans; } kCases[] = {
        {TRUE, 4800, {{0, 10}, {2040, 15}, {3240, 15}}},
        {FALSE, 3840, {{0, 10}, {2000, 15}, {2800, 15}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bStartTimes ? "start times" : "durations only");
        CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2000, 10), TimedNote(2800, 10)}, 3840);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(1920, 3840);
        Answer(150, c.bStartTimes, TRUE, FALSE);
        ASSERT_TRUE(Run(new CCmdLength));
        EXPECT_EQ(c.nLength, pStream->GetLength().GetRoundedTicks());
        EXPECT_EQ(c.spans, Spans(pStream));
        CStream::Delete(pStream);
    }
}

// With stretch audio the selected audio doubles in length in one batch, its clip with it.
TEST_F(CmdLength, StretchesAudio)
{
    CStream* pClip = song.AudioClip(0, 1);
    const LONGLONG nBefore = pClip->GetChild(0)->GetAudEvent()->GetDuration();
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1 << 20);
    Answer(200, TRUE, TRUE, TRUE);
    ASSERT_TRUE(Run(new CCmdLength));
    EXPECT_FALSE(CAudEvent::EndPolyStretch()) << "the batch is closed";
    EXPECT_NEAR(2.0 * static_cast<double>(nBefore),
                static_cast<double>(pClip->GetChild(0)->GetAudEvent()->GetDuration()), 1024.0);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(nBefore, pClip->GetChild(0)->GetAudEvent()->GetDuration());
}

} // namespace
