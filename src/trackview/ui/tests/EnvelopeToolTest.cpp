// The envelope tool through the real clips pane: drags of a volume envelope's nodes with their
// limits and snapping, the lasso, cancel, the held press, double clicks, the menus and the
// value readout.
#include <gtest/gtest.h>

#include <QEvent>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "automation/EnvelopeInfo.h"
#include "automation/EnvelopeManager.h"
#include "automation/ui/EditNodeDlg.h"
#include "automation/ui/resources.h"
#include "editing/TrkEvtSelection.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoList.h"
#include "fileio/tests/WorkFileBytes.h"
#include "foundation/ParamFormat.h"
#include "model/ShapeEvent.h"
#include "model/Track.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/tests/MenuSteps.h"
#include "trackview/EnvelopeEditor.h"
#include "trackview/ShapeCache.h"
#include "trackview/resources.h"
#include "trackview/tests/VolumeEnvelopeConnection.h"
#include "trackview/ui/EnvelopeReadout.h"
#include "trackview/ui/EnvelopeTool.h"
#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

// One event: start and length in ticks, start and end value, shape.
using EnvNode = std::tuple<int, int, double, double, int>;
constexpr int kJ = kShapeJump;
constexpr int kL = kShapeLinear;

// A project whose first row is 120 pixels high, with a volume envelope on track 0: a jump at
// 3840 (0.2), a line 7680..15360 (0.4 to 0.6) joined to a line 15360..23040 (0.6 to 0.8), and a
// jump at 30720 (0.5), 40 pixels apart at least.
class CEnvelopeProject : public CClipsProject
{
public:
    // The base class gets the row heights, and this constructor adds the track, its envelope and
    // four events. No target is assigned here: the fixture's SetUp installs
    // CVolumeEnvelopeConnection before a test builds a project.
    CEnvelopeProject() : CClipsProject(0, {120, 30, 30})
    {
        CSeq* pSeq = m_doc.m_pSeq;
        CTrack* pTrack = CTrack::Create(pSeq, 0, 0);
        m_pStream = CStream::Create(pTrack, 0, TRUE);
        // Tests address these events by index, 0 to 3. The first line ends at 7680 + 7680 = 15360
        // with 0.6, just where the second begins, so the two share a node. The second ends at
        // 23040 with 0.8, and that level holds until the jump at 30720.
        const EnvNode nodes[] = {{3840, 0, 0.2, 0.2, kJ},
                                 {7680, 7680, 0.4, 0.6, kL},
                                 {15360, 7680, 0.6, 0.8, kL},
                                 {30720, 0, 0.5, 0.5, kJ}};
        for (const auto& [nStart, nLength, dFrom, dTo, nShape] : nodes) {
            CShapeEvent node(m_pStream->GetTimeBase());
            node.m_start = CXTime(pSeq->GetTimeServer(), nStart);
            node.m_duration = CXTime(pSeq->GetTimeServer(), nLength);
            node.m_dStartValue = dFrom;
            node.m_dEndValue = dTo;
            node.m_nShape = nShape;
            CEvent event;
            event.InitShape(&node);
            // Inserting at the current count appends, so the table has to stay in time order for
            // the indexes to match it.
            EXPECT_TRUE(m_pStream->InsertEventAt(m_pStream->GetEventCount(), event));
        }
        m_pStream->SetEnvelopeShown(TRUE);
        m_pStream->SetClipColor(RGB(200, 40, 40));
        // The stream was filled directly in the model, so the pane has to be repainted by hand
        // before a test sends it mouse input.
        m_pPane->Invalidate(FALSE);
        m_pPane->UpdateWindow();
        PumpUiEvents();
    }
    // The cast is unchecked and relies on the pane keeping a CEnvelopeTool under kToolEnvelope.
    CEnvelopeTool& Tool() { return *static_cast<CEnvelopeTool*>(m_pPane->GetTool(CClipsView::kToolEnvelope)); }
    QWidget* Widget() const { return m_pPane->GetSafeWidget(); }
    // PixelOf takes the finer time unit, hence the conversion. The result is a whole pixel, so a
    // time that went through the pointer comes back exact only to about a pixel's worth of ticks.
    int X(int nTicks) const { return m_pPane->PixelOf(CXTime::TicksToUTicks(nTicks)); }
    // Values are placed in row 0, the 120 pixel row that shows track 0.
    int Y(double dValue) const { return m_pPane->ValueToY(0, dValue); }
    QPoint At(int nTicks, double dValue) const { return QPoint(X(nTicks), Y(dValue)); }
    std::vector<EnvNode> Nodes() const
    {
        // Reads the model afresh on each call, so a list taken before an edit does not follow it.
        std::vector<EnvNode> nodes;
        for (int i = 0; i < m_pStream->GetEventCount(); ++i) {
            CEvent event;
            m_pStream->GetEventAbs(event, i);
            const CShapeEvent* pNode = event.GetShapeEvent();
            const int nStart = pNode->m_start.GetRoundedTicks();
            // The length is the rounded end less the rounded start, so start plus length gives
            // exactly the rounded end. The shape is the effective one, which is what a test has to
            // expect in the fifth field.
            nodes.emplace_back(nStart, pNode->GetEndTime().GetRoundedTicks() - nStart, pNode->m_dStartValue,
                               pNode->m_dEndValue, pNode->GetEffectiveShape());
        }
        return nodes;
    }
    // The start value of event nIndex.
    double ValueOf(int nIndex) const { return std::get<2>(Nodes().at(nIndex)); }
    int TimeOf(int nIndex) const { return std::get<0>(Nodes().at(nIndex)); }
    // A move with the left button down and the modifiers held, which QTest's own moves lack.
    void Move(QPoint to, Qt::KeyboardModifiers modifiers)
    {
        // A move reports no button of its own, so NoButton comes first and the held left button
        // goes in the set after it. The position is given both in the widget and on the screen.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Widget()->mapToGlobal(to)), Qt::NoButton,
                         Qt::LeftButton, modifiers);
        // sendEvent delivers at once, so the event may live on the stack and its effect is there
        // when Move returns.
        QApplication::sendEvent(Widget(), &move);
    }
    // Sends a whole gesture: press, a move to half way, a move to the end, release. From (100, 40)
    // to (160, 80) the first move goes to (130, 60). The same modifiers go with each of these, and
    // the queue is pumped only after the last event.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Widget(), Qt::LeftButton, modifiers, from);
        Move(QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2), modifiers);
        Move(to, modifiers);
        QTest::mouseRelease(Widget(), Qt::LeftButton, modifiers, to);
        // The window layer keeps the keys the last mouse message carried: let them go, so that
        // no later test finds Ctrl or Shift still down.
        QMouseEvent plain(QEvent::MouseMove, QPointF(to), QPointF(Widget()->mapToGlobal(to)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Widget(), &plain);
        PumpUiEvents();
    }
    int UndoCount() { return m_doc.GetUndoList().GetCount(); }
    // Gives the name of the newest step, or an empty string when nothing was recorded, so a
    // comparison with a step name fails cleanly instead of indexing an empty list.
    std::string LastStepName()
    {
        const int n = m_doc.GetUndoList().GetCount();
        return n > 0 ? m_doc.GetUndoList().GetAt(n - 1)->GetName().c_str() : "";
    }

    CStream* m_pStream = nullptr;
};

// Runs answer on the node dialog once it shows, looking again at every turn of the event loop.
void WhenNodeDialogShown(std::function<void(CWnd*)> answer, int nTries = 200)
{
    // The function returns before the timer fires, so answer and the count are captured by value.
    QTimer::singleShot(0, [answer, nTries] {
        CWnd* pFocus = CWnd::GetFocus();
        CWnd* pDlg = pFocus ? pFocus->GetParent() : nullptr;
        // The dialog is recognised by its time field, looked up in the parent of the focused
        // control. Until a control of that dialog has the focus, another turn is needed.
        if (pDlg && pDlg->GetDlgItem(IDC_NODE_TIME))
            answer(pDlg);
        else if (nTries > 0)
            WhenNodeDialogShown(answer, nTries - 1);
    });
}

// Adds to the clips fixture the resources for menus, step names and the node dialog, and the
// volume connection that the envelopes in these tests use.
class EnvelopeTool : public ClipsView
{
protected:
    void SetUp() override
    {
        ClipsView::SetUp();
        RegisterTrackViewResources();
        RegisterUndoActionResources();
        RegisterAutomationUiResources();
        CVolumeEnvelopeConnection::Install(true);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the connection goes while the base fixture is
        // still in place.
        CVolumeEnvelopeConnection::Install(false);
        ClipsView::TearDown();
    }
};

}   // namespace

// Checks the geometry the other tests build on. If this one fails, their presses land on something
// other than they name.
TEST_F(EnvelopeTool, TheNodesLieWhereTheTestReadsThem)
{
    CEnvelopeProject project;
    EXPECT_GE(project.X(7680) - project.X(3840), 20);
    EXPECT_LT(project.X(30720), 590);
    const CEnvelopeTool::CHit hit = project.Tool().HitTest(project.X(3840), project.Y(0.2));
    EXPECT_EQ(CEnvelopeTool::kHitNode, hit.nKind);
    // An item number is not an event index: the node of event 0 is item 1.
    EXPECT_EQ(1u, hit.nItem);
    EXPECT_EQ(CEnvelopeTool::kHitCurve, project.Tool().HitTest(project.X(11520), project.Y(0.5)).nKind);
    // 26880 lies between the end of the second line at 23040 and the jump at 30720, where 0.8 is
    // held. At the same time, 0.3 is far below the curve and hits nothing.
    EXPECT_EQ(CEnvelopeTool::kHitFlat, project.Tool().HitTest(project.X(26880), project.Y(0.8)).nKind);
    EXPECT_EQ(CEnvelopeTool::kHitNothing, project.Tool().HitTest(project.X(26880), project.Y(0.3)).nKind);
}

// A node stops on its neighbour, where the envelope keeps one node; a segment dragged to
// nothing goes.
TEST_F(EnvelopeTool, ANodeDraggedSidewaysStopsAtItsUnselectedNeighbours)
{
    struct Case
    {
        const char* name;
        int nFrom;
        double dValue;
        int nTo;
        int nIndex;     // the event to look at afterwards
        int nExpected;
    };
    // In the third case the shared node at 15360 goes left until it meets 7680. The first line
    // then has no length and disappears, so event 1 is now the second line, starting at 7680. The
    // last node has no neighbour on its right and goes the whole way.
    const Case cases[] = {
        {"right onto the next segment's start", 3840, 0.2, 12000, 0, 7680},
        {"left past time zero", 3840, 0.2, -2000, 0, 0},
        {"a joined node left past its segment's start", 15360, 0.6, 4000, 1, 7680},
        {"the last node right", 30720, 0.5, 36000, 3, 36000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEnvelopeProject project;
        // The pointer moves in whole pixels, so the result may differ from the wanted tick by as
        // much as one pixel covers.
        const int nPixelTicks = project.m_pPane->PixelsToTicks(1);
        // Time -2000 may lie left of the pane; the pointer is kept at pixel 0 or more.
        project.Drag(project.At(c.nFrom, c.dValue), QPoint(std::max(project.X(c.nTo), 0), project.Y(c.dValue)));
        EXPECT_NEAR(c.nExpected, project.TimeOf(c.nIndex), nPixelTicks);
        EXPECT_EQ("Modify Event", project.LastStepName());
    }
}

TEST_F(EnvelopeTool, OneNodeFollowsThePointerAndSeveralMoveByTheSameAmountUntilOneMeetsTheRange)
{
    {
        SCOPED_TRACE("one node");
        CEnvelopeProject project;
        const int y = project.Y(0.2) - 23;
        project.Drag(project.At(3840, 0.2), QPoint(project.X(3840), y), Qt::ShiftModifier);
        // A single node takes the value under the pointer itself, so it can be compared exactly
        // with the pane's own conversion of y.
        EXPECT_DOUBLE_EQ(project.m_pPane->YToValue(0, y), project.ValueOf(0));
    }
    {
        SCOPED_TRACE("two nodes, the higher one stops at the top");
        CEnvelopeProject project;
        QTest::mouseClick(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
        // Ctrl adds the second node to the selection, so that the drag below, begun on a selected
        // node, carries both.
        QTest::mouseClick(project.Widget(), Qt::LeftButton, Qt::ControlModifier, project.At(30720, 0.5));
        project.Drag(project.At(30720, 0.5), QPoint(project.X(30720), 0), Qt::ShiftModifier);
        // The higher node can rise by 1.0 - 0.5 = 0.5 before it meets the top. The lower one gets
        // the same amount, 0.2 + 0.5 = 0.7, although the pointer goes on to y = 0.
        EXPECT_NEAR(1.0, project.ValueOf(3), 1e-9);
        EXPECT_NEAR(0.7, project.ValueOf(0), 1e-9);
    }
}

TEST_F(EnvelopeTool, ValuesSnapToTheBottomMiddleTopAndUnityGainPixels)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        int (*yOf)(const RECT& rc);
        double dExpected;
    };
    // Four pixels at each edge leave 112 for the range in a 120 pixel row. Ninety of 112 would be
    // about 0.804 on a linear scale, while 101/127 is about 0.795, so the exact comparison below
    // passes only if the value snaps.
    const Case cases[] = {
        {"bottom", [](const RECT& rc) { return static_cast<int>(rc.bottom) - 4; }, 0.0},
        {"middle", [](const RECT& rc) { return static_cast<int>(rc.top + rc.bottom) / 2; }, 0.5},
        {"top", [](const RECT& rc) { return static_cast<int>(rc.top) + 4; }, 1.0},
        {"80% line", [](const RECT& rc) { return static_cast<int>(rc.bottom) - 4 - 90; }, 101.0 / 127.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEnvelopeProject project;
        const RECT rc = project.m_pPane->GetRowRect(0);
        // The offset of 90 pixels fits only a row of this height.
        ASSERT_EQ(120, rc.bottom - rc.top);
        project.Drag(project.At(3840, 0.2), QPoint(project.X(3840), c.yOf(rc)), Qt::ShiftModifier);
        EXPECT_DOUBLE_EQ(c.dExpected, project.ValueOf(0));
    }
}

// Builds its own project, because the envelope has to share a clip with a note stream that begins
// at 7680 instead of at time zero.
TEST_F(EnvelopeTool, AClipEnvelopesNodeStopsAtItsStreamsStart)
{
    CClipsProject project(0, {120, 30, 30});
    CSeq* pSeq = project.m_doc.m_pSeq;
    CTrack* pTrack = CTrack::Create(pSeq, 0, 0);
    CStream* pClip = CStream::Create(pTrack, 0, TRUE);
    pClip->SetStart(CXTime(pSeq->GetTimeServer(), 7680));
    CEvent note;
    note.SetKind(CEvent::Note, 0);
    ASSERT_TRUE(pClip->InsertEvent(0, note));
    pClip->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
    pClip->SetLength(CXTime(pSeq->GetTimeServer(), 30000));
    // Set after the note stream is created and before the envelope's, so it is in force for the
    // envelope alone.
    CVolumeEnvelopeConnection::s_nextTarget = EnvelopeTargets::kClip;
    CStream* pEnvelope = CStream::Create(pTrack, 0, TRUE);
    pEnvelope->SetStart(CXTime(pSeq->GetTimeServer(), 7680));
    IClip* pShared = pClip->GetClip();
    pEnvelope->SetClip(pShared);
    // The reference that GetClip handed out is given back only after SetClip has been called with
    // it, so the clip stays alive in between.
    pShared->Release();
    CShapeEvent node(pEnvelope->GetTimeBase());
    node.m_start = CXTime(pSeq->GetTimeServer(), 15360);
    node.m_dStartValue = node.m_dEndValue = 0.5;
    node.m_nShape = kJ;
    CEvent event;
    event.InitShape(&node);
    ASSERT_TRUE(pEnvelope->InsertEventAt(0, event));
    pEnvelope->SetEnvelopeShown(TRUE);
    project.m_pPane->Invalidate(FALSE);
    project.m_pPane->UpdateWindow();

    CClipsView& pane = *project.m_pPane;
    QWidget* pWidget = pane.GetSafeWidget();
    const auto x = [&](int nTicks) { return pane.PixelOf(CXTime::TicksToUTicks(nTicks)); };
    const int y = pane.ValueToY(0, 0.5);
    // Makes sure that the press lands on the node; otherwise the drag would test another gesture.
    // It also shows that the node lies at 15360 on the time line, not at 15360 past the stream's
    // start.
    ASSERT_EQ(CEnvelopeTool::kHitNode,
              static_cast<CEnvelopeTool*>(pane.GetTool(CClipsView::kToolEnvelope))->HitTest(x(15360), y).nKind);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(x(15360), y));
    QTest::mouseMove(pWidget, QPoint(x(12000), y));
    QTest::mouseMove(pWidget, QPoint(0, y));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(0, y));
    PumpUiEvents();
    CEvent moved;
    pEnvelope->GetEventAbs(moved, 0);
    // Exact, without a pixel's tolerance: the node stops at the stream's start, not at a time read
    // from the pointer.
    EXPECT_EQ(7680, moved.GetShapeEvent()->m_start.GetRoundedTicks());
}

TEST_F(EnvelopeTool, WithShiftANodeMovesOnlyVertically)
{
    CEnvelopeProject project;
    // The pointer also goes right to 6000, yet the time has to stay exactly 3840. The tolerance of
    // 0.02 for the value is about two pixels of this row.
    project.Drag(project.At(3840, 0.2), QPoint(project.X(6000), project.Y(0.3)), Qt::ShiftModifier);
    EXPECT_EQ(3840, project.TimeOf(0));
    EXPECT_NEAR(0.3, project.ValueOf(0), 0.02);
}

TEST_F(EnvelopeTool, AHoldDraggedUpOrDownMovesItsLevel)
{
    {
        SCOPED_TRACE("the hold after a jump becomes a line at the new level");
        CEnvelopeProject project;
        // 5760 is half way between the jump at 3840 and the line's start at 7680, where the
        // envelope holds 0.2.
        project.Drag(project.At(5760, 0.2), project.At(5760, 0.3));
        const std::vector<EnvNode> nodes = project.Nodes();
        ASSERT_EQ(4u, nodes.size());
        const double dLevel = std::get<2>(nodes[0]);
        EXPECT_NEAR(0.3, dLevel, 0.01);
        // The jump had no length; as a line it spans the hold, 7680 - 3840 = 3840 ticks, with the
        // same level at both ends. It is still event 0, so the count stays four.
        EXPECT_EQ(EnvNode(3840, 3840, dLevel, dLevel, kL), nodes[0]);
        EXPECT_EQ("Modify Event", project.LastStepName());
    }
    {
        SCOPED_TRACE("the hold before the first node");
        CEnvelopeProject project;
        // Before the first node the envelope holds that node's value, so dragging the hold at tick
        // 1000 changes the node's value and leaves its time.
        project.Drag(QPoint(project.X(1000), project.Y(0.2)), QPoint(project.X(1000), project.Y(0.7)));
        ASSERT_EQ(4u, project.Nodes().size());
        EXPECT_NEAR(0.7, project.ValueOf(0), 0.01);
        EXPECT_EQ(3840, project.TimeOf(0));
    }
}

TEST_F(EnvelopeTool, ALassoReplacesTheNodeSelectionAndWithCtrlDeselectsTheBoxedNodes)
{
    CEnvelopeProject project;
    project.Tool().SetActive(true);
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.m_doc.GetCommandSelection());
    // One letter for each event in index order, S for selected, so a single comparison covers the
    // whole envelope.
    const auto selected = [&] {
        std::string s;
        for (int i = 0; i < project.m_pStream->GetEventCount(); ++i)
            s += pSelection->IsEventSelected(project.m_pStream, i) ? 'S' : '.';
        return s;
    };
    // Around the first node and the line's start.
    project.Drag(QPoint(project.X(2800), project.Y(0.9)), QPoint(project.X(8800), project.Y(0.05)));
    EXPECT_EQ("SS..", selected());
    // A plain lasso around the last node replaces them.
    project.Drag(QPoint(project.X(29600), project.Y(0.9)), QPoint(project.X(32000), project.Y(0.05)));
    EXPECT_EQ("...S", selected());
    // Ctrl takes the boxed nodes out.
    project.Drag(QPoint(project.X(2800), project.Y(0.9)), QPoint(project.X(32000), project.Y(0.05)), Qt::ControlModifier);
    // The box holds all four nodes, but only the last was selected. Toggling them would have given
    // "SSS."; with Ctrl the boxed nodes are only taken out. Selecting records no undo step.
    EXPECT_EQ("....", selected());
    EXPECT_EQ(0, project.UndoCount());
}

TEST_F(EnvelopeTool, EscDuringADragLeavesTheEnvelopeAndTheUndoListAlone)
{
    CEnvelopeProject project;
    // Comparing the saved bytes covers the whole sequence, not just the node under the pointer.
    const Bytes before = SaveBytes(project.m_doc.m_pSeq);
    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
    QTest::mouseMove(project.Widget(), QPoint(project.X(6000), project.Y(0.7)));
    EXPECT_EQ(CEnvelopeTool::kDragging, project.Tool().GetState());
    QTest::keyClick(project.Widget(), Qt::Key_Escape);
    EXPECT_EQ(CEnvelopeTool::kIdle, project.Tool().GetState());
    // The button is still down after Esc, so the release arrives with the tool idle and must not
    // apply the drag.
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(project.X(6000), project.Y(0.7)));
    PumpUiEvents();
    EXPECT_EQ(before, SaveBytes(project.m_doc.m_pSeq));
    EXPECT_EQ(0, project.UndoCount());
}

// The track's events changing under a pressed node end the gesture: the shapes it holds are
// rebuilt, so the release afterwards changes nothing.
TEST_F(EnvelopeTool, AChangeOfTheTracksEventsEndsTheGesture)
{
    CEnvelopeProject project;
    const Bytes before = SaveBytes(project.m_doc.m_pSeq);
    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
    ASSERT_EQ(CEnvelopeTool::kPressed, project.Tool().GetState());
    project.Hint(CBaseDocument::kHintTrackEvents, 0);
    EXPECT_EQ(CEnvelopeTool::kIdle, project.Tool().GetState());
    // Goes on as a user would who has not noticed that the gesture ended: the button is still
    // held, and neither the move nor the release may start it again.
    project.Move(project.At(6000, 0.7), Qt::NoModifier);
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(6000, 0.7));
    PumpUiEvents();
    EXPECT_EQ(before, SaveBytes(project.m_doc.m_pSeq));
    EXPECT_EQ(0, project.UndoCount());
}

TEST_F(EnvelopeTool, APressHeldForTheHoldTimeRecordsOneStepThatChangesNothing)
{
    // Declared before the project, so it is in place while the project is built and is destroyed
    // after it.
    CTestClock clock;
    CEnvelopeProject project;
    project.Tool().SetActive(true);
    const Bytes before = SaveBytes(project.m_doc.m_pSeq);
    QTest::mousePress(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
    // Moves the test clock on by the hold time without a real wait; the pump then lets the tool
    // notice. The press becomes a drag although the pointer never moved.
    clock.Advance(CEnvelopeTool::kHoldMs);
    PumpUiEvents();
    EXPECT_EQ(CEnvelopeTool::kDragging, project.Tool().GetState());
    QTest::mouseRelease(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
    PumpUiEvents();
    EXPECT_EQ(1, project.UndoCount());
    EXPECT_EQ("Modify Event", project.LastStepName());
    EXPECT_EQ(before, SaveBytes(project.m_doc.m_pSeq));
}

TEST_F(EnvelopeTool, ADoubleClickResetsANodeAndAddsOneOnACurve)
{
    {
        SCOPED_TRACE("reset");
        CEnvelopeProject project;
        QTest::mouseDClick(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
        PumpUiEvents();
        EXPECT_DOUBLE_EQ(CShapeCache::kVolumeDefault, project.ValueOf(0));
        EXPECT_EQ("Reset Node", project.LastStepName());
    }
    {
        SCOPED_TRACE("add");
        CEnvelopeProject project;
        QTest::mouseDClick(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(11520, 0.5));
        PumpUiEvents();
        // The line is split in two: the new node is event 2, and the one at 15360 moves up to
        // index 3.
        ASSERT_EQ(5u, project.Nodes().size());
        EXPECT_NEAR(11520, project.TimeOf(2), 20);
        // The value is worked out from the time the node really got, so pixel rounding plays no
        // part. At exactly 11520 it would be 0.4 + 0.2 * 3840 / 7680 = 0.5.
        EXPECT_NEAR(0.4 + 0.2 * (project.TimeOf(2) - 7680) / 7680.0, project.ValueOf(2), 1e-6);
        EXPECT_EQ("Add Node", project.LastStepName());
    }
}

TEST_F(EnvelopeTool, MenuCommandsChangeTheEnvelopeAsNamedSteps)
{
    {
        SCOPED_TRACE("the shape the segment has");
        CEnvelopeProject project;
        // The choice is queued before the press, since the menu opens while the press is being
        // handled.
        ChooseWhenShown(ID_ENVELOPE_SHAPE_LINEAR);
        QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, project.At(11520, 0.5));
        PumpUiEvents();
        // The segment is a line already, so choosing the linear shape records nothing.
        EXPECT_EQ(0, project.UndoCount());
    }
    {
        SCOPED_TRACE("clear all");
        CEnvelopeProject project;
        ChooseWhenShown(ID_ENVELOPE_CLEAR_ALL);
        QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, project.At(3840, 0.2));
        PumpUiEvents();
        // Clearing leaves one node; the envelope is not left empty.
        EXPECT_EQ(1u, project.Nodes().size());
        EXPECT_EQ("Clear All", project.LastStepName());
    }
    {
        SCOPED_TRACE("hide, which takes the nodes out of the selection");
        CEnvelopeProject project;
        QTest::mouseClick(project.Widget(), Qt::LeftButton, Qt::NoModifier, project.At(3840, 0.2));
        auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.m_doc.GetCommandSelection());
        ASSERT_TRUE(pSelection->IsEventSelected(project.m_pStream, 0));
        ChooseWhenShown(ID_ENVELOPE_HIDE);
        QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, project.At(3840, 0.2));
        PumpUiEvents();
        EXPECT_FALSE(project.m_pStream->GetEnvelopeShown());
        EXPECT_FALSE(pSelection->IsStreamSelected(project.m_pStream));
        // Hiding changes what is shown and selected but is not a step to undo.
        EXPECT_EQ(0, project.UndoCount());
    }
}

TEST_F(EnvelopeTool, DeletingTheOnlyNodeDeletesTheEnvelopeStream)
{
    CEnvelopeProject project;
    // Removes from the end, so the indexes still to come stay valid, and leaves event 0 alone.
    for (int i = 3; i > 0; --i)
        ASSERT_TRUE(project.m_pStream->RemoveEvents(i, 1));
    project.m_pPane->Invalidate(FALSE);
    project.m_pPane->UpdateWindow();
    // The events were removed behind the document's back, so the views have to be told before the
    // tool is used again.
    project.Hint(CBaseDocument::kHintTrackEvents, 0);
    // Taken before the command runs, to compare with the stream's track afterwards.
    CTrack* pTrack = project.m_doc.m_pSeq->GetTrack(0);
    ChooseWhenShown(ID_ENVELOPE_DELETE_NODES);
    QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, project.At(3840, 0.2));

    PumpUiEvents();
    EXPECT_NE(pTrack, project.m_pStream->GetTrack());
    EXPECT_EQ("Delete Node", project.LastStepName());
}

TEST_F(EnvelopeTool, PropertiesMoveTheNodeWithinItsNeighboursTimes)
{
    CEnvelopeProject project;
    ChooseWhenShown(ID_ENVELOPE_PROPERTIES);
    // Both answers are queued before the press: the first picks the menu item, the second waits
    // until the dialog that item opens is up.
    WhenNodeDialogShown([](CWnd* pDlg) {
        pDlg->SetDlgItemText(IDC_NODE_TIME, "99:01:000");
        Click(pDlg->GetDlgItem(IDOK));
    });
    QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, project.At(3840, 0.2));

    PumpUiEvents();
    // The time typed in lies past the next node, so the node stops exactly at that neighbour's
    // 7680.
    EXPECT_EQ(7680, project.TimeOf(0));
    EXPECT_EQ("Modify Event", project.LastStepName());
}

// What the menu opened by a right click at the point offers: each item's id, whether it is
// enabled and whether it carries a mark; the menu is closed unchosen.
using MenuState = std::tuple<UINT, bool, bool>;
// Separators are left out, so an index into the result counts commands only. The result is empty
// if no menu came up.
std::vector<MenuState> MenuAt(CEnvelopeProject& project, QPoint point)
{
    std::vector<MenuState> states;
    // Capturing by reference holds because the timer fires while this function is still running,
    // in the menu's own loop or in the pump below.
    QTimer::singleShot(0, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failure here leaves only the lambda, not the test, which is why callers check the size
        // before they index the result.
        ASSERT_NE(nullptr, pMenu);
        for (QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator())
                states.emplace_back(pAction->data().toUInt(), pAction->isEnabled(), pAction->isChecked());
        pMenu->close();
    });
    QTest::mousePress(project.Widget(), Qt::RightButton, Qt::NoModifier, point);

    PumpUiEvents();
    return states;
}

TEST_F(EnvelopeTool, TheSegmentMenuMarksTheShapeOfTheSegment)
{
    CEnvelopeProject project;
    const std::vector<MenuState> line = MenuAt(project, project.At(11520, 0.5));
    ASSERT_GE(line.size(), 4u);
    EXPECT_EQ(MenuState(ID_ENVELOPE_SHAPE_JUMP, true, false), line[0]);
    EXPECT_EQ(MenuState(ID_ENVELOPE_SHAPE_LINEAR, true, true), line[1]);
    EXPECT_EQ(MenuState(ID_ENVELOPE_SHAPE_FAST, true, false), line[2]);
    // The hold before the first node starts at no event: no shape to choose.
    const std::vector<MenuState> before = MenuAt(project, QPoint(project.X(1000), project.Y(0.2)));
    ASSERT_GE(before.size(), 4u);
    // The linear item is neither enabled nor marked here, unlike on the line above.
    EXPECT_EQ(MenuState(ID_ENVELOPE_SHAPE_LINEAR, false, false), before[1]);
    EXPECT_EQ(0, project.UndoCount());
}

TEST_F(EnvelopeTool, WhileRecordingTheMenusOfferNoEditing)
{
    CRecordingTransport transport;
    transport.m_bRecording = true;
    // Set before the project is built and taken back at the end, because the transport is a local
    // that must not stay registered after the test. The checks between are EXPECTs, so a failure
    // still reaches the reset.
    SetEditTransport(&transport);
    CEnvelopeProject project;
    // Compared as a whole, so the order and number of the commands count too. Hiding and the
    // properties stay enabled.
    const std::vector<MenuState> node = {
        {ID_ENVELOPE_RESET_NODES, false, false}, {ID_ENVELOPE_DELETE_NODES, false, false},
        {ID_ENVELOPE_HIDE, true, false},         {ID_ENVELOPE_ASSIGN, false, false},
        {ID_ENVELOPE_DELETE, false, false},      {ID_ENVELOPE_CLEAR_ALL, false, false},
        {ID_ENVELOPE_PROPERTIES, true, false}};
    EXPECT_EQ(node, MenuAt(project, project.At(3840, 0.2)));
    // The linear shape keeps its mark although it cannot be chosen.
    const std::vector<MenuState> segment = {
        {ID_ENVELOPE_SHAPE_JUMP, false, false}, {ID_ENVELOPE_SHAPE_LINEAR, false, true},
        {ID_ENVELOPE_SHAPE_FAST, false, false}, {ID_ENVELOPE_SHAPE_SLOW, false, false},
        {ID_ENVELOPE_ADD_NODE, false, false},   {ID_ENVELOPE_HIDE, true, false},
        {ID_ENVELOPE_ASSIGN, false, false},     {ID_ENVELOPE_DELETE, false, false},
        {ID_ENVELOPE_CLEAR_ALL, false, false}};
    EXPECT_EQ(segment, MenuAt(project, project.At(11520, 0.5)));
    SetEditTransport(nullptr);
}

TEST_F(EnvelopeTool, TheReadoutShowsTheParameterAndItsValueAndHidesWhenThePointerLeaves)
{
    CEnvelopeProject project;
    QTest::mouseMove(project.Widget(), project.At(3840, 0.2));
    PumpUiEvents();
    const CEnvelopeReadout& readout = project.Tool().GetReadout();
    ASSERT_TRUE(readout.IsShown());
    MP_PARAMINFO info{};
    CString value;
    // The expected text comes from the same kind of formatting with an empty info, and only the
    // part from the colon on is looked for, so the parameter's name is left open.
    FormatParamValue(value, 0.2f, info, PARAMKIND_AudioVolume, 0);
    const std::string text = readout.GetText().c_str();
    EXPECT_NE(std::string::npos, text.find(std::string(": ") + value.c_str())) << text;
    // Sent directly to the widget; it is handled before sendEvent returns, so no pump is needed
    // before the check.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(project.Widget(), &leave);
    EXPECT_FALSE(readout.IsShown());
}
