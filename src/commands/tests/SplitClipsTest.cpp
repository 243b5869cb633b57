#include "commands/SplitClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "model/MarkerList.h"

namespace {

constexpr int kMeasure = 3840;   // 4/4 at 960 ticks per quarter

class SplitClipsTest : public CommandTest
{
protected:
    SplitClipsTest() { GetSplitClipsOptions().Reset(); }

    // Runs the command over the whole of track 0 with the kept options set by pfnSet.
    template <class TSet>
    BOOL SplitTrack(TSet set)
    {
        doc.SelectTracks({0});
        CSplitClipsOptions& kept = GetSplitClipsOptions();
        kept.Reset();
        set(kept);
        CAnsweredOptions confirm(CCmdSplitClips::kCommandId);
        return Run(new CCmdSplitClips);
    }
};

}  // namespace

TEST_F(SplitClipsTest, SplitsMidiClipAtATime)
{
    const struct
    {
        const char* pszName;
        int nTime;
        BOOL bByWindow;
        std::vector<std::string> layout;
    } kCases[] = {
        {"on the window start", 0, TRUE, {"0-3840: 0/10 960/2000 2880/10"}},
        {"on the window end", 3840, TRUE, {"0-3840: 0/10 960/2000 2880/10"}},
        {"outside the clip", 5000, FALSE, {"0-3840: 0/10 960/2000 2880/10"}},
        {"by the window: both parts keep every event", 1920, TRUE,
         {"0-1920: 0/10 960/2000 2880/10", "1920-3840: 0/10 960/2000 2880/10"}},
        {"destructive: a note across the cut stays whole on the left", 1920, FALSE,
         {"0-1920: 0/10 960/2000", "2880-3840: 2880/10"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        fresh.Stream(0, 0, {TimedNote(0, 10), TimedNote(960, 2000), TimedNote(2880, 10)}, kMeasure);
        freshDoc.SelectTracks({0});
        CSplitClipsOptions& kept = GetSplitClipsOptions();
        kept.Reset();
        fresh.pSeq->SetNowTicks(c.nTime);
        kept.nonDestructive.Set(c.bByWindow);
        CAnsweredOptions confirm(CCmdSplitClips::kCommandId);
        RunDocumentCommand(&freshDoc, new CCmdSplitClips);
        EXPECT_EQ(c.layout, ClipLayout(fresh.Track(0)));
    }
}

// The left part of a split by the window shows the later events again when widened; undo
// gives the one clip back.
TEST_F(SplitClipsTest, WindowSplitKeepsEventsAndUndoes)
{
    CStream* pClip = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2880, 10)}, kMeasure);
    song.pSeq->SetNowTicks(1920);
    ASSERT_TRUE(SplitTrack([](CSplitClipsOptions&) {}));
    ASSERT_EQ(2, song.Track(0)->GetStreamArray().GetCount());
    CStream* pLeft = song.Track(0)->GetStreamArray().GetAt(0);
    EXPECT_EQ(1, pLeft->CountEventsInRange(song.Ticks(0), song.Ticks(kMeasure), TRUE, nullptr));
    pLeft->SetClipEnd(song.Ticks(kMeasure));
    EXPECT_EQ(2, pLeft->CountEventsInRange(song.Ticks(0), song.Ticks(kMeasure), TRUE, nullptr));
    pLeft->SetClipEnd(song.Ticks(1920));

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::string>{"0-3840: 0/10 2880/10"}), ClipLayout(song.Track(0)));
    EXPECT_EQ(pClip, song.Track(0)->GetStreamArray().GetAt(0));
}

// From measure 1 every 8 measures over a clip of measures 1 to 20 the cuts fall at 17 and 9.
TEST_F(SplitClipsTest, RepeatedSplitCutsFromTheLastMeasureDown)
{
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(10 * kMeasure, 10), TimedNote(19 * kMeasure, 10)}, 20 * kMeasure);
    ASSERT_TRUE(SplitTrack([](CSplitClipsOptions& kept) {
        kept.type.Set(ESplitType::kRepeatedly);
        kept.firstMeasure.Set(1);
        kept.everyMeasures.Set(8);
    }));
    EXPECT_EQ((std::vector<std::string>{"0-30720: 0/10 38400/10 72960/10", "30720-61440: 0/10 38400/10 72960/10",
                                        "61440-76800: 0/10 38400/10 72960/10"}),
              ClipLayout(song.Track(0)));
}

TEST_F(SplitClipsTest, SplitsAtMarkersInsideClips)
{
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2 * kMeasure, 10)}, 3 * kMeasure);
    CMarkerList& markers = *song.pSeq->GetMarkerList();
    ASSERT_TRUE(markers.AddMarker(MakeMarker(song.pSeq, "In", kMeasure)));
    ASSERT_TRUE(markers.AddMarker(MakeMarker(song.pSeq, "Beyond", 10 * kMeasure)));
    ASSERT_TRUE(SplitTrack([](CSplitClipsOptions& kept) {
        kept.type.Set(ESplitType::kAtMarkers);
        kept.nonDestructive.Set(FALSE);
    }));
    EXPECT_EQ((std::vector<std::string>{"0-3840: 0/10", "7680-11520: 7680/10"}), ClipLayout(song.Track(0)));
}

// Silent for one measure (the clip starts at its first event): a note ending in measure 4 and the next starting in measure 6 are
// parted, one starting in measure 5 is not.
TEST_F(SplitClipsTest, SplitsWhenSilent)
{
    const struct
    {
        int nNext;
        std::vector<std::string> layout;
    } kCases[] = {
        {5 * kMeasure, {"11520-11620: 11520/100 19200/10", "19200-42240: 11520/100 19200/10"}},
        {4 * kMeasure + 100, {"11520-42240: 11520/100 15460/10"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nNext);
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        CStream* pStream = fresh.Stream(0, 0, {TimedNote(3 * kMeasure, 100)}, 8 * kMeasure);
        ASSERT_TRUE(pStream->InsertEventAt(1, TimedNote(c.nNext, 10)));
        freshDoc.SelectTracks({0});
        CSplitClipsOptions& kept = GetSplitClipsOptions();
        kept.Reset();
        kept.type.Set(ESplitType::kWhenSilent);
        CAnsweredOptions confirm(CCmdSplitClips::kCommandId);
        RunDocumentCommand(&freshDoc, new CCmdSplitClips);
        EXPECT_EQ(c.layout, ClipLayout(fresh.Track(0)));
    }
}

// Audio clips (a second lasts 1600 ticks at the song's tempo) split at a time are cut by their windows even with the option cleared; the
// silent split with the option cleared divides them between events.
TEST_F(SplitClipsTest, AudioClips)
{
    {
        CSong fresh;
        CFakeDocument freshDoc{fresh.pSeq};
        fresh.AudioClip(0, 2);
        freshDoc.SelectTracks({0});
        GetSplitClipsOptions().Reset();
        GetSplitClipsOptions().nonDestructive.Set(FALSE);
        fresh.pSeq->SetNowTicks(1920);
        CAnsweredOptions confirm(CCmdSplitClips::kCommandId);
        RunDocumentCommand(&freshDoc, new CCmdSplitClips);
        EXPECT_EQ((std::vector<std::string>{"0-1920: 0", "1920-3200: 0"}), ClipLayout(fresh.Track(0)));
    }
    CStream* pAudio = song.AudioClip(0, 1);
    CEvent later;
    pAudio->GetEventAbs(later, 0);
    later.SetTime(song.Ticks(5 * kMeasure));
    ASSERT_TRUE(pAudio->InsertEventAt(1, later));
    pAudio->SetOffset(song.Ticks(0));
    pAudio->SetLength(song.Ticks(8 * kMeasure));
    ASSERT_TRUE(SplitTrack([](CSplitClipsOptions& kept) {
        kept.type.Set(ESplitType::kWhenSilent);
        kept.nonDestructive.Set(FALSE);
    }));
    EXPECT_EQ((std::vector<std::string>{"0-1600: 0", "19200-30720: 19200"}), ClipLayout(song.Track(0)));
}

// The now-time entry splits with the default options and leaves the kept ones alone.
TEST_F(SplitClipsTest, AtNowKeepsTheKeptOptions)
{
    song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2880, 10)}, kMeasure);
    doc.SelectTracks({0});
    CSplitClipsOptions& kept = GetSplitClipsOptions();
    kept.type.Set(ESplitType::kWhenSilent);
    kept.nonDestructive.Set(FALSE);
    song.pSeq->SetNowTicks(1920);
    auto* pCommand = new CCmdSplitClips(true);
    ASSERT_TRUE(Run(pCommand));
    EXPECT_EQ((std::vector<std::string>{"0-1920: 0/10 2880/10", "1920-3840: 0/10 2880/10"}),
              ClipLayout(song.Track(0)));
    EXPECT_EQ(ESplitType::kWhenSilent, kept.type.Get());
    EXPECT_FALSE(kept.nonDestructive.Get());
    EXPECT_STREQ("Разбить клипы", pCommand->GetName().c_str());
}
