// A panel window holding 256 widgets (8 clusters of 31 controls, every kind), with the skins
// drawn: a full paint, and value changes redrawn as the mouse or the song makes them.
// Goals: a full paint at least 30 times a second; at least 10^4 value changes redrawn per
// second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Panel.h"
#include "panels/Widget.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/ScreenPanelMetrics.h"
#include "platform/ui/UiTesting.h"

namespace {

constexpr int kClusters = 8;
constexpr int kPerCluster = 31;   // 8 clusters + 248 controls = 256 widgets
// Cell pitch in pixels. A control fills its cell less 4 each way (44 by 60), which leaves a gap to
// its neighbours.
constexpr int kCellWidth = 48;
constexpr int kCellHeight = 64;

// The constructor finishes the whole panel and its window, so a benchmark that fetches them before
// its loop times only painting or value changes.
class CBenchPanel
{
public:
    CBenchPanel()
    {
        InitUiForTesting();
        RegisterPanelsResources();
        InstallScreenPanelMetrics();
        InstallPanelSkins();
        m_pPanel = std::make_unique<CPanel>(m_song.Get(), &m_host);
        // Dealt out in turn by i % 7, so of a cluster's 31 controls the first three kinds get five
        // each and the other four get four.
        const int kinds[] = {kControlSlider, kControlKnob, kControlButton, kControlLed,
                             kControlMeter, kControlText, kControlImage};
        for (int c = 0; c < kClusters; ++c) {
            CWidget* pCluster = CreateWidget(kControlCluster, m_pPanel.get(), m_pPanel->GetRoot());
            // Clusters stand four to a row in two rows. The last one (c = 7) starts at x 1192, y
            // 284 and ends at 1584, 560, inside the 1660 by 660 window; larger cells or more
            // clusters need a larger window to stay wholly visible.
            const int x0 = 4 + (c % 4) * (8 * kCellWidth + 12);
            const int y0 = 4 + (c / 4) * (4 * kCellHeight + 24);
            pCluster->SetRect(x0, y0, 8 * kCellWidth + 8, 4 * kCellHeight + 20);
            for (int i = 0; i < kPerCluster; ++i) {
                // The cast holds because pCluster was created as kControlCluster.
                CWidget* pWidget = CreateWidget(kinds[i % 7], m_pPanel.get(),
                                                static_cast<CWCluster*>(pCluster));
                pWidget->SetTrackText("1");
                // Eight cells to a row, offset from the cluster's own origin; 31 controls leave
                // the last cell of the fourth row empty.
                pWidget->SetRect(x0 + 4 + (i % 8) * kCellWidth, y0 + 16 + (i / 8) * kCellHeight,
                                 kCellWidth - 4, kCellHeight - 4);
                m_controls.push_back(pWidget);
            }
        }
        m_pPanel->GetRoot()->NormalizeParent(FALSE);
        m_holder.Create(nullptr, "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1700, 700), nullptr, 0);
        m_pWindow = std::make_unique<CPanelWnd>(m_pPanel.get());
        const RECT rect = {0, 0, 1660, 660};
        m_pWindow->Create(&m_holder, 1, &rect);
        m_pPanel->SetWindow(m_pWindow.get());
        m_pPanel->GetRoot()->Invalidate();
        PumpUiEvents();
    }
    ~CBenchPanel()
    {
        // The panel lets go of its window before the window is destroyed, and the child window
        // goes before the holder that is its parent.
        m_pPanel->SetWindow(nullptr);
        m_pWindow.reset();
        m_holder.DestroyWindow();
    }

    CPanelWnd& Window() { return *m_pWindow; }
    const std::vector<CWidget*>& Controls() const { return m_controls; }

private:
    // Declared ahead of m_pPanel, which is given pointers to the song and the host: members are
    // destroyed in reverse order, so both outlive the panel.
    CPanelSong m_song{{0}};
    CRecordingHost m_host;
    std::unique_ptr<CPanel> m_pPanel;
    CWnd m_holder;
    std::unique_ptr<CPanelWnd> m_pWindow;
    // The 248 controls without their clusters; nothing here deletes them through these pointers.
    std::vector<CWidget*> m_controls;
};

// Built on the first call and shared by both benchmarks, so values set by one run are still there
// in the next.
CBenchPanel& Panel()
{
    static CBenchPanel s_panel;
    return s_panel;
}

void BM_PanelFullPaint(benchmark::State& state)
{
    CPanelWnd& window = Panel().Window();
    for (auto _ : state) {
        window.Invalidate(TRUE);
        // Paints at once; otherwise repeated invalidations could merge into a single paint.
        window.UpdateWindow();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PanelFullPaint)->Unit(benchmark::kMillisecond);

// 10^4 value changes spread over the controls, each redrawn on the window at once.
void BM_PanelValueChanges(benchmark::State& state)
{
    const std::vector<CWidget*>& controls = Panel().Controls();
    // Kept across iterations, so the sequence goes on instead of restarting.
    int nValue = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            CWidget* pWidget = controls[static_cast<size_t>(i) % controls.size()];
            // A control's turn comes round every 248 steps, which moves its value by 248 * 37 %
            // 128 = 88, so it is handed a different value from the last one, also where the 10,000
            // steps start over.
            pWidget->SetValue((nValue += 37) % 128, TRUE, nullptr, FALSE);
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PanelValueChanges)->Unit(benchmark::kMillisecond);

}   // namespace
