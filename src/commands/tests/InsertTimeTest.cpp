#include "commands/InsertTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandSong.h"
#include "model/MarkerList.h"
#include "model/MeterMap.h"
#include "model/TempoMap.h"
#include "platform/base/MessageBox.h"

namespace {

constexpr int kBar = 3840;   // 4/4 at 960 ticks per quarter

// The options of the next insert time, set by the confirming runner.
CInsertTimeOptions g_answer;

BOOL ConfirmInsertTime(CCommand* pCommand, CSelection*)
{
    CInsertTimeOptions& options = static_cast<CCmdInsertTime*>(pCommand)->GetOptions();
    options.at.Assign(g_answer.at);
    options.amount.Assign(g_answer.amount);
    options.units.Assign(g_answer.units);
    options.slideEvents.Assign(g_answer.slideEvents);
    options.slideMarkers.Assign(g_answer.slideMarkers);
    options.slideMeters.Assign(g_answer.slideMeters);
    options.slideTempos.Assign(g_answer.slideTempos);
    return TRUE;
}

class InsertTimeTest : public CommandTest
{
protected:
    // Inserts nAmount units at nAt over the tracks selected (all when none is).
    BOOL Insert(int nAt, int nAmount, EInsertTimeUnits units, BOOL bEvents = TRUE, BOOL bMaps = FALSE)
    {
        g_answer.at.Set(song.Ticks(nAt));
        g_answer.amount.Set(nAmount);
        g_answer.units.Set(units);
        g_answer.slideEvents.Set(bEvents);
        g_answer.slideMarkers.Set(bMaps);
        g_answer.slideMeters.Set(bMaps);
        g_answer.slideTempos.Set(bMaps);
        CAnsweredOptions confirm(CCmdInsertTime::kCommandId, ConfirmInsertTime);
        return Run(new CCmdInsertTime);
    }
};

}  // namespace

TEST_F(InsertTimeTest, ProposesFromTheSelection)
{
    const struct
    {
        const char* pszName;
        int nFrom, nThru, nResolution;
        int nAt, nAmount;
        EInsertTimeUnits units;
    } kCases[] = {
        {"no range: the now time and one measure", -1, -1, 960, 500, 1, EInsertTimeUnits::kMeasures},
        {"3:1 to 5:1", 2 * kBar, 4 * kBar, 960, 2 * kBar, 2, EInsertTimeUnits::kMeasures},
        {"3:3 to 5:1 subtracts measure numbers", 2 * kBar + 1920, 4 * kBar, 960, 2 * kBar + 1920, 2,
         EInsertTimeUnits::kMeasures},
        {"1:1:0 to 1:3:0 at resolution 960", 0, 1920, 960, 0, 1920, EInsertTimeUnits::kTicks},
        {"1:1:0 to 1:3:0 at resolution 120", 0, 1920, 120, 0, 240, EInsertTimeUnits::kTicks},
    };
    song.Stream(0, 0, {TimedNote(0, 10)}, 10 * kBar);
    song.pSeq->SetNowTicks(500);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        song.pSeq->GetTimeServer()->SetResolution(c.nResolution);
        doc.GetSelection()->Clear();
        if (c.nFrom >= 0) {
            doc.SelectTracks({0});
            doc.GetSelection()->SetTimeRangeTicks(c.nFrom, c.nThru);
        }
        CCmdInsertTime command;
        command.ProposeFrom(doc.GetSelection());
        EXPECT_EQ(c.nAt, command.GetOptions().at.Get().GetRoundedTicks());
        EXPECT_EQ(c.nAmount, command.GetOptions().amount.Get());
        EXPECT_EQ(c.units, command.GetOptions().units.Get());
    }
}

TEST_F(InsertTimeTest, LengthsByUnit)
{
    CSeq* pSeq = song.pSeq;
    CMeterEntry waltz;
    waltz.nMeasure = 4;
    waltz.nNumerator = 3;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(waltz));
    CMeterEntry common;
    common.nMeasure = 5;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(common));
    pSeq->GetTempoMap()->SetSmpteFormat(CTempoMap::kSmpte25);
    const int nMeasure5 = pSeq->GetMeterMap()->MbtToTicks(5, 1, 0);
    const struct
    {
        const char* pszName;
        int nAmount;
        EInsertTimeUnits units;
        int nTicks;        // a musical length
        double dSeconds;   // a real-time length
    } kCases[] = {
        {"2 measures after a 3/4 bar", 2, EInsertTimeUnits::kMeasures, 2 * 2880, 0},
        {"ticks", 480, EInsertTimeUnits::kTicks, 480, 0},
        {"3 seconds", 3, EInsertTimeUnits::kSeconds, 0, 3.0},
        {"25 frames at 25 fps", 25, EInsertTimeUnits::kFrames, 0, 1.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CXTime length;
        ASSERT_TRUE(InsertTimeLength(pSeq, song.Ticks(nMeasure5), c.nAmount, c.units, length));
        EXPECT_EQ(c.nTicks != 0, length.IsTickForm());
        if (c.nTicks != 0)
            EXPECT_EQ(c.nTicks, length.GetRoundedTicks());
        else
            EXPECT_NEAR(c.dSeconds, length.GetAbsolute(), 1e-9);
    }
    CXTime length;
    EXPECT_FALSE(InsertTimeLength(pSeq, song.Ticks(0), INT32_MAX, EInsertTimeUnits::kMeasures, length));
}

// One measure at tick 1600 over every track: a clip after it moves, clips across it are cut
// (a MIDI clip between its events, an audio clip inside its one event), a clip starting before
// it with all its events after it grows, a clip before it stays; undo gives everything back.
TEST_F(InsertTimeTest, MovesAndCutsClips)
{
    song.Stream(0, 2 * kBar, {TimedNote(2 * kBar, 10)}, 1000);
    song.Stream(1, 0, {TimedNote(0, 10), TimedNote(1000, 10), TimedNote(5760, 10)}, 2 * kBar);
    song.AudioClip(2, 2);   // 3200 ticks at the song's tempo
    // The note at 0 places the clip; taken out, it leaves the clip starting before the time.
    CStream* pLate = song.Stream(3, 0, {TimedNote(0, 10), TimedNote(2000, 10), TimedNote(3000, 10)}, 4000);
    ASSERT_TRUE(pLate->RemoveEvents(0, 1));
    song.Stream(4, 0, {TimedNote(0, 10)}, 1000);
    auto layout = [this] {
        std::vector<std::vector<std::string>> tracks;
        for (int nTrack = 0; nTrack < 5; ++nTrack)
            tracks.push_back(ClipLayout(song.Track(nTrack)));
        return tracks;
    };
    const std::vector<std::vector<std::string>> before = layout();

    ASSERT_TRUE(Insert(1600, 1, EInsertTimeUnits::kMeasures));
    const std::vector<std::vector<std::string>> kAfter = {
        {"11520-12520: 11520/10"},
        {"0-1010: 0/10 1000/10", "5440-9610: 9600/10"},
        {"0-1600: 0", "5440-7040: 5440"},
        {"0-7840: 5840/10 6840/10"},
        {"0-1000: 0/10"},
    };
    EXPECT_EQ(kAfter, layout());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(before, layout());
}

// With events not sliding the clips stay while the maps and markers move: the tempo entry by
// the length, the meter by whole measures (1.5 measures move it by 2).
TEST_F(InsertTimeTest, MapsAndMarkersWithoutEvents)
{
    CSeq* pSeq = song.pSeq;
    song.Stream(0, 2 * kBar, {TimedNote(2 * kBar, 10)}, 1000);
    ASSERT_TRUE(pSeq->GetTempoMap()->AddTempo(pSeq, Tempo(9000, 2 * kBar), nullptr));
    CMeterEntry waltz;
    waltz.nMeasure = 3;
    waltz.nNumerator = 3;
    ASSERT_TRUE(pSeq->GetMeterMap()->AddMeter(waltz));
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Before", 100)));
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "After", 2 * kBar)));
    ASSERT_TRUE(Insert(kBar, kBar + 1920, EInsertTimeUnits::kTicks, FALSE, TRUE));
    EXPECT_EQ((std::vector<std::string>{"7680-8680: 7680/10"}), ClipLayout(song.Track(0)));
    EXPECT_EQ("10000@0 9000@13440 ", DescribeTempo(pSeq));
    EXPECT_EQ(5, pSeq->GetMeterMap()->GetEntry(1).nMeasure);
    EXPECT_EQ("Before@100 After@13440 ", DescribeMarkers(pSeq));
}

// A marker locked to SMPTE time in the range asks once; No moves only the musical markers.
// (Locked markers keep whole frames.)
TEST_F(InsertTimeTest, LockedMarkersAskOnce)
{
    CSeq* pSeq = song.pSeq;
    song.Stream(0, 0, {TimedNote(0, 10)}, 4 * kBar);
    ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(MakeMarker(pSeq, "Free", kBar)));
    for (int nTick : {1000, 2000}) {
        CMarkerList::Marker locked = MakeMarker(pSeq, "Locked", 0);
        locked.nTimeKind = CMarkerList::kTimeFrames;
        pSeq->GetMarkerList()->SetMarkerTime(locked, nTick * kUTick);
        ASSERT_TRUE(pSeq->GetMarkerList()->AddMarker(locked));
    }
    const struct
    {
        int nAnswer;
        BOOL bDone;
        const char* pszAfter;
    } kCases[] = {
        {IDNO, TRUE, "Locked@960 Locked@1973 Free@11520 "},
        {IDYES, TRUE, "Locked@8640 Locked@9600 Free@11520 "},
        {IDCANCEL, FALSE, "Locked@960 Locked@1973 Free@3840 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nAnswer);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(0, 2 * kBar);
        CAnsweredOptions confirm(CCmdInsertTime::kCommandId);
        CMessageBoxScript answers({c.nAnswer});
        EXPECT_EQ(c.bDone, Run(new CCmdInsertTime));
        ASSERT_EQ(1u, answers.GetCalls().size());
        EXPECT_EQ("Slide locked markers too?", answers.GetCalls()[0].strText);
        EXPECT_EQ(MB_YESNOCANCEL, answers.GetCalls()[0].nType & MB_TYPEMASK);
        std::string after = DescribeMarkers(pSeq);
        EXPECT_EQ(c.pszAfter, after);
        if (c.bDone) {
            ASSERT_TRUE(doc.m_undoList.Undo());
        }
    }
}
