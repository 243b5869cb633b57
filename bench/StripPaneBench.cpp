// A strip pane of 2000 strips: rebuilding the visible list, one layout pass, and one meter
// refresh tick over 128 and 256 on-screen strips whose meters read the audio engine's level
// sources (the refresh the schedule thread asks for, served on the user-interface thread; the
// meters' repaints are left out).
// Goals: a tick over 256 strips costs at most twice a tick over 128, and stays far inside the
// 40 ms refresh period.
#include <benchmark/benchmark.h>

#include "StripBenchUi.h"

#include <memory>

#include "foundation/ScheduleThread.h"
#include "platform/audioengine/AudMeter.h"
#include "trackview/ui/TVBaseView.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TVStripHeaderControls.h"
#include "uikit/ui/tests/RulerTestHost.h"

namespace {

constexpr int kBenchStrips = 2000;
constexpr int kBenchStripHeight = 18;

// A strip with a name and a meter over track nNumber's post-mixer tap.
class CBenchStrip : public CTVStripBase
{
public:
    CBenchStrip(CTVBaseView* pPane, int nNumber) : CTVStripBase(pPane), m_nNumber(nNumber)
    {
        m_pName = new CTVNameControl(this);
        AddControl(m_pName);
    }
    void OnObjectChanged() override {}
    CTVNameControl* GetNameControl() const override { return m_pName; }
    int GetObjectNumber() const override { return m_nNumber; }
    void GetObjectType(GUID* pType) const override { *pType = GUID_NULL; }
    BOOL ConnectMeter() override
    {
        IVUMeter* pMeter = nullptr;
        CSeq* pSeq = GetSeq();
        if (!pSeq || FAILED(CAudMeters::Create(pSeq->GetAudDocument(), kTapTrackPostMixer, m_nNumber, &pMeter)))
            return 0;
        SetMeterSource(pMeter);
        pMeter->Release();
        return 1;
    }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CTVStripBase::OnCreate(lpCreateStruct) == -1)
            return -1;
        CreateMeter(100);
        return 0;
    }

private:
    int m_nNumber;
    CTVNameControl* m_pName;   // owned by the site
};

class CBenchPane : public CTVBaseView
{
public:
    void CreateStrips(CMemFile*) override
    {
        for (int i = 0; i < kBenchStrips; ++i) {
            auto* pStrip = new CBenchStrip(this, i);
            pStrip->CreateStrip();
            pStrip->SetSize(300, kBenchStripHeight);
            pStrip->SetMeterShown(true, false);
            AddStrip(i, pStrip);
        }
    }
    void RecalcStripLayout(bool, int, bool) override
    {
        int y = 0;
        for (int i = 0; i < GetStripCount(false); ++i) {
            CTVStripBase* pStrip = GetStrip(i, false);
            SIZE size;
            pStrip->GetSize(&size);
            if (i < GetFirstShown()) {
                pStrip->ShowWindow(SW_HIDE);
                continue;
            }
            pStrip->MoveWindow(0, y, 300, size.cy, FALSE);
            pStrip->ShowWindow(SW_SHOW);
            y += size.cy;
        }
    }
    void ApplySizeToSelected(int, int, CTVStripBase*) override {}
    void ScrollToRow(int nVisibleIndex) override { SetFirstShown(nVisibleIndex); }
    void LoadPaneState(CFile*, int) override {}
    void SavePaneState(CFile*) override {}
    void UpdateMeterRefresh(bool) override {}
};

// A pane of 2000 strips whose first nOnScreen strips lie on screen.
class CBenchStripPane
{
public:
    explicit CBenchStripPane(int nOnScreen)
    {
        InitStripBenchUi();
        m_host.Create(nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, nOnScreen * kBenchStripHeight), nullptr, 0);
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        m_pPane = new CBenchPane;
        m_pPane->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, nOnScreen * kBenchStripHeight), &m_host, 1,
                        &context);
        m_pPane->RebuildStrips();
        PumpUiEvents();
    }
    ~CBenchStripPane()
    {
        m_host.DestroyWindow();
        PumpUiEvents();
    }
    CBenchPane* Pane() const { return m_pPane; }

private:
    CWinApp m_app;
    ruler_test::CRulerTestDoc m_doc;
    CWnd m_host;
    CBenchPane* m_pPane;   // deleted with its window
};

void RebuildVisibleStrips(benchmark::State& state)
{
    CBenchStripPane pane(16);
    for (auto _ : state)
        pane.Pane()->RebuildVisibleStrips();
    state.counters["strips"] = kBenchStrips;
}

void LayOutStrips(benchmark::State& state)
{
    CBenchStripPane pane(16);
    for (auto _ : state)
        pane.Pane()->RecalcStripLayout(false, 0, false);
}

void RefreshTick(benchmark::State& state)
{
    CBenchStripPane pane(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pane.Pane()->RefreshMeters();
        state.PauseTiming();
        PumpUiEvents();   // the meters repaint
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(RebuildVisibleStrips)->Unit(benchmark::kMicrosecond);
BENCHMARK(LayOutStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshTick)->ArgName("on_screen")->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
