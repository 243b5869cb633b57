// Sorting the tracks by a key: the numbers the tracks held, given in the key's order, as one
// undoable step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "commands/TrackDialogHooks.h"
#include "commands/TrackSort.h"
#include "editing/UndoList.h"

namespace {

class TrackSortTest : public CommandTest
{
protected:
    // One track per name, numbered as given.
    void MakeTracks(std::initializer_list<std::pair<int, const char*>> tracks)
    {
        for (const auto& [nNumber, pszName] : tracks)
            CTrack::Create(song.pSeq, nNumber)->SetName(pszName);
    }
};

// Answers the sort dialog with a key and order.
struct CSortAnswer final : ITrackDialogs
{
    BOOL AskSortOrder(CSortTracksOptions& options) override
    {
        options.key.Set(key);
        options.order.Set(order);
        return bConfirm;
    }
    BOOL AskCloneOptions(CCloneOptions&) override { return FALSE; }
    BOOL AskNewTrackKind(ENewTrackKind&) override { return FALSE; }
    void Beep() override {}

    ESortTracksBy key = ESortTracksBy::kName;
    ESortOrder order = ESortOrder::kAscending;
    BOOL bConfirm = TRUE;
};

}  // namespace

// Names sort by their bytes (capitals first); flags put the tracks without them first in
// ascending order; undo gives the old numbers back.
TEST_F(TrackSortTest, KeysAndOrders)
{
    MakeTracks({{0, "b"}, {1, "a"}, {2, "B"}});
    song.pSeq->GetTrack(1)->SetMute(TRUE);
    doc.SelectTracks({0});
    struct
    {
        ESortTracksBy key;
        ESortOrder order;
        std::vector<std::string> layout;
    } kCases[] = {
        {ESortTracksBy::kName, ESortOrder::kAscending, {"0:B", "1:a", "2:b"}},
        {ESortTracksBy::kName, ESortOrder::kDescending, {"0:b", "1:a", "2:B"}},
        {ESortTracksBy::kMute, ESortOrder::kAscending, {"0:b", "1:B", "2:a"}},
        {ESortTracksBy::kMute, ESortOrder::kDescending, {"0:a", "1:b", "2:B"}},
        {ESortTracksBy::kSelected, ESortOrder::kAscending, {"0:a", "1:B", "2:b"}},
    };
    const std::vector<std::string> before = TrackLayout(song.pSeq);
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.key) * 10 + static_cast<int>(c.order));
        ASSERT_TRUE(SortTracksBy(&doc, c.key, c.order));
        EXPECT_EQ(c.layout, TrackLayout(song.pSeq));
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, TrackLayout(song.pSeq));
    }
}

// A sorted song still gives a step; gaps keep the numbers the tracks held; the bus track stays.
TEST_F(TrackSortTest, TheNumbersHeldAreKept)
{
    MakeTracks({{0, "e"}, {1, "d"}, {2, "c"}, {3, "b"}, {10, "a"}});
    CTrack* pBus = CTrack::Create(song.pSeq, CTrack::kBusTrackNumber);
    pBus->SetBusTrack(TRUE);
    pBus->SetName("0");
    ASSERT_TRUE(SortTracksBy(&doc, ESortTracksBy::kName, ESortOrder::kAscending));
    EXPECT_EQ((std::vector<std::string>{"0:a", "1:b", "2:c", "3:d", "10:e", "2047:0"}), TrackLayout(song.pSeq));
    const int nSteps = doc.m_undoList.GetCursor();
    ASSERT_TRUE(SortTracksBy(&doc, ESortTracksBy::kName, ESortOrder::kAscending));
    EXPECT_EQ(nSteps + 1, doc.m_undoList.GetCursor());
    ASSERT_TRUE(doc.m_undoList.Undo());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::string>{"0:e", "1:d", "2:c", "3:b", "10:a", "2047:0"}), TrackLayout(song.pSeq));
}

TEST_F(TrackSortTest, ManyTracksSortByName)
{
    constexpr int kTracks = 1500;
    for (int i = 0; i < kTracks; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "n%04d", kTracks - 1 - i);
        CTrack::Create(song.pSeq, i)->SetName(szName);
    }
    ASSERT_TRUE(SortTracksBy(&doc, ESortTracksBy::kName, ESortOrder::kAscending));
    for (int i = 0; i < kTracks; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "n%04d", i);
        ASSERT_STREQ(szName, song.pSeq->GetTrack(i)->GetName().c_str()) << i;
    }
}

// The dialog opens with the last choices; Cancel sorts nothing.
TEST_F(TrackSortTest, TheDialogKeepsItsChoices)
{
    MakeTracks({{0, "b"}, {1, "a"}});
    CSortAnswer answer;
    SetTrackDialogs(&answer);
    answer.key = ESortTracksBy::kName;
    answer.order = ESortOrder::kDescending;
    answer.bConfirm = FALSE;
    EXPECT_FALSE(SortTracks(&doc));
    EXPECT_EQ(0, doc.m_undoList.GetCount());
    answer.bConfirm = TRUE;
    answer.order = ESortOrder::kAscending;
    EXPECT_TRUE(SortTracks(&doc));
    EXPECT_EQ((std::vector<std::string>{"0:a", "1:b"}), TrackLayout(song.pSeq));
    EXPECT_EQ(ESortOrder::kAscending, GetSortTracksOptions().order.Get());
    EXPECT_TRUE(CanSortTracks(&doc));
    m_transport.m_bPlaying = true;
    EXPECT_FALSE(CanSortTracks(&doc));
    m_transport.m_bPlaying = false;
    SetTrackDialogs(nullptr);
    GetSortTracksOptions().key.Set(ESortTracksBy::kName);
    GetSortTracksOptions().order.Set(ESortOrder::kAscending);
}
