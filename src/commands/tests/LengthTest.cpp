#include "commands/Length.h"

#include <climits>
#include <cstdio>
#include <string>
#include <tuple>

#include "CommandSong.h"
#include "audio/resources.h"
#include "model/ShapeEvent.h"
#include "platform/audioengine/AudEvent.h"
#include "platform/audioengine/AudProgress.h"

namespace {

// Durations round half away from zero and hold at the largest tick count.
TEST(LengthDurations, RoundAndSaturate)
{
    const struct { int nTicks; int nPercent; int nOut; } kCases[] = {
        {481, 50, 241}, {480, 200, 960}, {3, 150, 5}, {INT_MAX, INT_MAX, INT_MAX}, {10, 1, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.nOut, ScaleTickDuration(c.nTicks, c.nPercent)) << c.nTicks << " at " << c.nPercent << " %";
}

class CmdLength : public CommandTest
{
protected:
    CmdLength() { RegisterAudioResources(); }

    void Answer(int nPercent, BOOL bStartTimes, BOOL bDurations, BOOL bStretch)
    {
        s_options.percentage.Set(nPercent);
        s_options.startTimes.Set(bStartTimes);
        s_options.durations.Set(bDurations);
        s_options.stretchAudio.Set(bStretch);
    }
    static BOOL Confirm(CCommand* pCommand, CSelection*)
    {
        CLengthOptions& options = static_cast<CCmdLength*>(pCommand)->GetOptions();
        options.percentage.Assign(s_options.percentage);
        options.startTimes.Assign(s_options.startTimes);
        options.durations.Assign(s_options.durations);
        options.stretchAudio.Assign(s_options.stretchAudio);
        return TRUE;
    }

    // An envelope on track nTrack of linear nodes, each start, duration, start value, end value.
    CStream* Envelope(int nTrack, const std::vector<std::tuple<int, int, double, double>>& nodes)
    {
        CStream* pStream = CStream::Create(song.Track(nTrack), 0, TRUE);
        for (const auto& [nStart, nDuration, dFrom, dTo] : nodes) {
            CShapeEvent node(pStream->GetTimeBase());
            node.m_start = song.Ticks(nStart);
            node.m_duration = song.Ticks(nDuration);
            node.m_dStartValue = dFrom;
            node.m_dEndValue = dTo;
            node.m_nShape = kShapeLinear;
            CEvent event;
            event.InitShape(&node);
            EXPECT_TRUE(pStream->InsertEventAt(pStream->GetEventCount(), event));
        }
        return pStream;
    }
    // Each node as "start+duration:start value-end value", earliest first, values to 0.01.
    static std::vector<std::string> Nodes(CStream* pStream)
    {
        pStream->SortEvents();
        std::vector<std::string> nodes;
        for (int i = 0; i < pStream->GetEventCount(); ++i) {
            CEvent event;
            pStream->GetEventAbs(event, i);
            const CShapeEvent* pNode = event.GetShapeEvent();
            char text[80];
            std::snprintf(text, sizeof text, "%d+%d:%.2f-%.2f", event.GetTime(pStream->GetTimeBase()).GetRoundedTicks(),
                          pNode->m_duration.GetRoundedTicks(), pNode->m_dStartValue, pNode->m_dEndValue);
            nodes.emplace_back(text);
        }
        return nodes;
    }

    static inline CLengthOptions s_options;
    CAnsweredOptions m_answer{CCmdLength::kCommandId, Confirm};
};

// At 50 % times after from move half way to it and notes halve (481 becomes 241); times at or
// before from stay; undo gives everything back.
TEST_F(CmdLength, HalvesAboutFrom)
{
    CStream* pStream = song.Stream(0, 0, {TimedNote(500, 100), TimedNote(960, 481), TimedNote(1920, 10), Controller(2880)},
                                   8000);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(960, 3840);
    Answer(50, TRUE, TRUE, FALSE);
    ASSERT_TRUE(Run(new CCmdLength));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{500, 100}, {960, 241}, {1440, 5}, {1920, 0}}), Spans(pStream));
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{500, 100}, {960, 481}, {1920, 10}, {2880, 0}}), Spans(pStream));
}

// A MIDI clip grows by its part inside the selection scaled, and only when start times change.
TEST_F(CmdLength, ClipsGrowWithTheirStartTimes)
{
    const struct { BOOL bStartTimes; int nLength; std::vector<std::pair<int, int>> spans; } kCases[] = {
        {TRUE, 4800, {{0, 10}, {2040, 15}, {3240, 15}}},
        {FALSE, 3840, {{0, 10}, {2000, 15}, {2800, 15}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bStartTimes ? "start times" : "durations only");
        CStream* pStream = song.Stream(0, 0, {TimedNote(0, 10), TimedNote(2000, 10), TimedNote(2800, 10)}, 3840);
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(1920, 3840);
        Answer(150, c.bStartTimes, TRUE, FALSE);
        ASSERT_TRUE(Run(new CCmdLength));
        EXPECT_EQ(c.nLength, pStream->GetLength().GetRoundedTicks());
        EXPECT_EQ(c.spans, Spans(pStream));
        CStream::Delete(pStream);
    }
}

// At 50 % the envelope of a MIDI track follows its events: a node reaching across from keeps its
// part before from, a node reaching past thru leaves its part after thru unstretched where thru
// lands, and the part inside is scaled. With start times off the envelope stays.
TEST_F(CmdLength, SplitsEnvelopeNodesAtFromAndThru)
{
    const std::vector<std::string> kBefore = {"0+1200:0.00-1.00", "1200+3600:1.00-0.00"};
    const struct { BOOL bStartTimes; std::vector<std::string> nodes; } kCases[] = {
        {TRUE, {"0+960:0.00-0.80", "960+120:0.80-1.00", "1080+1320:1.00-0.27", "2400+960:0.27-0.00"}},
        {FALSE, kBefore},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bStartTimes ? "start times" : "durations only");
        CStream* pStream = Envelope(0, {{0, 1200, 0.0, 1.0}, {1200, 3600, 1.0, 0.0}});
        doc.GetSelection()->Clear();
        doc.SelectTracks({0});
        doc.GetSelection()->SetTimeRangeTicks(960, 3840);
        Answer(50, c.bStartTimes, TRUE, FALSE);
        ASSERT_TRUE(Run(new CCmdLength));
        EXPECT_EQ(c.nodes, Nodes(pStream));
        ASSERT_TRUE(doc.m_undoList.Undo());
        EXPECT_EQ(kBefore, Nodes(pStream));
        CStream::Delete(pStream);
    }
}

// With stretch audio the selected audio doubles in length in one batch, its clip with it.
TEST_F(CmdLength, StretchesAudio)
{
    CStream* pClip = song.AudioClip(0, 1);
    const LONGLONG nBefore = pClip->GetChild(0)->GetAudEvent()->GetDuration();
    const std::vector<SHORT> samples = ClipSamples(pClip);
    doc.SelectTracks({0});
    doc.GetSelection()->SetTimeRangeTicks(0, 1 << 20);
    Answer(200, TRUE, TRUE, TRUE);
    ASSERT_TRUE(Run(new CCmdLength));
    EXPECT_FALSE(CAudEvent::EndPolyStretch()) << "the batch is closed";
    EXPECT_NEAR(2.0 * static_cast<double>(nBefore),
                static_cast<double>(pClip->GetChild(0)->GetAudEvent()->GetDuration()), 1024.0);
    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(samples, ClipSamples(pClip));
}

} // namespace
