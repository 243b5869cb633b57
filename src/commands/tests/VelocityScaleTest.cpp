/*
 * Checks the velocity ramp first as the plain function ScaleVelocity over a table of values, then
 * as a command run on notes in a song. The command tests answer the options step with a lambda and
 * read the notes back after Run.
 */
#include "commands/VelocityScale.h"

#include <gtest/gtest.h>

#include "CommandSong.h"

TEST(ScaleVelocity, FollowsTheLineAndClamps)
{
    const struct
    {
        const char* pszName;
        int nVelocity, nTick, nFrom, nThru, nStart, nEnd;
        BOOL bPercent;
        int nOut;
    } kCases[] = {
        {"absolute, at the start", 64, 0, 0, 960, 0, 127, FALSE, 0},
        {"absolute, in the middle", 64, 480, 0, 960, 0, 127, FALSE, 63},
        {"absolute, at the end", 64, 960, 0, 960, 0, 127, FALSE, 127},
        {"from = thru uses the midpoint", 64, 500, 500, 500, 40, 80, FALSE, 60},
        {"percent 50 halves, truncated", 101, 100, 0, 960, 50, 50, TRUE, 50},
        {"percent 200 clamps at 127", 100, 100, 0, 960, 200, 200, TRUE, 127},
        {"after thru extrapolates before clamping", 64, 1920, 0, 960, 40, 80, FALSE, 120},
        {"full 32-bit start and end", 64, 480, 0, 960, INT32_MIN, INT32_MAX, FALSE, 0},
        {"negative results clamp at 0", 64, 0, 0, 960, -50, 100, FALSE, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.nOut, ScaleVelocity(c.nVelocity, c.nTick, c.nFrom, c.nThru, c.nStart, c.nEnd, c.bPercent));
    }
}

using CmdVelocityScale = CommandTest;

// The runner copies the confirmed values into the command, as the dialog's runner does.
TEST_F(CmdVelocityScale, ScalesTheSelectedNotesOverTheRange)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10, 100), TimedNote(480, 10, 100), Controller(600)});
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CAnsweredOptions ramp(CCmdVelocityScale::kCommandId, [](CCommand* pCommand, CSelection*) {
        CVelocityScaleOptions& options = static_cast<CCmdVelocityScale*>(pCommand)->GetOptions();
        options.start.Set(0);
        options.end.Set(127);
        return TRUE;
    });
    ASSERT_TRUE(Run(new CCmdVelocityScale));
    EXPECT_EQ(0, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(63, pStream->GetChild(1)->GetVelocity());
    EXPECT_EQ(CEvent::Control, pStream->GetChild(2)->GetKind());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(100, pStream->GetChild(1)->GetVelocity());
}

// The spelling bit above the velocity's seven bits stays.
TEST_F(CmdVelocityScale, KeepsTheTopBitOfTheVelocityByte)
{
    CEvent spelled = TimedNote(0, 10, 100);
    spelled.SetEnharmonic(1);
    CStream* pStream = song.Stream(0, 0, {spelled});
    doc.SelectTracks({0});
    CAnsweredOptions halve(CCmdVelocityScale::kCommandId, [](CCommand* pCommand, CSelection*) {
        CVelocityScaleOptions& options = static_cast<CCmdVelocityScale*>(pCommand)->GetOptions();
        // Equal start and end make a flat line, so 100 becomes 50 wherever the note lies.
        options.start.Set(50);
        options.end.Set(50);
        options.percent.Set(TRUE);
        return TRUE;
    });
    ASSERT_TRUE(Run(new CCmdVelocityScale));
    EXPECT_EQ(50, pStream->GetChild(0)->GetVelocity());
    EXPECT_EQ(spelled.GetEnharmonic(), pStream->GetChild(0)->GetEnharmonic());
}
