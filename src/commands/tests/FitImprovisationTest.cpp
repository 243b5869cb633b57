#include "commands/FitImprovisation.h"

#include <gtest/gtest.h>

#include "CommandSong.h"
#include "platform/base/MessageBox.h"

namespace {

class CmdFitImprovisation : public CommandTest
{
protected:
    CmdFitImprovisation()
    {
        EXPECT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    }

    // Taps in a clip of their own on track 0, selected as the reference.
    CStream* Taps(std::initializer_list<int> ticks)
    {
        CStream* pTaps = song.Stream(0, 0, {}, 20000);
        for (int nTick : ticks)
            EXPECT_TRUE(pTaps->InsertEventAt(pTaps->GetEventCount(), TimedNote(nTick, 10)));
        doc.GetSelection()->SelectWholeStream(pTaps);
        return pTaps;
    }
};

}  // namespace

// Each interval between taps becomes one beat; a note halfway through an interval that lasts
// the whole interval becomes half a beat after the beat and one beat long; events before the
// first tap keep their ticks; the taps themselves keep theirs.
TEST_F(CmdFitImprovisation, EvenTapsGiveOneTempoAndRetimeTheSong)
{
    CStream* pPlayed = song.Stream(1, 0, {TimedNote(200, 50), TimedNote(1500, 1000), TimedNote(3500, 1000)}, 20000);
    CStream* pTaps = Taps({1000, 2000, 3000});
    ASSERT_TRUE(Run(new CCmdFitImprovisation));
    EXPECT_EQ("11520@0 ", DescribeTempo(song.pSeq));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{200, 50}, {480, 960}, {2400, 960}}), Spans(pPlayed));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1000, 10}, {2000, 10}, {3000, 10}}), Spans(pTaps));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{200, 50}, {1500, 1000}, {3500, 1000}}), Spans(pPlayed));
}

TEST_F(CmdFitImprovisation, TapsOnTheBeatChangeNothing)
{
    CStream* pPlayed = song.Stream(1, 0, {TimedNote(480, 100), TimedNote(1500, 200)}, 20000);
    Taps({0, 960, 1920});
    ASSERT_TRUE(Run(new CCmdFitImprovisation));
    EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{480, 100}, {1500, 200}}), Spans(pPlayed));
}

// A tempo the taps would need outside 8.00..250.00 is refused with a warning, and so are taps
// on one tick, too few taps and no reference at all; the song stays as it was.
TEST_F(CmdFitImprovisation, RefusalsLeaveTheSong)
{
    const struct { const char* pszName; std::vector<int> taps; size_t nBoxes; } kCases[] = {
        {"taps 200 apart need 576.00", {0, 200, 400}, 1},
        {"two taps on one tick", {0, 0, 960}, 0},
        {"one tap", {960}, 0},
        {"no reference", {}, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong local;
        ASSERT_TRUE(local.pSeq->GetTempoMap()->ReplaceAll(local.pSeq, Tempo(12000, 0)));
        CFakeDocument localDoc(local.pSeq);
        CStream* pPlayed = local.Stream(1, 0, {TimedNote(480, 100)});
        if (!c.taps.empty()) {
            CStream* pTaps = local.Stream(0, 0, {}, 20000);
            for (int nTick : c.taps)
                pTaps->InsertEventAt(pTaps->GetEventCount(), TimedNote(nTick, 10));
            localDoc.GetSelection()->SelectWholeStream(pTaps);
        }
        CMessageBoxScript boxes;
        RunDocumentCommand(&localDoc, new CCmdFitImprovisation);
        EXPECT_EQ(0, localDoc.m_undoList.GetCount());
        EXPECT_EQ("12000@0 ", DescribeTempo(local.pSeq));
        EXPECT_EQ((std::vector<std::pair<int, int>>{{480, 100}}), Spans(pPlayed));
        ASSERT_EQ(c.nBoxes, boxes.GetCalls().size());
        if (c.nBoxes) {
            EXPECT_EQ("Required tempo exceeds available range.", boxes.GetCalls()[0].strText);
            EXPECT_EQ(105u, boxes.GetCalls()[0].nIDHelp);
        }
    }
}
