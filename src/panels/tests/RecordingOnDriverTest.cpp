// Widget recording while the engine plays the song on the virtual driver's stepped clock: the
// song's now time follows the driver, the take spans the press, and the end of playback turns
// the take into one "Recording" step of the undo list.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "PanelTestSupport.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "engine/EngineIni.h"
#include "engine/tests/PlayTestKit.h"
#include "engine/tests/SteppedClockEngine.h"
#include "foundation/XTime.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/WidgetCtl.h"
#include "panels/WidgetRecording.h"

namespace {

// At the song's default tempo of 120 beats a minute, 960 ticks a beat.
constexpr int kSecond = 1920;

TEST(RecordingOnDriver, APressDuringPlaybackBecomesOneRecordingStepThatUndoes)
{
    CPlaySong song;
    ASSERT_TRUE(WriteEngineIniInt("PumpDataMsec", 20));
    CSteppedClockEngine engine;
    ASSERT_TRUE(engine.bStarted);
    RegisterUndoActionResources();
    CSeq* pSeq = song.Seq();
    song.Track(0);
    song.Track(1);
    // Old volume moves: before, inside and after the span the take will cover.
    for (const auto& [nTick, nValue] : {std::pair{kSecond / 2, 10}, {2 * kSecond, 30}, {5 * kSecond, 40}})
        song.Channel(1, CEvent::Control, nTick, 0, 7, nValue);
    song.Note(0, 20 * kSecond, 0, 60, 100, 10);

    CFixedPanelMetrics metrics;
    CRecordingHost host;
    CUndoList undo;
    // The recording command runs on the song, as the panel view's host runs it on the document.
    host.m_recordTakes = [&](CWidgetTakes& takes) {
        auto* pCommand = new CCmdWidgetRecord(takes);
        CTrkEvtSelection selection(pSeq, nullptr);
        if (pCommand->Execute(&selection))
            undo.Add(pCommand);
        else
            delete pCommand;
    };
    CPanel panel(pSeq, &host);
    CWidget* pVolume = CreateWidget(kControlSlider, &panel, panel.GetRoot());
    pVolume->GetControl()->SetRange(0, 127, 0, FALSE);
    pVolume->SetTrackText("2");
    pVolume->Invalidate();
    pVolume->SetValueSource("Vol");
    pVolume->GetAction1().SetAction(kActionController, "", "7", "Vol", 0, 0);
    panel.SetModes(1, 1);

    ASSERT_EQ(1, CTransport::SetPlaySequence(pSeq, 0));
    ASSERT_EQ(1, CTransport::Play(nullptr, nullptr));
    host.m_bPlaying = 1;
    const auto playTo = [&](int nTick) {
        engine.PlayOnUntil([&] { return pSeq->GetNowTicks() >= nTick; }, 10000);
        return pSeq->GetNowTicks();
    };
    const int nPressed = playTo(kSecond);
    ASSERT_GE(nPressed, kSecond);
    ASSERT_EQ(1, panel.BeginTake());
    pVolume->SetValue(70, TRUE, nullptr, FALSE);
    const int nMoved = playTo(kSecond + kSecond / 2);
    pVolume->SetValue(80, TRUE, nullptr, FALSE);
    const int nReleased = playTo(3 * kSecond);
    ASSERT_LT(nReleased, 5 * kSecond);
    ASSERT_EQ(1, panel.EndTake());
    CTransport::Stop(0);
    host.m_bPlaying = 0;
    CPanel::FinishAllRecordings();

    ASSERT_EQ(1, undo.GetCount());
    EXPECT_STREQ("Recording", undo.GetAt(0)->GetName().c_str());
    std::vector<std::pair<int, int>> volumes;
    CStream* pStream = song.Stream(1);
    for (int i = 0; i < pStream->GetEventCount(); ++i) {
        LONGLONG nUTicks = 0;
        const CEvent* pEvent = pStream->GetEventAbsUTicks(i, &nUTicks);
        volumes.emplace_back(RoundUTicksToTicks(nUTicks), pEvent->GetControlValue());
    }
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kSecond / 2, 10}, {nPressed, 70}, {nMoved, 80}, {5 * kSecond, 40}}),
              volumes);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(3, song.Stream(1)->GetEventCount());
    // The undo list does not delete its actions when it goes: a document clears it first.
    undo.Clear();
}

}   // namespace
