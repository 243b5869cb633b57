// The piano roll's note pane painted off screen, one screen at zooms 10, 100 and 400 pixels a
// quarter note, on songs of 16 tracks with a note every 240 ticks on each track: 10^4 events
// and 10^6 events, the screen at the same place in both. A paint follows the notes in view (and
// the scan-back before them), not the song's length.
// Goal: a screen of the 10^6-event song costs at most twice the same screen of the 10^4-event
// song.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/UndoEventActions.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/TimeRulerView.h"

namespace {

constexpr int kTracks = 16;
constexpr int kNoteEvery = 240;
// Where the screen starts: inside the shorter song too.
constexpr int kScreenTicks = 60000;

const CViewKindRow kPianoRollKind[] = {{ID_VIEW_PIANO_ROLL, &GetPianoRollViewFactory()}};

// The program with a piano roll open on a song of nEvents notes over 16 tracks.
class CPianoRollSong
{
public:
    explicit CPianoRollSong(int nEvents)
    {
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        CSeq* pSeq = pDoc->GetSeq();
        for (int nTrack = 0; nTrack < kTracks; ++nTrack)
        {
            CStream* pStream = FindOrCreateClipAt(pSeq, nTrack, 0, FALSE, FALSE, nullptr);
            for (int i = 0; i < nEvents / kTracks; ++i)
            {
                CEvent event;
                event.SetKind(CEvent::Note, i * kNoteEvery + nTrack);
                event.SetKey(48 + (i + nTrack) % 24);
                event.SetVelocity(100);
                event.SetDuration(kNoteEvery);
                pStream->AppendEvent(event);
            }
        }
        pDoc->OnCmdMsg(ID_VIEW_PIANO_ROLL, CN_COMMAND, nullptr, nullptr);
        PumpUiEvents();
        m_pFrame = dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView());
        for (int nTrack = 1; nTrack < kTracks; ++nTrack)
            m_pFrame->GetTracks().Append(nTrack);
        m_pFrame->GetOwner()->MoveWindow(CRect(0, 0, 1100, 700));
        m_pFrame->SetVerticalZoom(6);
        m_pFrame->CenterOnPitch(60);
        PumpUiEvents();
    }
    ~CPianoRollSong()
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->SetModifiedFlag(FALSE);
    }
    CPianoRollViewFrame* m_pFrame = nullptr;

private:
    std::unique_ptr<CStartedApp> m_pStarted;
};

void PaintNotePane(benchmark::State& state)
{
    static bool s_bInit = [] {
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterMidiViewsUiResources();
        SetViewKindTable(kPianoRollKind);
        return true;
    }();
    (void)s_bInit;
    CPianoRollSong song(static_cast<int>(state.range(0)));
    CTimeRulerView* pRuler = song.m_pFrame->GetTimeRuler();
    pRuler->SetZoom(static_cast<int>(state.range(1)));
    pRuler->ScrollTo(kScreenTicks);
    PumpUiEvents();
    CPianoRollView* pNotes = song.m_pFrame->GetNoteView();
    for (auto _ : state)
    {
        pNotes->Invalidate(FALSE);
        pNotes->UpdateWindow();
    }
    state.counters["paints/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(PaintNotePane)
    ->ArgNames({"events", "zoom"})
    ->ArgsProduct({{10000, 1000000}, {10, 100, 400}})
    ->Unit(benchmark::kMicrosecond);
