// The timebase choice: the table's conversions both ways, and what applying a choice does to
// a song.
#include <gtest/gtest.h>

#include "model/Seq.h"
#include "model/TimeServer.h"
#include "settings/ClockOptions.h"

TEST(TimebaseIndex, FollowsTheTableAndFallsBackTo120)
{
    struct Case
    {
        int nTicks;
        int nIndex;
    };
    const Case cases[] = {{48, 0}, {120, 3}, {240, 8}, {360, 9}, {480, 11}, {960, 14},
                          {100, 3}, {264, 3}, {0, 3}, {-48, 3}, {1920, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nIndex, TimebaseIndexFromTicks(c.nTicks)) << c.nTicks;
    for (int i = 0; i < static_cast<int>(kTimebaseTicks.size()); ++i)
        EXPECT_EQ(i, TimebaseIndexFromTicks(TicksFromTimebaseIndex(i))) << i;
    for (int nIndex : {-1, 15, 1000})
        EXPECT_EQ(120, TicksFromTimebaseIndex(nIndex)) << nIndex;
}

// A song at a resolution outside the table shows the default entry and keeps its resolution
// while the choice stays there; another choice sets the chosen entry.
TEST(ApplyTimebaseChoice, ChangesTheSongOnlyWhenTheChoiceChanged)
{
    struct Case
    {
        int nSongTicks;
        int nChosenIndex;   // -1: as loaded
        BOOL bChanged;
        int nTicksAfter;
    };
    const Case cases[] = {
        {960, -1, FALSE, 960},
        {264, -1, FALSE, 264},
        {264, 11, TRUE, 480},
        {960, 0, TRUE, 48},
        {480, 3, TRUE, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSongTicks);
        CSeq* pSeq = CSeq::Create();
        ASSERT_EQ(S_OK, pSeq->SetTicksPerQuarter(c.nSongTicks));
        const int nLoaded = TimebaseIndexOf(*pSeq);
        EXPECT_EQ(TimebaseIndexFromTicks(c.nSongTicks), nLoaded);
        const int nChosen = c.nChosenIndex < 0 ? nLoaded : c.nChosenIndex;
        EXPECT_EQ(c.bChanged, ApplyTimebaseChoice(*pSeq, nLoaded, nChosen));
        EXPECT_EQ(c.nTicksAfter, pSeq->GetTimeServer()->GetResolution());
        CSeq::Destroy(pSeq);
    }
}
