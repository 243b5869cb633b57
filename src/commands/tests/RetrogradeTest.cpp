/*
 * Checks that reversing a time range mirrors the notes and controllers in it and leaves the rest
 * alone. Each test builds clips, selects tracks and then a tick range, runs the command and
 * compares start and duration pairs.
 */
#include "commands/Retrograde.h"

#include <gtest/gtest.h>

#include "CommandSong.h"

using CmdRetrograde = CommandTest;

TEST_F(CmdRetrograde, MirrorsEventsWithinTheRange)
{
    struct CCase
    {
        const char* pszName;
        std::vector<CEvent> in;
        std::vector<std::pair<int, int>> out;
    };
    // With the range 0 to 960 a note's new start is 960 minus its old end: 0 + 240 gives 720 and
    // 480 + 240 gives 240. The 2000-tick note would start at -1040, so it is held at 0 and keeps
    // its duration.
    const CCase kCases[] = {
        {"ends land where mirrored starts would", {TimedNote(0, 240), TimedNote(480, 240)}, {{240, 240}, {720, 240}}},
        {"an event without duration goes to from + thru - t", {Controller(100)}, {{860, 0}}},
        {"a note longer than the range starts at 0", {TimedNote(0, 2000)}, {{0, 2000}}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong local;
        CFakeDocument localDoc(local.pSeq);
        CStream* pStream = local.Stream(0, 0, {});
        for (const CEvent& event : c.in)
            pStream->InsertEventAt(pStream->GetEventCount(), event);
        pStream->SetOffset(local.Ticks(0));
        pStream->SetLength(local.Ticks(3000));
        localDoc.SelectTracks({0});
        localDoc.GetSelection()->SetTimeRangeTicks(0, 960);
        RunDocumentCommand(&localDoc, new CCmdRetrograde);
        EXPECT_EQ(1, localDoc.m_undoList.GetCount());
        EXPECT_EQ(c.out, Spans(pStream));
    }
}

// Clip windows keep their visible extent; envelopes are not changed.
TEST_F(CmdRetrograde, KeepsClipWindowsAndLeavesEnvelopes)
{
    // The clip starts at its first note; the trim hides that note.
    CStream* pClip = song.Stream(0, 0, {TimedNote(100, 100), TimedNote(200, 100), TimedNote(600, 100)}, 1000);
    pClip->SetOffset(song.Ticks(50));
    pClip->SetLength(song.Ticks(900));
    CStream* pEnvelope = CStream::Create(song.Track(1), 0, TRUE);
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, Node(pEnvelope, 100, 0.0, 1.0, 200)));
    const std::string envelopeBefore = Describe(pEnvelope);
    const int nWindowStart = pClip->GetClipStart().GetRoundedTicks();
    const int nWindowLength = pClip->GetLength().GetRoundedTicks();
    // The envelope's track is selected too, so the envelope stays unchanged although the selection
    // reaches it.
    doc.SelectTracks({0, 1});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    ASSERT_TRUE(Run(new CCmdRetrograde));
    // The note at 600 ends at 700 and goes to 260; the one at 200 ends at 300 and goes to 660. The
    // hidden note at 100 would go to 760 if it were mirrored, but it stays.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 100}, {260, 100}, {660, 100}}), Spans(pClip));
    EXPECT_EQ(nWindowStart, pClip->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(nWindowLength, pClip->GetLength().GetRoundedTicks());
    EXPECT_EQ(envelopeBefore, Describe(pEnvelope));
}
