// The envelope tool dragging one node of a volume envelope of 10^5 nodes across the clips pane
// (about 1,000 x 700 pixels): the moves of a drag, and whole gestures that end in the commit of
// one undoable step.
// Goals: at least 60 drag moves and 10 commits a second.
#include <benchmark/benchmark.h>

#include <QTest>

#include "EnvelopeBenchKit.h"
#include "automation/EnvelopeInfo.h"
#include "editing/UndoEventActions.h"
#include "foundation/ParamFormat.h"
#include "model/Track.h"
#include "platform/ui/SystemMetrics.h"
#include "trackview/resources.h"
#include "trackview/tests/VolumeEnvelopeConnection.h"
#include "trackview/ui/tests/ClipsProject.h"

namespace {

using namespace clips_test;

constexpr int kNodes = 100000;
// Shared by the code that places the jumps and by NodeAt, which must agree for a press to land on
// a node. The last jump is at tick 100000 * 960 = 96,000,000, which fits an int.
constexpr int kNodeTicks = 960;

// Jumps every 960 ticks on track 0 of a pane with a first row 200 pixels high.
struct CBenchEnvelope
{
    CBenchEnvelope() : project(0, {200, 40, 40}, CSize(1110, 750))
    {
        // The envelope is filled and shown and the zoom set before the pane is painted once, so
        // this first paint falls outside the timed loops.
        CSeq* pSeq = project.m_doc.m_pSeq;
        CStream* pStream = CStream::Create(CTrack::Create(pSeq, 0, 0), kNodes, TRUE);
        AddAlternatingJumps(pStream, kNodes, kNodeTicks);
        pStream->SetEnvelopeShown(TRUE);
        project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * 8);
        project.m_pPane->Invalidate(FALSE);
        project.m_pPane->UpdateWindow();
    }
    QWidget* Widget() const { return project.m_pPane->GetSafeWidget(); }
    // Gives the client position of a jump as it was created, computed from its index and not read
    // from the stream, so it doesn't follow a node that has been dragged. Jump 2 is at tick 3 *
    // 960 = 2880 with value 0.3; the + 1 matches AddAlternatingJumps.
    QPoint NodeAt(int nIndex) const
    {
        const int x = project.m_pPane->PixelOf(CXTime::TicksToUTicks((nIndex + 1) * kNodeTicks));
        return QPoint(x, project.m_pPane->ValueToY(0, AlternatingJumpValue(nIndex)));
    }
    CClipsProject project;
};

// Builds the surroundings of a pane, runs body on a fresh envelope and takes everything down in
// reverse. The envelope is built anew on each call, outside the loop that body times.
template <typename Body>
void WithPane(Body body)
{
    // The static belongs to one instantiation of the template, and each benchmark passes its own
    // lambda type. These steps therefore run once per benchmark, not on each call.
    static bool s_bDone = [] {
        SetSystemColorSource(&GetSysColor);
        InitClipsWindowLayer();
        RegisterTrackViewResources();
        RegisterUndoActionResources();
        return true;
    }();
    (void)s_bDone;
    // Installed before the envelope's stream is created and removed only after the pane and
    // windows are gone.
    CVolumeEnvelopeConnection::Install(true);
    CWinApp app;
    CCommandSink mainWnd;
    mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    app.m_pMainWnd = &mainWnd;
    {
        // The inner block destroys the project while the application and its main window still
        // exist.
        CBenchEnvelope bench;
        body(bench);
    }
    app.m_pMainWnd = nullptr;
    mainWnd.DestroyWindow();
    PumpUiEvents();
    CVolumeEnvelopeConnection::Install(false);
}

void BM_EnvelopeDragMoves(benchmark::State& state)
{
    WithPane([&](CBenchEnvelope& bench) {
        const QPoint from = bench.NodeAt(2);
        // The button goes down once and stays down, so each pass of the loop times a single move
        // within one long drag.
        QTest::mousePress(bench.Widget(), Qt::LeftButton, Qt::NoModifier, from);
        int i = 0;
        for (auto _ : state) {
            ++i;
            // Each move differs from the one before, as x alternates between 20 and 40 pixels to
            // the right while y cycles through 0, 10 and 20 pixels up. The first three offsets are
            // (20, -10), (40, -20) and (20, 0).
            QTest::mouseMove(bench.Widget(), QPoint(from.x() + (i % 2 ? 20 : 40), from.y() - (i % 3) * 10));
        }
        // The release that ends the gesture comes after the loop, so its cost isn't part of the
        // move rate.
        QTest::mouseRelease(bench.Widget(), Qt::LeftButton, Qt::NoModifier, from);
        state.counters["moves/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_EnvelopeDragMoves)->Unit(benchmark::kMillisecond);

void BM_EnvelopeDragCommits(benchmark::State& state)
{
    WithPane([&](CBenchEnvelope& bench) {
        const QPoint from = bench.NodeAt(2);
        const QPoint to(from.x(), from.y() - 20);
        int i = 0;
        for (auto _ : state) {
            // Odd passes drag the node 20 pixels up and even passes bring it back, so each press
            // lands where the previous release left the node. Only y changes, which keeps the node
            // at its time.
            const bool bUp = ++i % 2 != 0;
            QTest::mousePress(bench.Widget(), Qt::LeftButton, Qt::NoModifier, bUp ? from : to);
            QTest::mouseMove(bench.Widget(), bUp ? to : from);
            QTest::mouseRelease(bench.Widget(), Qt::LeftButton, Qt::NoModifier, bUp ? to : from);
        }
        state.counters["commits/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    });
}
BENCHMARK(BM_EnvelopeDragCommits)->Unit(benchmark::kMillisecond);

}   // namespace
