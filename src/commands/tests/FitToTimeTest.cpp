#include "commands/FitToTime.h"

#include <gtest/gtest.h>

#include "CommandSong.h"
#include "audio/resources.h"
#include "platform/base/MessageBox.h"

namespace {

// Products that arrive a hair below a whole number count as it; others truncate toward zero.
TEST(FitToTimeTempo, ScaleTruncates)
{
    const struct { int nTempo; double dRatio; int nOut; } kCases[] = {
        {12000, 0.9, 10800}, {12000, 0.899999999999, 10800}, {10001, 1.5, 15001}, {12000, 2.0, 24000}, {10000, 0.33333, 3333},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nOut, ScaleTempo(c.nTempo, c.dRatio)) << c.nTempo << " x " << c.dRatio;
}

class CmdFitToTime : public CommandTest
{
protected:
    static BOOL Confirm(CCommand* pCommand, CSelection*)
    {
        CFitToTimeOptions& options = static_cast<CCmdFitToTime*>(pCommand)->GetOptions();
        options.newEnd.Set(s_nNewEnd);
        options.fitEventTimes.Set(s_bEventTimes);
        options.stretchAudio.Set(s_bStretch);
        return TRUE;
    }

    static inline int s_nNewEnd = 0;
    static inline BOOL s_bStretch = FALSE;
    static inline BOOL s_bEventTimes = FALSE;
    CAnsweredOptions m_answer{CCmdFitToTime::kCommandId, Confirm};
};

}  // namespace

// The tempos inside the region are scaled by old span / new span; entries at from (when it is
// after 0) and one tick after thru keep the tempo around the region; a scaled tempo outside
// 8.00..250.00 is refused with the map as it was; undo gives the map back.
TEST_F(CmdFitToTime, ScalesTheTempoMapInsideTheRegion)
{
    const struct
    {
        const char* pszName;
        std::vector<CTempoEntry> tempos;
        int nFrom, nThru, nNewEnd;
        const char* pszOut;   // null: refused
    } kCases[] = {
        {"4 measures at 120.00 made half as long", {Tempo(12000, 0)}, 0, 15360, 7680, "24000@0 12000@15361 "},
        {"a 130.00 entry would need 260.00", {Tempo(12000, 0), Tempo(13000, 15360)}, 0, 15360, 7680, nullptr},
        {"one tempo, a region from measure 3", {Tempo(12000, 0)}, 7680, 11520, 15360,
         "12000@0 6000@7680 12000@11521 "},
        {"120.00 x 0.9", {Tempo(12000, 0)}, 0, 3600, 4000, "10800@0 12000@3601 "},
        {"100.01 x 1.5", {Tempo(10001, 0)}, 0, 3000, 2000, "15001@0 10001@3001 "},
        // The new end is read through the map as it is: 399 of its ticks lie at 90.00.
        {"an entry just after thru is kept", {Tempo(12000, 0), Tempo(9000, 3601)}, 0, 3600, 4000, "10452@0 9000@3601 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempoMap* pMap = song.pSeq->GetTempoMap();
        ASSERT_TRUE(pMap->ReplaceAll(song.pSeq, c.tempos[0]));
        for (size_t i = 1; i < c.tempos.size(); ++i)
            ASSERT_TRUE(pMap->AddTempo(song.pSeq, c.tempos[i], nullptr));
        const std::string before = DescribeTempo(song.pSeq);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(c.nFrom, c.nThru);
        s_nNewEnd = c.nNewEnd;
        CMessageBoxScript boxes;
        const BOOL bDone = Run(new CCmdFitToTime);
        if (!c.pszOut) {
            EXPECT_FALSE(bDone);
            EXPECT_EQ(before, DescribeTempo(song.pSeq));
            ASSERT_EQ(1u, boxes.GetCalls().size());
            EXPECT_EQ("Required tempo exceeds available range.", boxes.GetCalls()[0].strText);
            continue;
        }
        ASSERT_TRUE(bDone);
        EXPECT_EQ(c.pszOut, DescribeTempo(song.pSeq));
        EXPECT_TRUE(boxes.GetCalls().empty());
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(before, DescribeTempo(song.pSeq));
    }
}

// A new end at thru counts as done and changes nothing; an empty range or a new end at or
// before from is refused with "Invalid value.".
TEST_F(CmdFitToTime, EdgesOfTheRange)
{
    const struct { const char* pszName; int nFrom, nThru, nNewEnd; BOOL bDone; size_t nBoxes; } kCases[] = {
        {"new end at thru", 0, 3840, 3840, TRUE, 0},
        {"empty range", 960, 960, 1920, FALSE, 1},
        {"new end at from", 960, 1920, 960, FALSE, 1},
        {"new end before from", 960, 1920, 0, FALSE, 1},
    };
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(c.nFrom, c.nThru);
        s_nNewEnd = c.nNewEnd;
        CMessageBoxScript boxes;
        EXPECT_EQ(c.bDone, Run(new CCmdFitToTime));
        EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
        ASSERT_EQ(c.nBoxes, boxes.GetCalls().size());
        if (c.nBoxes) {
            EXPECT_EQ("Invalid value.", boxes.GetCalls()[0].strText);
        }
    }
}

// With stretch audio the audio follows the new map: a second of sine inside a region made
// twice as long lasts two seconds; undo gives back the map and the audio.
TEST_F(CmdFitToTime, StretchesAudioToFollowTheMap)
{
    RegisterAudioResources();
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    CStream* pClip = SineClip(song, 0);
    const LONGLONG nLength = pClip->GetChild(0)->GetAudEvent()->GetDuration();
    const std::vector<SHORT> samples = ClipSamples(pClip);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    s_nNewEnd = 7680;
    s_bStretch = TRUE;
    ASSERT_TRUE(Run(new CCmdFitToTime));
    s_bStretch = FALSE;
    EXPECT_EQ("6000@0 12000@3841 ", DescribeTempo(song.pSeq));
    EXPECT_NEAR(2.0 * static_cast<double>(nLength),
                static_cast<double>(pClip->GetChild(0)->GetAudEvent()->GetDuration()), 1024.0);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
    EXPECT_EQ(samples, ClipSamples(pClip));
}

// In event-times mode the events move about from in proportion and notes keep their share of
// the region: at twice the length an event at from stays, one half way lands half way and one
// three quarters in lands three quarters into the new region; an event after the region is not
// selected and stays; the tempo map stays; undo gives the events back.
TEST_F(CmdFitToTime, EventTimesMoveInProportion)
{
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    CStream* pStream = song.Stream(0, 0, {TimedNote(960, 480), TimedNote(1920, 240), Controller(2400), Controller(6000)}, 8000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(960, 2880);
    s_nNewEnd = 4800;
    s_bEventTimes = TRUE;
    ASSERT_TRUE(Run(new CCmdFitToTime));
    s_bEventTimes = FALSE;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{960, 960}, {2880, 480}, {3840, 0}, {6000, 0}}), Spans(pStream));
    EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{960, 480}, {1920, 240}, {2400, 0}, {6000, 0}}), Spans(pStream));
}

// A clip lying wholly inside the region moves and grows with its events: at twice the length
// a clip from 960 to 1920 with notes at 960 and 1440 runs from 1920 to 3840.
TEST_F(CmdFitToTime, ClipsInsideTheRegionFollowTheirEvents)
{
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    CStream* pClip = song.Stream(0, 960, {TimedNote(960, 100), TimedNote(1440, 100)}, 960);
    doc.GetSelection()->SelectWholeStream(pClip);
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    s_nNewEnd = 7680;
    s_bEventTimes = TRUE;
    ASSERT_TRUE(Run(new CCmdFitToTime));
    s_bEventTimes = FALSE;
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1920, 200}, {2880, 200}}), Spans(pClip));
    EXPECT_EQ(1920, pClip->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(3840, pClip->GetClipEnd().GetRoundedTicks());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(960, pClip->GetClipStart().GetRoundedTicks());
    EXPECT_EQ(1920, pClip->GetClipEnd().GetRoundedTicks());
}

// Fitting event times with stretch audio stretches the audio by the same proportion.
TEST_F(CmdFitToTime, EventTimesStretchAudio)
{
    RegisterAudioResources();
    ASSERT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(12000, 0)));
    CStream* pClip = SineClip(song, 0);
    const LONGLONG nLength = pClip->GetChild(0)->GetAudEvent()->GetDuration();
    const std::vector<SHORT> samples = ClipSamples(pClip);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 3840);
    s_nNewEnd = 7680;
    s_bEventTimes = TRUE;
    s_bStretch = TRUE;
    ASSERT_TRUE(Run(new CCmdFitToTime));
    s_bEventTimes = FALSE;
    s_bStretch = FALSE;
    EXPECT_FALSE(CAudEvent::EndPolyStretch()) << "the batch is closed";
    EXPECT_NEAR(2.0 * static_cast<double>(nLength),
                static_cast<double>(pClip->GetChild(0)->GetAudEvent()->GetDuration()), 1024.0);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(samples, ClipSamples(pClip));
}
