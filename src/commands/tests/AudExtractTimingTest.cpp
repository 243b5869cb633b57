// Extract timing through the real pulse finder on bursts of tone: tempo changes from the beats,
// notes on the clipboard, the reports, and the steady-rhythm search on positions alone.
#include "commands/AudExtractTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CommandSong.h"
#include "platform/base/MessageBox.h"
#include "shell/SeqClipboard.h"

namespace {

// Positions only; the levels ride along.
std::vector<LONG> Positions(const std::vector<CPulse>& pulses)
{
    std::vector<LONG> positions;
    for (const CPulse& pulse : pulses)
        positions.push_back(pulse.first);
    return positions;
}

TEST(SteadyRhythm, KeepsTheBeatsOnTheGridItFinds)
{
    const struct { std::vector<LONG> in; BOOL bFound; std::vector<LONG> out; } kCases[] = {
        // An off-beat hit and one before the grid starts go; the grid follows a drifting beat.
        {{0, 1000, 2000, 2500, 3000, 4000}, TRUE, {0, 1000, 2000, 3000, 4000}},
        {{0, 1000, 2010, 3020, 4030, 5040}, TRUE, {0, 1000, 2010, 3020, 4030, 5040}},
        // Irregular hits, with two so close the tolerance is tiny; too few pulses to tell.
        {{0, 1000, 1010, 2500, 3700, 5300}, FALSE, {0, 1000, 1010, 2500, 3700, 5300}},
        {{0, 1000}, FALSE, {0, 1000}},
    };
    for (const auto& c : kCases) {
        std::vector<CPulse> pulses;
        for (const LONG n : c.in)
            pulses.emplace_back(n, 100);
        EXPECT_EQ(c.bFound, KeepSteadyRhythm(pulses)) << ::testing::PrintToString(c.in);
        EXPECT_EQ(c.out, Positions(pulses)) << ::testing::PrintToString(c.in);
    }
}

class AudExtractTiming : public CommandTest
{
protected:
    AudExtractTiming()
    {
        Options() = CExtractTimingOptions();
        Options().triggerLevel.Set(-24);
        Options().minLengthMs.Set(100);
        song.Track(0)->SetPort(-1);
        EXPECT_TRUE(song.pSeq->GetTempoMap()->ReplaceAll(song.pSeq, Tempo(10000, 0)));
    }
    ~AudExtractTiming() override
    {
        Options() = CExtractTimingOptions();
        GetSeqClipboard().Release();
    }

    static CExtractTimingOptions& Options() { return CCmdAudExtractTiming::GetOptions(); }
    int Rate() const { return static_cast<int>(song.Conv()->GetSampleRate()); }

    // Two seconds of track 0 holding 30 ms bursts of 440 Hz at the given seconds and peaks,
    // selected from 0 to thru ticks.
    void Bursts(const std::vector<std::pair<double, float>>& bursts, int nThruTicks)
    {
        std::vector<float> values(2 * Rate(), 0.0f);
        for (const auto& [dAt, fPeak] : bursts) {
            const int nStart = static_cast<int>(dAt * Rate());
            for (int k = 0; k < Rate() * 3 / 100; ++k)
                values[nStart + k] = fPeak * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 440.0 * k / Rate()));
        }
        song.SampleClip(0, 0, values);
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(0, nThruTicks);
    }

    // The clipboard's notes as key, velocity, start and duration in ticks.
    static std::vector<std::vector<int>> ClipboardNotes()
    {
        std::vector<std::vector<int>> notes;
        CSeq* pClip = GetSeqClipboard().m_pSeq;
        CTrack* pTrack = pClip ? pClip->GetTrack(0) : nullptr;
        if (!pTrack || pTrack->GetStreamArray().GetCount() == 0)
            return notes;
        CStream* pStream = pTrack->GetStreamArray().GetAt(0);
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            const CEvent* pNote = pStream->GetChild(i);
            notes.push_back({pNote->GetKey(), pNote->GetVelocity(), RoundUTicksToTicks(pNote->GetTimeUTicks()),
                             pNote->GetDuration()});
        }
        return notes;
    }

    CAnsweredOptions m_answer{CCmdAudExtractTiming::kCommandId};
};

// Beats half a second apart in 4/4 with quarter notes expected: one tempo entry of 120.00 at
// the selection's start, none for the later beats at the same spacing; undo gives the old map.
TEST_F(AudExtractTiming, EvenBeatsGiveOneTempoEntry)
{
    Bursts({{0.0, 0.8f}, {0.5, 0.8f}, {1.0, 0.8f}, {1.5, 0.8f}}, 3200);
    Options().insertTempos.Set(TRUE);
    Options().beatsToNotes.Set(FALSE);
    Options().expectedDuration.Set(3);
    CMessageBoxScript boxes;
    ASSERT_TRUE(Run(new CCmdAudExtractTiming));
    EXPECT_EQ("12000@0 ", DescribeTempo(song.pSeq));
    EXPECT_TRUE(boxes.GetCalls().empty());
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ("10000@0 ", DescribeTempo(song.pSeq));
}

// Beats a tenth of a second apart as quarter notes would be 600 beats a minute: refused with its
// message, the map unchanged.
TEST_F(AudExtractTiming, ATempoOutOfRangeIsRefused)
{
    Bursts({{0.0, 0.8f}, {0.1, 0.8f}, {0.2, 0.8f}}, 3200);
    Options().insertTempos.Set(TRUE);
    Options().beatsToNotes.Set(FALSE);
    Options().expectedDuration.Set(3);
    CMessageBoxScript boxes;
    EXPECT_FALSE(Run(new CCmdAudExtractTiming));
    EXPECT_EQ("10000@0 ", DescribeTempo(song.pSeq));
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("Required tempo exceeds available range.", boxes.GetCalls()[0].strText);
}

// Each beat becomes a note as long as the gap to the next, the last one ending at thru, its
// velocity following its level; the report says where they went.
TEST_F(AudExtractTiming, BeatsBecomeNotesOnTheClipboard)
{
    // At 100 beats a minute a second is 1600 ticks.
    Bursts({{0.0, 0.8f}, {0.5, 0.4f}, {1.0, 0.8f}}, 2400);
    CMessageBoxScript boxes;
    ASSERT_TRUE(Run(new CCmdAudExtractTiming));
    const std::vector<std::vector<int>> notes = ClipboardNotes();
    ASSERT_EQ(3u, notes.size());
    const int kExpected[][2] = {{0, 800}, {800, 800}, {1600, 800}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(42, notes[i][0]);
        EXPECT_NEAR(kExpected[i][0], notes[i][2], 3);
        EXPECT_NEAR(kExpected[i][1], notes[i][3], 3);
    }
    EXPECT_EQ(127, notes[0][1]);
    EXPECT_NEAR(63, notes[1][1], 1);
    EXPECT_NEAR(2400, notes[2][2] + notes[2][3], 1) << "the last note ends at thru";
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ(std::string("The events were placed on the Clipboard. Next, you can choose Edit | Groove Quantize or "
                          "Edit | Paste to make use of them."),
              boxes.GetCalls()[0].strText);
}

// One beat is not a rhythm: nothing changes, what the clipboard held stays, and the report says
// no pulses were found.
TEST_F(AudExtractTiming, OneBeatLeavesTheClipboardAlone)
{
    Bursts({{0.0, 0.8f}}, 3200);
    ASSERT_TRUE(GetSeqClipboard().BeginCopy(song.pSeq));
    const CSeq* pHeld = GetSeqClipboard().m_pSeq;
    CMessageBoxScript boxes;
    Run(new CCmdAudExtractTiming);
    EXPECT_EQ(pHeld, GetSeqClipboard().m_pSeq);
    ASSERT_EQ(1u, boxes.GetCalls().size());
    EXPECT_EQ("No pulses were found in the selected audio.  The Clipboard has not been changed.",
              boxes.GetCalls()[0].strText);
}

} // namespace
