// Step recording without a window: step and duration lengths, the rhythm pattern, and the undo
// entry that takes the recorded clip (and a track the recording made) out and brings it back.
#include <gtest/gtest.h>

#include <string>

#include "FakeDocument.h"
#include "SongFixture.h"
#include "commands/StepRecording.h"
#include "commands/resources.h"
#include "editing/UndoEventActions.h"

namespace {

struct CStepCase
{
    int nStep;
    int nDuration;
    bool bDotted;
    int nStepTicks;
    int nDurationTicks;
};

} // namespace

// Dotted makes a step half as long again; the duration "the step size" takes the dotted step
// as it is (1.5 times, not 2.25 times); the "other" values are used as given, never dotted.
TEST(StepRecording, StepAndDurationLengths)
{
    const CStepCase cases[] = {
        {2, 2, false, 960, 960},          {2, 2, true, 1440, 1440},         {2, kDurationSameAsStep, true, 1440, 1440},
        {4, kDurationSameAsStep, false, 480, 480}, {0, 9, false, 3840, 80}, {3, 5, true, 960, 480},
        {kStepOther, kStepOther, false, 100000, 100000},
    };
    for (const CStepCase& c : cases) {
        const int nStep = StepLengthTicks(c.nStep, 100000, c.bDotted);
        EXPECT_EQ(c.nStepTicks, nStep) << c.nStep;
        EXPECT_EQ(c.nDurationTicks, StepDurationTicks(c.nDuration, 100000, nStep, c.bDotted)) << c.nDuration;
    }
}

// Blanks and R are rests, other characters the digit of their place; a pattern without a beat
// gets one appended, an empty one is "1".
TEST(StepRecording, PatternNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.3.", "1.3."}, {"1.3.x", "1.3.5"}, {"1.3.R", "1.3.."}, {"a r b", "1...5"}, {"", "1"},
        {"...", "...4"},  {"12345678901", "12345678901"}, {"xxxxxxxxxxxx", "123456789012"},
    };
    for (const auto& [pszText, pszPattern] : cases)
        EXPECT_EQ(pszPattern, NormaliseStepPattern(pszText)) << pszText;
}

// With the pattern "1.3." the position goes from step 1 to step 3 and back to step 1 of the
// next bar, skipping the rests; stepping back retraces it and stops at 0.
TEST(StepRecording, AdvanceSkipsRests)
{
    const std::string strPattern = "1.3.";
    int nIndex = 0;
    int nPosition = 0;
    AdvanceStep(strPattern, nIndex, nPosition, 480);
    EXPECT_EQ(2, nIndex);
    EXPECT_EQ(960, nPosition);
    AdvanceStep(strPattern, nIndex, nPosition, 480);
    EXPECT_EQ(0, nIndex);
    EXPECT_EQ(1920, nPosition);
    StepBack(strPattern, nIndex, nPosition, 480);
    EXPECT_EQ(2, nIndex);
    EXPECT_EQ(960, nPosition);
    StepBack(strPattern, nIndex, nPosition, 480);
    StepBack(strPattern, nIndex, nPosition, 480);
    EXPECT_EQ(0, nPosition);
    int nPlainIndex = 0;
    nPosition = 100;
    AdvanceStep("", nPlainIndex, nPosition, 480);
    EXPECT_EQ(580, nPosition);
}

// Undo takes the recorded clip out and removes the track the recording made; redo makes the
// track again and puts the clip back.
TEST(StepRecording, UndoTakesTheClipAndTheTrackOut)
{
    RegisterCommandResources();
    for (const BOOL bTrackCreated : {FALSE, TRUE}) {
        CSong song;
        CFakeDocument doc(song.pSeq);
        CStream* pStream = song.Stream(3, 0, {Note(0, 480, 60), Note(480, 480, 62)});
        CUndoStepRecording* pAction = new CUndoStepRecording(pStream, bTrackCreated);
        ASSERT_TRUE(pAction->Perform());
        ASSERT_TRUE(AddPerformedAction(&doc, pAction));
        EXPECT_EQ("Шаг записи", std::string(pAction->GetName().c_str()));
        ASSERT_TRUE(doc.GetUndoList().Undo());
        EXPECT_EQ(!bTrackCreated, song.pSeq->GetTrack(3) != nullptr);
        if (!bTrackCreated) {
            EXPECT_EQ(0, song.pSeq->GetTrack(3)->GetStreamArray().GetCount());
        }
        ASSERT_TRUE(doc.GetUndoList().Redo());
        CTrack* pTrack = song.pSeq->GetTrack(3);
        ASSERT_NE(nullptr, pTrack);
        EXPECT_EQ(pTrack, pStream->GetTrack());
        EXPECT_EQ(2, pStream->GetEventCount());
        EXPECT_EQ(bTrackCreated ? 2 : 1, pTrack->GetStreamArray().GetCount());
    }
}
