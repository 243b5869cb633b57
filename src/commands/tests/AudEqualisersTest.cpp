// The equaliser commands: the records their options make, the bands a rate can carry, and a
// run without gains that leaves the audio alone.
#include "commands/AudEqualisers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSong.h"

TEST(GraphicEqRecords, OneRecordPerBandWithGain)
{
    CGraphicEqOptions options;
    options.gains[0].Set(6);
    options.gains[5].Set(-4);
    options.gains[9].Set(2);
    const std::vector<EqParams> records = GraphicEqRecords(options);
    // Three bands have a gain; the fourth record is the closing one, checked after the loop.
    ASSERT_EQ(4u, records.size());
    // Fields run in the order of the vectors compared below. The outer bands carry one frequency
    // and differ in nType, while band 5 spans 689 to 1378.
    const EqParams expected[] = {{1, 0, 43, 0, 2, 0, 6}, {1, 3, 689, 1378, 1, 0, -4}, {1, 1, 11025, 0, 2, 0, 2}};
    for (int i = 0; i < 3; ++i) {
        const EqParams& r = records[i];
        const EqParams& e = expected[i];
        EXPECT_EQ((std::vector<int>{e.nKind, e.nType, e.nFreq1, e.nFreq2, e.nOrder, e.nBoost, e.nGain}),
                  (std::vector<int>{r.nKind, r.nType, r.nFreq1, r.nFreq2, r.nOrder, r.nBoost, r.nGain}));
    }
    EXPECT_EQ(0, records[3].nKind);
    // With every gain at its default the closing record is still there, so the list has one entry
    // and is not empty.
    EXPECT_EQ(1u, GraphicEqRecords(CGraphicEqOptions()).size());
}

TEST(GraphicEqRecords, BandsTheRateCanCarry)
{
    struct CCase { int nRate; const char* pszUsable; };
    // Character i stands for band i. Half of each rate is 22050, 8000 and 4000 Hz, so the top
    // band, at 11025 in the test above, fits only the first.
    const CCase cases[] = {{44100, "1111111111"}, {16000, "1111111100"}, {8000, "1111111000"}};
    for (const CCase& c : cases) {
        CGraphicEqOptions options;
        SetUsableBands(options, c.nRate);
        std::string strUsable;
        for (const CPropInt& usable : options.usable)
            strUsable += usable.Get() ? '1' : '0';
        EXPECT_EQ(c.pszUsable, strUsable) << c.nRate;
    }
}

namespace {

// The empty class gives these tests their own suite name while CommandTest supplies song and doc.
class AudEqualisers : public CommandTest
{
};

}   // namespace

// All gains 0: the command is done and the audio is as it was.
TEST_F(AudEqualisers, NoGainsLeaveTheAudioAlone)
{
    CStream* pClip = song.AudioClip(0, 1);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 960);
    const CAudRegion before = pClip->GetChild(0)->GetAudEvent()->GetRegion(0);
    // The options are reached through the class, not an instance, so gains set earlier would carry
    // over without this reset.
    CCmdAudGraphEq::GetOptions() = CGraphicEqOptions();
    CAnsweredOptions answer(CCmdAudGraphEq::kCommandId);
    auto* pEq = new CCmdAudGraphEq;
    ASSERT_TRUE(Run(pEq));
    EXPECT_TRUE(pEq->IsDone());
    // The clip is looked up again through the track, because a run that replaced it would go
    // unnoticed through pClip.
    const CAudRegion after = song.pSeq->GetTrack(0)->GetStreamArray().GetAt(0)->GetChild(0)->GetAudEvent()->GetRegion(0);
    EXPECT_EQ(before.nSourceId, after.nSourceId);
    EXPECT_EQ(before.nLength, after.nLength);
}
