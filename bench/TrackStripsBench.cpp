// The track strips pane over a song of 500 tracks, 40-pixel strips in a 600-pixel pane: one page
// scroll (the new top, the layout of the strips, the clips pane told) and the pane and its strips
// drawn offscreen afterwards.
// Goal: at least 60 page scrolls a second.
#include <benchmark/benchmark.h>

#include "StripBenchUi.h"

#include "model/Seq.h"
#include "model/Track.h"
#include "trackview/ui/TVTrackStrip.h"
#include "trackview/ui/TrackView.h"
#include "uikit/ui/tests/RulerTestHost.h"

namespace {

constexpr int kBenchTracks = 500;
constexpr int kBenchTrackHeight = 40;
constexpr int kBenchPaneHeight = 600;

class CBenchTrackView
{
public:
    CBenchTrackView()
    {
        InitStripBenchUi();
        for (int n = 0; n < kBenchTracks; ++n)
            CTrack::Create(m_doc.m_pSeq, n, n % 2 ? 0 : -1);
        m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, kBenchPaneHeight), nullptr, 0);
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CTrackView;
        m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, kBenchPaneHeight), &m_host, 1, &context);
        m_pPane->InitStrips();
        for (int i = 0; i < m_pPane->GetStripCount(true); ++i)
            m_pPane->GetStrip(i, true)->SetSize(300, kBenchTrackHeight);
        m_pPane->RecalcStripLayout(true, 0, false);
        PumpUiEvents();
    }
    ~CBenchTrackView()
    {
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    CTrackView* Pane() const { return m_pPane; }

private:
    CWinApp m_app;
    ruler_test::CRulerTestDoc m_doc;
    CWnd m_host;
    CTrackView* m_pPane;   // deleted with its window
};

void BM_TrackStripsPageScroll(benchmark::State& state)
{
    CBenchTrackView view;
    CTrackView* pPane = view.Pane();
    for (auto _ : state) {
        if (!pPane->OnScroll(MAKEWORD(0xFF, SB_PAGEDOWN), 0, TRUE))
            pPane->OnScroll(MAKEWORD(0xFF, SB_TOP), 0, TRUE);
        PumpUiEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["strips"] = pPane->GetStripCount(true);
}

}  // namespace

BENCHMARK(BM_TrackStripsPageScroll)->Unit(benchmark::kMillisecond);
