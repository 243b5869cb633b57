// The bus pane's data view in the program's track view, repainting a main bus's volume envelope
// of 10^3 or 10^5 nodes (a jump every quarter note) at three zoom levels that show about 10,
// 100 and 1,000 nodes, the left edge in the envelope's middle. The shape is built once, at the
// first paint.
// Goal: the cost follows the nodes shown: a repaint showing 100 nodes of 10^5 costs at most
// twice one showing 100 of 10^3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "EnvelopeBenchKit.h"
#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ParamConnectionTemplate.h"
#include "editing/UndoEventActions.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/Profile.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "trackview/ui/MainsDataView.h"
#include "trackview/ui/MainsView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/XTimeRulerView.h"
#include "trackview/ui/resources.h"
#include "uikit/ui/AppView.h"

namespace {

constexpr int kNodeTicks = 960;

// The program once for every run: its track view with the bus pane open.
struct CBusBenchProgram
{
    CBusBenchProgram()
    {
        static const CViewKindRow kTrackViewKind[] = {{kTrackViewCommandId, &GetTrackViewFactory()}};
        WritePrivateProfileString("Aud", "VirtualBusCount", "2", "AUD.INI");
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterTrackViewUiResources();
        SetViewKindTable(kTrackViewKind);
        started = std::make_unique<CStartedApp>(std::vector<std::string>{});
        pDoc = GetActiveProjectDoc();
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pTrackView = dynamic_cast<CTrackViewFrame*>(pView))
                pFrame = pTrackView;
        pFrame->MDIRestore();
        pFrame->MoveWindow(CRect(0, 0, 1000, 600));
        if (!pFrame->IsBusPaneShown())
            pFrame->ToggleBusPane();
        if (!pDoc->GetBusTrack())
            pDoc->CreateBusTrack();
        pPane = dynamic_cast<CMainsDataView*>(pFrame->GetPane(2, 1));
        auto* pStrips = dynamic_cast<CMainsView*>(pFrame->GetPane(2, 0));
        for (int i = 0; i < pStrips->GetStripCount(true); ++i)
            pStrips->GetStrip(i, true)->SetSize(300, 150);
        pStrips->RecalcStripLayout(false, 0, false);
        PumpUiEvents();
    }
    std::unique_ptr<CStartedApp> started;
    CZentrickDoc* pDoc = nullptr;
    CTrackViewFrame* pFrame = nullptr;
    CMainsDataView* pPane = nullptr;
};

CBusBenchProgram& Program()
{
    static CBusBenchProgram program;
    return program;
}

CStream* MakeEnvelope(CTrack* pBusTrack, int nNodes)
{
    CStream* pStream = CStream::Create(pBusTrack, nNodes, TRUE);
    AddAlternatingJumps(pStream, nNodes, kNodeTicks);
    pStream->AssignEnvelopeTarget(EnvelopeTargets::kMainBus, 0, GUID_NULL, EnvelopeParams::kVolume, -1,
                                  ParamConnectionIds::kAnyCategory, GUID_NULL);
    pStream->SetEnvelopeShown(TRUE);
    return pStream;
}

// Args: the envelope's nodes, the nodes shown across the pane.
void BM_BusEnvelopeRepaint(benchmark::State& state)
{
    CBusBenchProgram& program = Program();
    const int nNodes = static_cast<int>(state.range(0));
    const int nShown = static_cast<int>(state.range(1));
    CStream* pStream = MakeEnvelope(program.pDoc->GetBusTrack(), nNodes);
    CMainsDataView& pane = *program.pPane;
    CXTimeRulerView* pRuler = program.pFrame->GetRuler();
    const LONGLONG nFrom = CXTime::TicksToUTicks(std::max(nNodes / 2 - nShown / 2, 0) * kNodeTicks);
    pRuler->ZoomToRange(nFrom, nFrom + CXTime::TicksToUTicks(nShown * kNodeTicks));
    pane.SetTimeOrigin(nFrom);
    pane.Invalidate(FALSE);
    pane.UpdateWindow();
    for (auto _ : state) {
        pane.Invalidate(FALSE);
        pane.UpdateWindow();
    }
    state.counters["shown"] = static_cast<double>(
        (pane.TimeAtX(pane.PaneWidth()) - pane.GetTimeOrigin()) / CXTime::TicksToUTicks(kNodeTicks));
    pane.OnUpdate(nullptr, 16, reinterpret_cast<CObject*>(pStream));
    CStream::Delete(pStream);
}
BENCHMARK(BM_BusEnvelopeRepaint)
    ->ArgsProduct({{1000, 100000}, {10, 100, 1000}})
    ->Unit(benchmark::kMicrosecond);

}   // namespace

