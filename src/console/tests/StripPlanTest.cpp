/*
 * Checks which strips the console plans for a song and in what order. Each test builds a song with
 * tracks, asks for a plan from its track dictionary and compares the strips, then destroys the
 * song. The first test varies the aux and main buses around a fixed set of tracks. The second
 * keeps the song and changes one track's state between plans.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "console/StripPlan.h"
#include "console/tests/ConsoleTracks.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"

namespace {

// Cuts a plan down to kind and number in strip order, so one comparison covers which strips there
// are and their order.
std::vector<std::pair<int, int>> KindsAndNumbers(const CStripPlan& plan)
{
    std::vector<std::pair<int, int>> result;
    for (const CPlannedStrip& strip : plan.strips)
        result.emplace_back(strip.nKind, strip.nNumber);
    return result;
}

TEST(ConsolePlan, TracksInNumberOrderThenTheAuxGroupThenTheMains)
{
    CSeq* pSeq = CSeq::Create();
    // Added out of order on purpose, since the plan must sort by number. Track 2 has a port below
    // 0 and so becomes kind 1, while the others become kind 0.
    AddTracks(pSeq, {{4, 0}, {0, 0}, {2, -1}, {1, 3}});
    CTrack* pBus = CTrack::Create(pSeq, 2047);
    ASSERT_NE(nullptr, pBus);
    ASSERT_TRUE(pBus->SetBusTrack(TRUE));
    const std::vector<CString> mains = {"Шина 1", "Шина 2"};

    // The song's own dictionary holds the reserved bus track (the project's leaves it out): it is
    // a MIDI-side track, so it keeps a strip, and its number goes to the bus strips.
    const std::vector<std::pair<int, int>> tracks = {{0, 0}, {0, 1}, {1, 2}, {0, 4}, {0, 2047}};
    // The aux buses share one strip of kind 3 that carries their count, and -1 leaves it out. Each
    // main gets its own strip of kind 4, numbered from 0.
    struct CCase
    {
        int nAuxBuses;
        size_t nMains;
        std::vector<std::pair<int, int>> after;
    } cases[] = {
        {3, 2, {{3, 3}, {4, 0}, {4, 1}}},
        {-1, 2, {{4, 0}, {4, 1}}},
        {3, 0, {{3, 3}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.nAuxBuses);
        const std::vector<CString> someMains(mains.begin(), mains.begin() + static_cast<long>(c.nMains));
        const CStripPlan plan = PlanConsoleStrips(pSeq->GetTrackDict(), 2, -1, c.nAuxBuses, someMains);
        std::vector<std::pair<int, int>> expected = tracks;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(expected, KindsAndNumbers(plan));
        EXPECT_EQ(2047, plan.nReservedTrack);
        // Track 2 was passed as the current one, and after sorting it stands at index 2.
        EXPECT_TRUE(plan.strips[2].bCurrent);
        EXPECT_FALSE(plan.strips[1].bCurrent);
    }
    CSeq::Destroy(pSeq);
}

// The track a recording take goes to has no strip while it is unarmed and holds no clip.
TEST(ConsolePlan, ATakesTrackWithoutClipsShowsOnlyWhenArmedOrFilled)
{
    CSeq* pSeq = CSeq::Create();
    AddTracks(pSeq, {{0, 0}, {1, 0}});
    CTrack* pTake = pSeq->GetTrack(1);
    // Plans afresh on each call, so a change made to the track between calls shows in the next
    // result. Passing -1 means that no take is running.
    const auto numbers = [&](int nTakeTrack) {
        std::vector<int> result;
        for (const CPlannedStrip& strip : PlanConsoleStrips(pSeq->GetTrackDict(), 0, nTakeTrack, -1, {}).strips)
            result.push_back(strip.nNumber);
        return result;
    };
    EXPECT_EQ((std::vector<int>{0}), numbers(1));
    EXPECT_EQ((std::vector<int>{0, 1}), numbers(-1));
    pTake->GetProps().SetRecordArm(TRUE);
    EXPECT_EQ((std::vector<int>{0, 1}), numbers(1)) << "armed";
    // Disarmed again, so that the clip alone can bring the strip back.
    pTake->GetProps().SetRecordArm(FALSE);
    ASSERT_NE(nullptr, CStream::Create(pTake, 0, TRUE));
    EXPECT_EQ((std::vector<int>{0, 1}), numbers(1)) << "holds a clip";
    CSeq::Destroy(pSeq);
}

} // namespace
