#include "commands/CreateClips.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CommandSong.h"
#include "editing/TrkEvtSelection.h"
#include "fileio/tests/WorkFileBytes.h"
#include "model/EventBuffer.h"

namespace {

class CmdCreateClips : public CommandTest
{
protected:
    // The stream of track nTrack other than pOld; null when there is none.
    CStream* OtherStream(int nTrack, CStream* pOld)
    {
        CWArray<CStream*>& streams = song.Track(nTrack)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i) {
            if (streams.GetAt(i) != pOld)
                return streams.GetAt(i);
        }
        return nullptr;
    }
};

}  // namespace

// The selected events of three tracks give three new clips, selected afterwards; a clip whose
// events all went disappears, one that kept some stays with them. Undo gives the clips back.
TEST_F(CmdCreateClips, SelectedEventsOfThreeTracksBecomeThreeSelectedClips)
{
    CStream* pWhole = song.Notes(0, 0, {100, 200}, 960);
    CStream* pPartly = song.Notes(1, 0, {100, 700}, 960);
    CStream* pThird = song.Notes(2, 0, {300}, 960);
    doc.SelectTracks({0, 1, 2});
    doc.GetSelection()->SetTimeRangeTicks(50, 500);

    ASSERT_TRUE(Run(new CCmdCreateClips));
    EXPECT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    CStream* pNew0 = song.Track(0)->GetStreamArray().GetAt(0);
    EXPECT_NE(pWhole, pNew0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 10}, {200, 10}}), Spans(pNew0));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{700, 10}}), Spans(pPartly));
    CStream* pNew1 = OtherStream(1, pPartly);
    ASSERT_NE(nullptr, pNew1);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{100, 10}}), Spans(pNew1));
    CStream* pNew2 = OtherStream(2, pThird);
    ASSERT_NE(nullptr, pNew2);
    EXPECT_EQ(300, pNew2->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(310, pNew2->GetClipEnd().GetRoundedTicks());
    CTrkEvtSelection* pSelection = doc.GetSelection();
    for (CStream* pNew : {pNew0, pNew1, pNew2})
        EXPECT_TRUE(pSelection->IsStreamSelected(pNew));
    EXPECT_FALSE(pSelection->IsStreamSelected(pPartly));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(1, song.Track(0)->GetStreamArray().GetCount());
    EXPECT_EQ(2, song.Track(0)->GetStreamArray().GetAt(0)->GetEventCount());
    EXPECT_EQ(2, pPartly->GetEventCount());
}

// An audio event reaching past the range's end is cut there: only its part inside moves.
TEST_F(CmdCreateClips, AudioPastTheRangeEndIsSplitThere)
{
    CStream* pAudio = song.AudioClip(0, 2);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    CXTime thru;
    doc.GetSelection()->GetThru(thru);
    // The first event's span in samples.
    auto span = [](CStream* pStream) {
        LONG nStart = 0;
        LONG nEnd = 0;
        pStream->GetEventTickSpan(0, &nStart, &nEnd);
        return std::make_pair(nStart, nEnd);
    };
    const auto [nStart, nEnd] = span(pAudio);
    const LONG nThru = thru.GetSamples(nullptr, 0);

    ASSERT_TRUE(Run(new CCmdCreateClips));
    ASSERT_EQ(1, pAudio->GetEventCount());
    EXPECT_EQ(std::make_pair(nThru, nEnd), span(pAudio));
    CStream* pNew = OtherStream(0, pAudio);
    ASSERT_NE(nullptr, pNew);
    ASSERT_EQ(1, pNew->GetEventCount());
    EXPECT_EQ(std::make_pair(nStart, nThru), span(pNew));
}

// Events taken out of a linked clip leave its partner's events alone; undo gives back the
// saved song with the link, redo the edited one.
TEST_F(CmdCreateClips, LinkedPartnersKeepTheirEvents)
{
    CStream* pClip = song.Notes(0, 0, {100, 200}, 960);
    CStream* pPartner = pClip->Duplicate(song.Track(1), CStream::kDupLinked, nullptr);
    ASSERT_EQ(pClip->GetEventBuffer(), pPartner->GetEventBuffer());
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(50, 150);
    const Bytes before = SaveBytes(song.pSeq);

    ASSERT_TRUE(Run(new CCmdCreateClips));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{200, 10}}), Spans(pClip));
    EXPECT_EQ(2, pPartner->GetEventCount());
    const Bytes after = SaveBytes(song.pSeq);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, SaveBytes(song.pSeq));
    EXPECT_EQ(pClip->GetEventBuffer(), pPartner->GetEventBuffer());
    ASSERT_TRUE(doc.m_undoList.Redo());
    EXPECT_EQ(after, SaveBytes(song.pSeq));
}
