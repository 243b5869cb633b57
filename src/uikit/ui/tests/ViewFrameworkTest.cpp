/*
 * Opens, reuses, closes and restores views through the command registry, and finds views and their
 * tracks from windows and from the focus. The tests run against a real MDI main frame from the
 * shared fixture, which registers kinds A and B; the track view kind is added only where it is
 * needed. The kinds are global objects, so a test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "foundation/RegKey.h"
#include "platform/base/Guid.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/FocusedAppViewTracks.h"
#include "uikit/ui/ViewState.h"
#include "ViewTestKinds.h"

namespace {

// The lambda names the object being constructed, which works because it runs only when a view is
// opened. The kind borrows the id of kind C, which no test here registers.
CTestKind g_trackKind(kKindCGuid, kTrackViewCommandId, TRUE, []() -> CView* { return new CTestView(&g_trackKind); });

class ViewFramework : public ViewFrameworkFixture
{
};

TEST_F(ViewFramework, AnUnregisteredCommandOpensNothing)
{
    EXPECT_EQ(nullptr, OpenDocumentView(m_pDoc, 40999, TRUE));
    EXPECT_TRUE(ViewsTopFirst().empty());
}

TEST_F(ViewFramework, AKindWithOneViewPerDocumentBringsBackItsViewRestoredFromMinimised)
{
    CTestView* pView = Open(kKindACommand);
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(HasSingleView(m_pDoc, kKindACommand));
    // The frame is known both as a window and through its interface; the cast crosses from one
    // base to the other so that the pointers can be compared.
    EXPECT_EQ(pView->m_pFrame, dynamic_cast<CBaseAppFrame*>(pView->GetMDIChildFrame()));
    // Show(2) minimises the frame, as the placement check below confirms.
    pView->Show(2);
    WINDOWPLACEMENT placement;
    pView->GetMDIChildFrame()->GetWindowPlacement(&placement);
    ASSERT_EQ(UINT(SW_SHOWMINIMIZED), placement.showCmd);

    EXPECT_EQ(pView, Open(kKindACommand));
    pView->GetMDIChildFrame()->GetWindowPlacement(&placement);
    EXPECT_EQ(UINT(SW_SHOWNORMAL), placement.showCmd);
    EXPECT_EQ(1u, ViewsTopFirst().size());
}

TEST_F(ViewFramework, ReuseGivesTheUnlockedViewAndALockedFrameGetsASecondView)
{
    CTestView* pFirst = Open(kKindBCommand, TRUE);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_FALSE(pFirst->m_pFrame->IsLocked());
    EXPECT_EQ(pFirst, Open(kKindBCommand, TRUE));

    // Locking takes the only open view out of reuse, so the same request with bReuse TRUE has to
    // make a second one.
    pFirst->m_pFrame->SetLocked(TRUE);
    CTestView* pSecond = Open(kKindBCommand, TRUE);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_FALSE(HasSingleView(m_pDoc, kKindBCommand));

    // Without reuse a new view comes up at once in a locked frame.
    CTestView* pThird = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pThird);
    EXPECT_TRUE(pThird->m_pFrame->IsLocked());
    EXPECT_EQ(3u, ViewsTopFirst().size());
    EXPECT_EQ(pThird, ViewsTopFirst().front());
}

TEST_F(ViewFramework, ANewViewOpensMaximisedWhenTheActiveChildIsMaximised)
{
    CTestView* pFirst = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pFirst);
    pFirst->Show(3);
    CTestView* pSecond = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pSecond);
    BOOL bMaximized = FALSE;
    // MDIGetActive returns the active child and also reports whether it is maximised, so one call
    // checks both.
    EXPECT_EQ(pSecond->GetMDIChildFrame(), m_pMain->MDIGetActive(&bMaximized));
    EXPECT_TRUE(bMaximized);
}

TEST_F(ViewFramework, ClosingAViewKeepsItsSettingsForTheNextOneOfItsKind)
{
    CTestView* pView = Open(kKindACommand);
    ASSERT_NE(nullptr, pView);
    pView->m_nValue = 77;
    // Destroying the frame is what saves the view's settings; pumping events lets the close finish
    // before the registry is read.
    pView->GetMDIChildFrame()->MDIDestroy();
    PumpUiEvents();
    EXPECT_FALSE(HasSingleView(m_pDoc, kKindACommand));

    const CRegKey key(kViewDataKey, 0);
    // The record is the view's 4-byte number followed by the 44-byte placement, 48 bytes in all,
    // under a value named after the kind's id.
    EXPECT_EQ(int(4 + kWindowPlacementBytes), key.GetBinarySize(GuidToString(kKindAGuid).c_str()));

    CTestView* pNext = Open(kKindACommand);
    ASSERT_NE(nullptr, pNext);
    EXPECT_EQ(77u, pNext->m_nValue);
    ASSERT_EQ(1u, pNext->m_loads.size());
    // With this flag set the test view takes the number but ignores the saved placement, so the
    // new window stays where it was opened.
    EXPECT_TRUE(pNext->m_loads[0].bFromLayout);
}

TEST_F(ViewFramework, ASecondViewStartsFromTheOpenViewsLatestSettings)
{
    CTestView* pFirst = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pFirst);
    // The first view stays open, so no close has saved the 5; opening the second has to collect it
    // from the live view.
    pFirst->m_nValue = 5;
    CTestView* pSecond = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(5u, pSecond->m_nValue);
}

TEST_F(ViewFramework, FactoriesAreCalledInCommandOrderUntilOneFails)
{
    struct CCase { BOOL bFirstResult; size_t nSecondCalls; BOOL bResult; };
    // Each round makes three calls: initialise, start and exit. If A succeeds, B gets 3 * 1 = 3
    // calls; if A fails, B gets 3 * 0 = 0 and the failure is returned.
    const CCase kCases[] = {{TRUE, 1, TRUE}, {FALSE, 0, FALSE}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.bFirstResult);
        // The fixture has already initialised both kinds, so their call lists are not empty here.
        g_kindA.m_calls.clear();
        g_kindB.m_calls.clear();
        g_kindA.m_bInitResult = c.bFirstResult;
        EXPECT_EQ(c.bResult, SetViewFactoryRegistry(&m_registry));
        EXPECT_EQ(c.bResult, InitViewFactories());
        EXPECT_EQ(c.bResult, ExitViewFactories());
        EXPECT_EQ(3u, g_kindA.m_calls.size());
        EXPECT_EQ(3 * c.nSecondCalls, g_kindB.m_calls.size());
    }
    // Left at FALSE, this would make the fixture's Start fail in later tests, because it registers
    // the same global kind.
    g_kindA.m_bInitResult = TRUE;
}

TEST_F(ViewFramework, TheTenthCascadePositionIsTheFirstAgain)
{
    std::vector<CRect> rects(10);
    for (CRect& rc : rects)
        ASSERT_TRUE(NextCascadeRect(rc));
    EXPECT_EQ(rects[0], rects[9]);
    // Nine positions, one and a half caption heights apart.
    const int nStep = static_cast<int>(1.5 * GetSystemMetrics(SM_CYCAPTION));
    std::vector<int> lefts;
    for (int i = 0; i < 9; ++i)
        lefts.push_back(rects[i].left);
    // Sorting makes the check independent of which of the nine positions the run began at.
    std::sort(lefts.begin(), lefts.end());
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(nStep, lefts[i] - lefts[i - 1]);
    CRect rcClient;
    CWnd::FromHandle(m_pMain->m_hWndMDIClient)->GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width() * 3 / 4, rects[0].Width());
}

TEST_F(ViewFramework, TheWindowsOfAViewLeadToItsInterface)
{
    CTestView* pView = Open(kKindACommand);
    ASSERT_NE(nullptr, pView);
    CMDIChildWnd* pChild = pView->GetMDIChildFrame();
    ASSERT_NE(nullptr, pChild);
    EXPECT_EQ(pChild, pView->GetFrame());
    EXPECT_EQ(pView, pView->GetView());
    EXPECT_EQ(pView, FindAppView(pChild));
    EXPECT_EQ(pView, FindAppView(pView));
    // The main frame hosts views but is not part of one, so the search gives null.
    EXPECT_EQ(nullptr, FindAppView(m_pMain));
    pView->SetFocus();
    EXPECT_EQ(pView, GetFocusedAppView());
}

TEST_F(ViewFramework, TargetTracksComeFromTheTrackViewWhenAViewShowsNone)
{
    CTestView* pView = Open(kKindBCommand, FALSE);
    ASSERT_NE(nullptr, pView);
    CTrackSet tracks;
    // Having no tracks and no track view is still a success; the set just stays empty.
    EXPECT_TRUE(pView->GetTargetTracks(pView, tracks));
    EXPECT_TRUE(tracks.empty());

    m_registry.Add(kTrackViewCommandId, &g_trackKind);
    CTestView* pTrackView = Open(kTrackViewCommandId);
    ASSERT_NE(nullptr, pTrackView);
    EXPECT_EQ(pTrackView, FindTrackViewOwner(m_pDoc));
    pTrackView->m_tracks = {2, 5};
    EXPECT_TRUE(pView->GetTargetTracks(pView, tracks));
    EXPECT_EQ((CTrackSet{2, 5}), tracks);

    pView->m_tracks = {7};
    // The test view's GetTrackSet inserts into the set it is given, so 2 and 5 could otherwise
    // remain beside 7.
    tracks.clear();
    EXPECT_TRUE(pView->GetTargetTracks(pView, tracks));
    EXPECT_EQ(CTrackSet{7}, tracks);
}

TEST_F(ViewFramework, TheFocusedViewsTracksAreOfferedUnlessItHostsTheTrackView)
{
    CTestView* pView = Open(kKindACommand);
    ASSERT_NE(nullptr, pView);
    pView->m_tracks = {6, 2};
    m_registry.Add(kTrackViewCommandId, &g_trackKind);
    CTestView* pTrackView = Open(kTrackViewCommandId);
    ASSERT_NE(nullptr, pTrackView);
    pTrackView->m_tracks = {9};
    // Starts non-empty to show that a refused request also clears the caller's list.
    std::vector<int> tracks = {1};

    m_pMain->SetFocus();
    EXPECT_FALSE(GetFocusedAppViewTracks(m_pDoc, tracks));
    EXPECT_TRUE(tracks.empty());
    pTrackView->SetFocus();
    EXPECT_FALSE(GetFocusedAppViewTracks(m_pDoc, tracks));
    pView->SetFocus();
    EXPECT_TRUE(GetFocusedAppViewTracks(m_pDoc, tracks));
    // The view was given 6 before 2; the tracks come back in ascending order.
    EXPECT_EQ((std::vector<int>{2, 6}), tracks);
}

} // namespace
