/*
 * Checks the text of a marker row, the search for the marker in force at a tick, and the rounding
 * of marker times to whole ticks. Markers are built against the list of a test song, whose tempo
 * and metre give the SMPTE and measure times shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/MarkerList.h"
#include "uikit/MarkerText.h"
#include "PropTestSupport.h"

namespace {

// The time kind is set before SetMarkerTime is called with the marker. The time carries 16
// fraction bits: tick 960 is passed as 960 x 65536.
CMarkerList::Marker MakeMarker(CMarkerList& list, int nTicks, const std::string& strName, bool bLocked)
{
    CMarkerList::Marker marker;
    marker.strName = strName.c_str();
    marker.nTimeKind = bLocked ? CMarkerList::kTimeFrames : CMarkerList::kTimeMusical;
    list.SetMarkerTime(marker, static_cast<LONGLONG>(nTicks) << 16);
    return marker;
}

// Rows read the lock letter, the SMPTE and measure:beat:tick times and the name cut to 255
// characters (multi-byte characters counted as one); the pitch is not shown.
TEST(MarkerText, RowTextShowsLockTimesAndAtMost255CharactersOfTheName)
{
    CTestSong song;
    CMarkerList& list = *song.Get()->GetMarkerList();
    std::string strLong;
    // Every second character takes two bytes in UTF-8, so the 255 characters kept are 382 bytes
    // and a cut by bytes would show.
    for (int i = 0; i < 300; ++i)
        strLong += i % 2 ? "ж" : "a";
    std::string strCut;
    for (int i = 0; i < 255; ++i)
        strCut += i % 2 ? "ж" : "a";
    struct CCase { const char* szName; int nTicks; std::string strName; bool bLocked; int nPitch; std::string expected; };
    // A second has 1920 ticks and 30 frames here: tick 3840 is 2 s and one bar of four 960-tick
    // beats, and tick 1000 is frame 15.6, shown as 16.
    const CCase cases[] = {
        {"unlocked at zero", 0, "Intro", false, -1, "U 00:00:00:00 1:01:000 Intro"},
        {"locked at bar 2", 3840, "Verse", true, 3, "L 00:00:02:00 2:01:000 Verse"},
        {"pitch is not shown", 1000, "", false, 5, "U 00:00:00:16 1:02:040 "},
        {"a long name is cut", 960, strLong, false, -1, "U 00:00:00:15 1:02:000 " + strCut},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CMarkerList::Marker marker = MakeMarker(list, c.nTicks, c.strName, c.bLocked);
        marker.nPitch = c.nPitch;
        EXPECT_EQ(c.expected, MarkerRowText(song.Get(), list, marker).str());
    }
}

TEST(MarkerText, TheMarkerAtOrBeforeATick)
{
    CTestSong song;
    CMarkerList& list = *song.Get()->GetMarkerList();
    // An empty list, a null list and a tick before the first marker all answer 0, so a result of 0
    // does not prove that there is a marker at or before the tick.
    EXPECT_EQ(0, FindMarkerAtOrBefore(&list, 500));
    for (int nTicks : {960, 1920, 3840})
        ASSERT_TRUE(list.AddMarker(MakeMarker(list, nTicks, "m", false)));
    struct CCase { int nTick; int nIndex; };
    for (const CCase& c : {CCase{0, 0}, CCase{959, 0}, CCase{960, 0}, CCase{1919, 0}, CCase{1920, 1}, CCase{5000, 2}}) {
        SCOPED_TRACE(c.nTick);
        EXPECT_EQ(c.nIndex, FindMarkerAtOrBefore(&list, c.nTick));
    }
    EXPECT_EQ(0, FindMarkerAtOrBefore(nullptr, 100));
}

TEST(MarkerText, TicksRoundHalfUp)
{
    // 0x8000 is half a tick in the 16 fraction bits: just below it the tick stays 3, from it on it
    // becomes 4.
    EXPECT_EQ(3, MarkerTicks((3LL << 16) + 0x7FFF));
    EXPECT_EQ(4, MarkerTicks((3LL << 16) + 0x8000));
}

} // namespace
