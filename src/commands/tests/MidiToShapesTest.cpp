// Convert MIDI to Shapes: the values nodes take, one node per tick, the envelope made or merged
// into, its playback connection, and the undo step.
#include "commands/MidiToShapes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CommandSong.h"
#include "automation/AutomationHooks.h"
#include "automation/EnvelopeInfo.h"
#include "automation/MidiConnection.h"
#include "automation/TrackAutomationSet.h"
#include "editing/InsertTrackMidiConnection.h"
#include "fileio/MidiFileWriter.h"
#include "foundation/ParamFormat.h"
#include "model/TimeServer.h"

namespace {

// Installed before the fixture's song is made, so that its tracks carry automation sets.
struct CShapesEnvironment
{
    CShapesEnvironment()
    {
        InstallAutomationFactories();
        InstallUndoAutomation();
    }
    ~CShapesEnvironment()
    {
        RemoveUndoAutomation();
        RemoveAutomationFactories();
    }
};

CEvent ControllerEvent(int nTick, int nNumber, int nValue)
{
    CEvent event;
    event.SetKind(CEvent::Control, nTick);
    event.InitChannelEvent(CEvent::Control, nNumber, nValue);
    event.SetTime(CXTime(nullptr, nTick));
    return event;
}

// The controller 7 events a render gives, as tick and value.
struct CControllerSink final : ISmfEventSink
{
    BOOL AddEvent(const CEvent& event) override
    {
        if (event.GetKind() == CEvent::Control && event.GetControlNum() == 7)
            values.emplace_back(event.GetTickTime(), event.GetControlValue());
        return TRUE;
    }
    std::vector<std::pair<int, int>> values;
};

int g_nType = CCmdMidiToShapes::kController;
int g_nNumber = 7;

BOOL ChooseController(CCommand* pCommand, CSelection*)
{
    static_cast<CCmdMidiToShapes*>(pCommand)->SetOptions(g_nType, g_nNumber, -1);
    return TRUE;
}

class MidiToShapesTest : private CShapesEnvironment, public CommandTest
{
protected:
    BOOL Convert(int nFrom, int nThru)
    {
        doc.GetSelection()->Clear();
        doc.SelectTracks({0, 1});
        doc.GetSelection()->SetTimeRangeTicks(nFrom, nThru);
        CAnsweredOptions answer(CCmdMidiToShapes::kCommandId, ChooseController);
        return Run(new CCmdMidiToShapes);
    }
    double ValueAt(CStream* pEnvelope, int nTick)
    {
        LONGLONG rtTime = song.Ticks(nTick).GetRefTime();
        double dValue = -1.0;
        pEnvelope->GetEnvelopeValueAt(&rtTime, &dValue);
        return dValue;
    }
};

}  // namespace

TEST(MidiToShapesValues, CentresGiveExactlyAHalf)
{
    const struct
    {
        int nValue;
        bool b14Bit;
        double dExpected;
    } kCases[] = {{0, false, 0.0},      {64, false, 0.5},       {127, false, 0.9999999962747097},
                  {8192, true, 0.5},    {16383, true, 1.0},     {0, true, 0.0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.nValue);
        EXPECT_DOUBLE_EQ(c.dExpected, NormalizeMidiValue(c.nValue, c.b14Bit));
    }
}

// Controller 7 leaves the clip for an envelope of the track's controller 7 that a connection of
// the track's automation set plays; the second event on a tick is dropped, other controllers
// and audio tracks stay. Undo brings the events back and takes the envelope away.
TEST_F(MidiToShapesTest, ControllerEventsBecomeAnEnvelope)
{
    CStream* pClip = song.Stream(0, 0, {ControllerEvent(0, 7, 0), ControllerEvent(480, 7, 64),
                                        ControllerEvent(480, 7, 100), ControllerEvent(960, 7, 127),
                                        ControllerEvent(960, 10, 5)}, 2000);
    song.Track(1)->SetPort(-1);
    song.SampleClip(1, 0, std::vector<float>(100, 0.25f));
    ASSERT_TRUE(Convert(0, 1500));
    ASSERT_EQ(1, pClip->GetEventCount());
    EXPECT_EQ(10, pClip->GetChild(0)->GetControlNum());
    EXPECT_EQ(1, song.Track(1)->GetStreamArray().GetCount());
    CStream* pEnvelope = FindEnvelopeStream(song.Track(0), PARAMKIND_MidiController, 7);
    ASSERT_NE(nullptr, pEnvelope);
    EXPECT_NEAR(0.0, ValueAt(pEnvelope, 0), 1e-6);
    EXPECT_NEAR(0.5, ValueAt(pEnvelope, 480), 1e-6);
    // The fitted run ends at the last event's tick on its value.
    const CShapeEvent* pLast = pEnvelope->GetChild(pEnvelope->GetEventCount() - 1)->GetShapeEvent();
    ASSERT_NE(nullptr, pLast);
    EXPECT_NEAR(0.9999999962747097, pLast->m_dEndValue, 1e-9);
    EXPECT_EQ(960, pEnvelope->GetClipEnd().GetRoundedTicks());
    auto* pSet = dynamic_cast<CTrackAutomationSet*>(song.Track(0)->GetAutomationSet());
    ASSERT_NE(nullptr, pSet);
    CTrackMidiOutConnection* pOutput = nullptr;
    EXPECT_EQ(S_OK, pSet->FindConnection(PARAMKIND_MidiController, 7, &pOutput, nullptr));
    // The track's automation plays the envelope as controller 7 again.
    CControllerSink sink;
    ASSERT_EQ(S_OK, pSet->RenderOutputsToFile(&sink, 0, 1500, song.pSeq->GetTimeServer()));
    ASSERT_FALSE(sink.values.empty());
    EXPECT_EQ(0, sink.values.front().second);
    EXPECT_EQ(127, sink.values.back().second);
    bool bCentre = false;
    for (const auto& [nTick, nValue] : sink.values)
        bCentre = bCentre || (nTick == 480 && nValue == 64);
    EXPECT_TRUE(bCentre);

    ASSERT_TRUE(doc.m_undoList.Undo());
    EXPECT_EQ(5, pClip->GetEventCount());
    EXPECT_EQ(nullptr, FindEnvelopeStream(song.Track(0), PARAMKIND_MidiController, 7));
}

// A clip the conversion empties goes; a clip that was empty before stays.
TEST_F(MidiToShapesTest, OnlyTheClipsTheConversionEmptiesGo)
{
    song.Stream(0, 0, {ControllerEvent(0, 7, 10), ControllerEvent(240, 7, 20)}, 500);
    song.Stream(0, 1000, {}, 500);
    const auto emptyClips = [&] {
        int nEmpty = 0;
        CWArray<CStream*>& streams = song.Track(0)->GetStreamArray();
        for (int i = 0; i < streams.GetCount(); ++i)
            nEmpty += streams.GetAt(i)->GetEventCount() == 0;
        return nEmpty;
    };
    ASSERT_EQ(1, emptyClips());
    ASSERT_TRUE(Convert(0, 1500));
    EXPECT_EQ(1, emptyClips());
    EXPECT_NE(nullptr, FindEnvelopeStream(song.Track(0), PARAMKIND_MidiController, 7));
}

// A second conversion over another range merges its nodes into the envelope the first made.
TEST_F(MidiToShapesTest, ASecondConversionMergesIntoTheEnvelope)
{
    song.Stream(0, 0, {ControllerEvent(0, 7, 32), ControllerEvent(3000, 7, 96)}, 4000);
    ASSERT_TRUE(Convert(0, 1000));
    CStream* pEnvelope = FindEnvelopeStream(song.Track(0), PARAMKIND_MidiController, 7);
    ASSERT_NE(nullptr, pEnvelope);
    ASSERT_TRUE(Convert(2000, 3500));
    int nEnvelopes = 0;
    CWArray<CStream*>& streams = song.Track(0)->GetStreamArray();
    for (int i = 0; i < streams.GetCount(); ++i)
        nEnvelopes += streams.GetAt(i)->GetKind() == CStream::kClassShape ? 1 : 0;
    EXPECT_EQ(1, nEnvelopes);
    CStream* pMerged = FindEnvelopeStream(song.Track(0), PARAMKIND_MidiController, 7);
    ASSERT_NE(nullptr, pMerged);
    EXPECT_NEAR(0.25, ValueAt(pMerged, 0), 1e-6);
    EXPECT_NEAR(96.0 * (1.0f / 127.0f), ValueAt(pMerged, 3000), 1e-6);
}
