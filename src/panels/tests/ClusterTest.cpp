/*
 * Builds small widget trees under a panel's root cluster and checks how rectangles, stacking,
 * enabling, visibility and validation behave in them. The fixture creates widgets through the
 * factory function with fixed font metrics, so the expected coordinates can be worked out by hand.
 * A change made to one widget is usually checked on another, such as a parent that is moved and a
 * grandchild whose position is read. Queued dependent actions are shared outside the fixture, so
 * teardown requires that queue to be empty. Rectangles are compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/Cluster.h"
#include "panels/ControlFactories.h"
#include "panels/Controls.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "panels/tests/PanelTestSupport.h"

namespace {

// RECT has no equality operator, so the tests compare this text, which also makes a failure
// readable. Edges are printed, not sizes: a 40 x 100 control at (10, 20) gives "(10, 20)-(50,
// 120)".
std::string Show(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

class ClusterTest : public ::testing::Test
{
protected:
    // Runs while the panel still exists, so an action that a test left queued is reported here
    // against that test and not carried into the next one.
    void TearDown() override { EXPECT_EQ(0, CDependent::GetQueueLength()); }

    // Takes a position and a size, while the expected rectangles in the tests hold edges: 30, 30,
    // 32, 48 becomes (30, 30)-(62, 78). The kind must be a registered one, because the new widget
    // is used without a null check.
    CWidget* Make(int nKind, CWCluster* pParent, int x, int y, int w, int h)
    {
        CWidget* pWidget = CreateWidget(nKind, &m_panel, pParent);
        pWidget->SetRect(x, y, w, h);
        return pWidget;
    }
    CWCluster* MakeCluster(CWCluster* pParent, int x, int y, int w, int h)
    {
        // The unchecked cast relies on the factory making a CWCluster for this kind.
        return static_cast<CWCluster*>(Make(kControlCluster, pParent, x, y, w, h));
    }
    CWCluster* Root() { return m_panel.GetRoot(); }

    // Declared before the panel, so the metrics are constructed first and outlive it.
    CFixedPanelMetrics m_metrics;
    CPanel m_panel{nullptr};
};

// --- layout with fixed metrics (X: 13 pixels in the value font, 8 in the caption font) ----

struct CLayoutCase
{
    const char* szName;
    int nKind;
    const char* pszCaption;
    bool bValueShown;
    bool bSquare;
    // A band that is not shown is still compared: it has zero height and lies on the edge where it
    // would have been.
    RECT valueBand, captionBand, body;
};

// In the first row the value band takes 13 pixels from the inner top (21 to 34), the caption band
// 8 from the inner bottom (119 to 111), and the body gets what lies between. A square body is then
// cut to the inner width and centred, with the odd pixel taken off the bottom.
TEST(WidgetLayout, BandsAndBodyFollowTheFontsAndFlags)
{
    CFixedPanelMetrics metrics;
    CPanel panel(nullptr);
    // Every control at (10, 20), 40 x 100: inner (11, 21)-(49, 119).
    const CLayoutCase kCases[] = {
        {"value and caption", kControlSlider, "Vol", true, false,
         {11, 21, 49, 34}, {11, 111, 49, 119}, {11, 34, 49, 111}},
        {"no caption text", kControlSlider, "", true, false,
         {11, 21, 49, 34}, {11, 119, 49, 119}, {11, 34, 49, 119}},
        {"no value", kControlSlider, "Vol", false, false,
         {11, 21, 49, 21}, {11, 111, 49, 119}, {11, 21, 49, 111}},
        // 38 wide, 98 high: 60 too high, 30 off the top and 30 off the bottom.
        {"square body", kControlSlider, "", false, true,
         {11, 21, 49, 21}, {11, 119, 49, 119}, {11, 51, 49, 89}},
        // 38 wide, 77 high: 39 too high, 19 off the top, 20 off the bottom.
        {"square body, odd cut", kControlSlider, "Vol", true, true,
         {11, 21, 49, 34}, {11, 111, 49, 119}, {11, 53, 49, 91}},
        {"text: no bands", kControlText, "Hello", true, false,
         {10, 20, 50, 20}, {10, 120, 50, 120}, {10, 20, 50, 120}},
        {"image: whole rectangle", kControlImage, "", true, false,
         {10, 20, 50, 20}, {10, 120, 50, 120}, {10, 20, 50, 120}},
    };
    for (const CLayoutCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CWidget* pWidget = CreateWidget(c.nKind, &panel, panel.GetRoot());
        CWidgetCtl* pControl = pWidget->GetControl();
        // The caption and both flags are in place before SetRect, so the rectangles read below
        // come from a layout that has all of them.
        pControl->SetCaption(c.pszCaption);
        pControl->SetValueShown(c.bValueShown);
        pControl->SetSquareBody(c.bSquare);
        pWidget->SetRect(10, 20, 40, 100);
        EXPECT_EQ(Show(RECT{10, 20, 50, 120}), Show(pControl->GetPosition()));
        EXPECT_EQ(Show(c.valueBand), Show(pControl->GetValueBand()));
        EXPECT_EQ(Show(c.captionBand), Show(pControl->GetCaptionBand()));
        EXPECT_EQ(Show(c.body), Show(pControl->GetBody()));
        delete pWidget;
    }
}

// The strip is 13 pixels high at both ends, though GetCaptionBand gives the top one. The inner
// height is 100 - 2 = 98, which leaves 98 - 2 * 13 = 72 for the body. For a cluster the inner
// rectangle is the body itself, without the strips.
TEST_F(ClusterTest, ACaptionedClusterKeepsCaptionStripsAtTopAndBottom)
{
    CWCluster* pCluster = MakeCluster(Root(), 0, 0, 10, 10);
    pCluster->GetControl()->SetCaption("Drums");   // the value font: 13 pixels
    pCluster->SetRect(5, 5, 80, 100);
    const CWidgetCtl& control = *pCluster->GetControl();
    EXPECT_EQ(Show(RECT{6, 6, 84, 19}), Show(control.GetCaptionBand()));
    EXPECT_EQ(72, control.GetBody().bottom - control.GetBody().top);
    EXPECT_EQ(Show(control.GetBody()), Show(control.GetInner()));
}

// The root's near corner is pinned to (0, 0) while its far edges stay at 10 + 300 and 10 + 200, so
// it grows by the offset instead of moving. The same call on an ordinary cluster keeps the offset.
TEST_F(ClusterTest, TheRootStartsAtTheOriginAndKeepsItsFarEdges)
{
    Root()->SetRect(10, 10, 300, 200);
    EXPECT_EQ(Show(RECT{0, 0, 310, 210}), Show(Root()->GetControl()->GetPosition()));
    CWCluster* pOther = MakeCluster(Root(), 10, 10, 300, 200);
    EXPECT_EQ(Show(RECT{10, 10, 310, 210}), Show(pOther->GetControl()->GetPosition()));
}

TEST_F(ClusterTest, MovingAClusterMovesItsWholeSubtreeButEdgeSizingDoesNot)
{
    CWCluster* pOuter = MakeCluster(Root(), 10, 10, 200, 200);
    CWCluster* pInner = MakeCluster(pOuter, 20, 20, 100, 100);
    CWidget* pKnob = Make(kControlKnob, pInner, 30, 30, 32, 48);
    // The outer cluster moves by (+5, -3). The same shift must reach the inner cluster and the
    // knob two levels down, so (30, 30) becomes (35, 27).
    pOuter->SetRect(15, 7, 200, 200);
    EXPECT_EQ(Show(RECT{25, 17, 125, 117}), Show(pInner->GetControl()->GetPosition()));
    EXPECT_EQ(Show(RECT{35, 27, 67, 75}), Show(pKnob->GetControl()->GetPosition()));

    // Dragging the left edge changes x from 15 to 5 and the width from 200 to 210, so the right
    // edge stays at 215. Without this flag the new x would count as a move and drag the children
    // along. The flag belongs to the panel, so it has to be cleared again after the sizing.
    m_panel.SetLeadingEdgeSizing(TRUE);
    pOuter->SetRect(5, 7, 210, 200);
    m_panel.SetLeadingEdgeSizing(FALSE);
    EXPECT_EQ(Show(RECT{5, 7, 215, 207}), Show(pOuter->GetControl()->GetPosition()));
    EXPECT_EQ(Show(RECT{35, 27, 67, 75}), Show(pKnob->GetControl()->GetPosition()));
}

// Writes down the order of the calls by caption, so the clusters under test need distinct
// captions.
class CRecorderLog final : public INormalizeRecorder
{
public:
    void RecordBefore(CWCluster* pCluster) override
    {
        m_log.push_back("before " + pCluster->GetCaption());
    }
    void RecordAfter(CWCluster* pCluster) override
    {
        m_log.push_back("after " + pCluster->GetCaption());
    }
    std::vector<std::string> m_log;
};

// Normalizing starts at the cluster and goes on to its parent. The lowest child edge comes from
// the knob (45 + 10 = 55) and the rightmost from the slider (30 + 120 = 150), so neither child
// alone decides the size.
TEST_F(ClusterTest, NormalizeParentGrowsToEncloseTheChildrenWithLimitedRoom)
{
    CWCluster* pCluster = MakeCluster(Root(), 10, 10, 100, 50);
    pCluster->GetControl()->SetCaption("Group");
    Root()->GetControl()->SetCaption("Root");
    Make(kControlSlider, pCluster, 30, 40, 120, 10);
    Make(kControlKnob, pCluster, 40, 45, 20, 10);
    CRecorderLog recorder;
    // The recorder is a local object behind a global pointer, so the pointer must be reset before
    // this test ends.
    SetNormalizeRecorder(&recorder);
    pCluster->NormalizeParent(FALSE);
    SetNormalizeRecorder(nullptr);
    // Margins 20 and 30, limited to 12: right 150 + 12, bottom 55 + 12.
    EXPECT_EQ(Show(RECT{10, 10, 162, 67}), Show(pCluster->GetControl()->GetPosition()));
    // Group is finished before Root is begun, so the before and after calls come in pairs and do
    // not nest.
    const std::vector<std::string> kExpected = {"before Group", "after Group", "before Root",
                                                "after Root"};
    EXPECT_EQ(kExpected, recorder.m_log);

    // It never shrinks, and keeping the size does nothing.
    pCluster->SetRect(10, 10, 400, 400);
    // The children would need only (162, 67), but the larger size stays.
    pCluster->NormalizeParent(FALSE);
    EXPECT_EQ(Show(RECT{10, 10, 410, 410}), Show(pCluster->GetControl()->GetPosition()));
    pCluster->SetRect(10, 10, 20, 20);
    // With TRUE the 20 x 20 size stays, even though both children reach beyond it.
    pCluster->NormalizeParent(TRUE);
    EXPECT_EQ(Show(RECT{10, 10, 30, 30}), Show(pCluster->GetControl()->GetPosition()));
}

// --- tree -------------------------------------------------------------------------------

TEST_F(ClusterTest, IndexZeroIsInFrontAndIsHitFirst)
{
    // The widget created first gets index 0, so later ones go behind it. The two buttons overlap
    // from (30, 30) to (60, 60): (40, 40) lies in both, (70, 70) only in the second.
    CWidget* pA = Make(kControlButton, Root(), 10, 10, 50, 50);
    CWidget* pB = Make(kControlButton, Root(), 30, 30, 50, 50);
    Root()->SetRect(0, 0, 200, 200);
    EXPECT_EQ(pA, Root()->HitTest(40, 40));
    EXPECT_EQ(pB, Root()->HitTest(70, 70));
    // A point that misses the children but lies inside the cluster hits the cluster itself; a
    // point outside it gives null.
    EXPECT_EQ(Root(), Root()->HitTest(150, 150));
    EXPECT_EQ(nullptr, Root()->HitTest(250, 10));
    EXPECT_EQ(1, Root()->SendToBack(pA));
    EXPECT_EQ(pB, Root()->GetChild(0));
    EXPECT_EQ(pB, Root()->HitTest(40, 40));
    EXPECT_EQ(1, Root()->BringToFront(pA));
    EXPECT_EQ(pA, Root()->HitTest(40, 40));

    // A hidden widget is passed over.
    pA->GetControl()->SetShown(FALSE);
    EXPECT_EQ(pB, Root()->HitTest(40, 40));
}

TEST_F(ClusterTest, ReorderingAWidgetOfAnotherClusterChangesNothing)
{
    CWCluster* pOther = MakeCluster(Root(), 0, 0, 10, 10);
    CWidget* pA = Make(kControlLed, Root(), 0, 0, 5, 5);
    CWidget* pB = Make(kControlLed, Root(), 0, 0, 5, 5);
    CWidget* pForeign = Make(kControlLed, pOther, 0, 0, 5, 5);
    // The three calls return 0 for a widget that is not a direct child, even though this one sits
    // deeper in the same tree.
    EXPECT_EQ(0, Root()->BringToFront(pForeign));
    EXPECT_EQ(0, Root()->SendToBack(pForeign));
    EXPECT_EQ(0, Root()->MoveBefore(pForeign, pA));
    // Moving a widget before itself counts as success and leaves the order alone. The next call
    // turns pOther, pA, pB into pOther, pB, pA.
    EXPECT_EQ(1, Root()->MoveBefore(pB, pB));
    EXPECT_EQ(1, Root()->MoveBefore(pB, pA));
    EXPECT_EQ(pB, Root()->GetChild(1));
    EXPECT_EQ(pA, Root()->GetChild(2));
}

TEST_F(ClusterTest, AClusterIsEnabledExactlyWhenAChildIs)
{
    CWCluster* pCluster = MakeCluster(Root(), 0, 0, 100, 100);
    EXPECT_FALSE(pCluster->GetControl()->IsEnabled());
    CWidget* pTrackBound = Make(kControlKnob, pCluster, 10, 10, 32, 48);   // track 1 of no song
    pTrackBound->SetTrackNumber(1);
    EXPECT_FALSE(pCluster->GetControl()->IsEnabled());
    // The knob gets its port while it has no parent, so it is the attaching that has to enable the
    // cluster, and the root above it.
    CWidget* pPortBound = CreateWidget(kControlKnob, &m_panel, nullptr);
    pPortBound->SetPortNumber(1);
    pPortBound->SetParent(pCluster);
    EXPECT_TRUE(pCluster->GetControl()->IsEnabled());
    EXPECT_TRUE(Root()->GetControl()->IsEnabled());
    // Deleting the enabled child must work out the cluster's state again; the track-bound knob
    // that stays is disabled, as the panel has no song.
    delete pPortBound;
    EXPECT_FALSE(pCluster->GetControl()->IsEnabled());
}

// The copy must be deep: the nested cluster is a new object with its own copy of the LED, and the
// children keep their indexes, which are also their front-to-back order.
TEST_F(ClusterTest, ACloneKeepsTheStackingOrder)
{
    CWCluster* pCluster = MakeCluster(Root(), 0, 0, 100, 100);
    CWidget* pA = Make(kControlKnob, pCluster, 10, 10, 32, 48);
    CWidget* pB = Make(kControlSlider, pCluster, 50, 10, 32, 48);
    pA->GetControl()->SetCaption("A");
    pB->GetControl()->SetCaption("B");
    CWCluster* pNested = MakeCluster(pCluster, 0, 60, 30, 30);
    Make(kControlLed, pNested, 5, 65, 10, 10)->GetControl()->SetCaption("C");

    auto* pCopy = static_cast<CWCluster*>(pCluster->Clone(nullptr));
    ASSERT_NE(nullptr, pCopy);
    ASSERT_EQ(3, pCopy->GetChildCount());
    EXPECT_EQ("A", pCopy->GetChild(0)->GetCaption());
    EXPECT_EQ("B", pCopy->GetChild(1)->GetCaption());
    auto* pNestedCopy = dynamic_cast<CWCluster*>(pCopy->GetChild(2));
    ASSERT_NE(nullptr, pNestedCopy);
    ASSERT_NE(pNested, pNestedCopy);
    ASSERT_EQ(1, pNestedCopy->GetChildCount());
    EXPECT_EQ("C", pNestedCopy->GetChild(0)->GetCaption());
    EXPECT_EQ(1, Root()->Validate());
}

// AddChild neither rejects a duplicate nor changes the widget's parent, which lets the test build
// both kinds of damage. Validate goes down the tree, so the fault in the nested cluster also makes
// the root report 0.
TEST_F(ClusterTest, ValidateReportsADamagedTree)
{
    CWCluster* pCluster = MakeCluster(Root(), 0, 0, 100, 100);
    CWidget* pA = Make(kControlKnob, pCluster, 10, 10, 32, 48);
    EXPECT_EQ(1, Root()->Validate());
    pCluster->AddChild(pA);   // listed twice
    EXPECT_EQ(0, pCluster->Validate());
    EXPECT_EQ(0, Root()->Validate());
    // Takes out one of the two entries; the other stays and the tree is valid again.
    pCluster->RemoveChild(pA);
    EXPECT_EQ(1, Root()->Validate());
    CWCluster* pStranger = MakeCluster(Root(), 0, 0, 10, 10);
    pStranger->AddChild(pA);   // its parent is another cluster
    EXPECT_EQ(0, pStranger->Validate());
    // The foreign entry is removed so that the tree is consistent when the panel is destroyed.
    pStranger->RemoveChild(pA);
}

TEST_F(ClusterTest, VisibilityAndSearchesRunThroughTheTree)
{
    CWCluster* pCluster = MakeCluster(Root(), 10, 10, 100, 100);
    CWCluster* pInner = MakeCluster(pCluster, 20, 20, 50, 50);
    CWidget* pKnob = Make(kControlKnob, pInner, 25, 25, 20, 20);
    Root()->SetRect(0, 0, 300, 300);
    // The knob covers this point too, but the search returns the innermost cluster and passes over
    // other widgets.
    EXPECT_EQ(pInner, Root()->FindClusterAt(30, 30, FALSE));
    EXPECT_EQ(pCluster, Root()->FindClusterAt(100, 100, FALSE));
    m_panel.ToggleSelect(pCluster);
    // TRUE skips a selected cluster together with its contents: the inner cluster is not selected
    // itself, yet the result is the root.
    EXPECT_EQ(Root(), Root()->FindClusterAt(30, 30, TRUE));
    EXPECT_EQ(pKnob, Root()->FindFirstOf(pKnob, pCluster));
    EXPECT_EQ(pKnob, Root()->FindById(pKnob->GetId()));

    pCluster->GetControl()->SetShown(FALSE);
    // Visibility depends on the ancestors: the knob's own shown flag was not touched, but a
    // cluster two levels up is hidden.
    EXPECT_FALSE(pKnob->GetControl()->IsVisible());
    EXPECT_EQ(nullptr, pCluster->HitTest(30, 30));
    pCluster->GetControl()->SetShown(TRUE);
    EXPECT_TRUE(pKnob->GetControl()->IsVisible());

    RECT united{};
    ASSERT_EQ(1, pCluster->GetRect(united));
    // The result encloses the children and leaves out the cluster's own (10, 10)-(110, 110). With
    // no children the call returns 0.
    EXPECT_EQ(Show(RECT{20, 20, 70, 70}), Show(united));
    EXPECT_EQ(0, MakeCluster(Root(), 0, 0, 5, 5)->GetRect(united));

    // Clears the selection below the inner cluster, so the selected cluster above it is unaffected
    // until the same call is made on the root.
    pInner->DeselectDescendants();
    EXPECT_TRUE(m_panel.IsSelected(pCluster));
    Root()->DeselectDescendants();
    EXPECT_FALSE(m_panel.IsSelected(pCluster));
}

// A cluster with a value source is shown while its value is off range end a.
TEST_F(ClusterTest, AValueDrivenClusterShowsWhileItsValueIsOffRangeEndA)
{
    CWCluster* pCluster = MakeCluster(Root(), 0, 0, 100, 100);
    CWidget* pKnob = Make(kControlKnob, pCluster, 10, 10, 20, 20);
    // Setting the source also creates the variable, since FindVariable's result is used below
    // without a check. It starts at 0, which is range end a, so the cluster is hidden at once.
    pCluster->SetValueSource("Page");
    EXPECT_EQ(1, pCluster->IsValueDrivenCluster());
    EXPECT_FALSE(pCluster->GetControl()->IsShown());
    // The second argument is TRUE so that the change takes effect before the next line and nothing
    // is left queued for TearDown to find.
    m_panel.FindVariable("Page")->SetValue(2, TRUE, nullptr, FALSE);
    EXPECT_TRUE(pCluster->GetControl()->IsShown());
    EXPECT_TRUE(pKnob->GetControl()->IsVisible());
    EXPECT_TRUE(pCluster->GetControl()->HasValueDrivenVisibility());
    m_panel.FindVariable("Page")->SetValue(0, TRUE, nullptr, FALSE);
    EXPECT_FALSE(pKnob->GetControl()->IsVisible());
    // Dropping the source shows the cluster again although the variable still holds 0.
    pCluster->SetValueSource(nullptr);
    EXPECT_EQ(0, pCluster->IsValueDrivenCluster());
    EXPECT_TRUE(pCluster->GetControl()->IsShown());
}

}   // namespace
