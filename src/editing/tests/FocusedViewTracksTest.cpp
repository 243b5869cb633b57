// Selecting the tracks of the focused view through the window layer's query.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SongFixture.h"
#include "editing/FocusedViewTracks.h"

namespace {

// What the fake query answers.
BOOL g_bViewFocused = FALSE;
std::vector<int> g_shown;

BOOL FakeFocusedViewTracks(CBaseDocument*, std::vector<int>& tracks)
{
    tracks = g_shown;
    return g_bViewFocused;
}

struct CFocusCase
{
    const char* szName;
    BOOL bFocused;
    std::vector<int> shown;
    std::vector<int> selectedTracks;   // afterwards, ascending
};

}   // namespace

// Tracks 1 and 2 hold two notes each, track 3 one; before the call one note of track 3 is
// selected with track 3 as a selected track, and the range is [100, 700].
TEST(FocusedViewTracks, TheFocusedViewsTracksReplaceTheSelection)
{
    const CFocusCase cases[] = {
        {"no focused view changes nothing", FALSE, {}, {3}},
        {"the shown tracks are wholly selected", TRUE, {1, 2}, {1, 2}},
        {"a missing track stops the walk", TRUE, {1, 4, 2}, {1}},
        {"a view showing no tracks empties the selection", TRUE, {}, {}},
    };
    SetFocusedViewTracksFn(&FakeFocusedViewTracks);
    for (const CFocusCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CSong song;
        CStream* pOne = song.Notes(1, 0, {100, 200});
        CStream* pTwo = song.Notes(2, 0, {300, 400});
        CStream* pThree = song.Notes(3, 0, {500});
        CTrkEvtSelection sel(song.pSeq, nullptr);
        ASSERT_TRUE(sel.SelectEvent(pThree, 0));
        sel.SetTimeRangeTicks(100, 700);
        sel.SelectTrack(3, TRUE);
        g_bViewFocused = c.bFocused;
        g_shown = c.shown;

        sel.SelectTracksOfFocusedView();

        std::vector<int> tracks;
        for (int i = 0; i < sel.GetTrackCount(); ++i)
            tracks.push_back(sel.GetTrackAt(i));
        std::sort(tracks.begin(), tracks.end());
        EXPECT_EQ(c.selectedTracks, tracks);
        for (auto [nTrack, pStream] : {std::pair{1, pOne}, std::pair{2, pTwo}, std::pair{3, pThree}}) {
            const bool bWhole = std::count(tracks.begin(), tracks.end(), nTrack) > 0;
            for (int i = 0; i < pStream->GetEventCount(); ++i)
                EXPECT_EQ(bWhole, bool(sel.IsEventSelected(pStream, i))) << "track " << nTrack << " event " << i;
        }
        EXPECT_EQ(std::make_pair(100.0, 700.0), RangeTicks(sel));
    }
    SetFocusedViewTracksFn(nullptr);
}

TEST(FocusedViewTracks, WithoutAnInstalledQueryNoViewIsFocused)
{
    std::vector<int> tracks = {7};
    EXPECT_FALSE(GetFocusedViewTracks(nullptr, tracks));
    EXPECT_TRUE(tracks.empty());
}
