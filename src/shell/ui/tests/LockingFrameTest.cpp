/*
 * Exercises the lock of an MDI child frame through its system menu, caption button, saved state
 * and close commands, and the caption a view makes from the document title. Two view kinds are
 * registered, one hosted in a frame that locks and floats, the other in a plain CChildFrame.
 * OpenFrame opens a view of either kind and hands back its frame unlocked at a fixed size. The
 * tests then act by menu, mouse, key or message and read the outcome from IsLocked, the menu's
 * check mark and the button's pixels. Float requests land in the global g_floatRects, which SetUp
 * empties before each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/base/CMemFile.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/tests/MenuSteps.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/resources.h"
#include "uikit/ui/tests/ViewTestKinds.h"

namespace {

constexpr UINT kLockKindCommand = 40011;
constexpr UINT kPlainKindCommand = 40012;
const GUID kLockKindGuid{0x12121212, 0x3434, 0x5656, {1, 1, 2, 2, 3, 3, 4, 4}};
const GUID kPlainKindGuid{0x78787878, 0x9A9A, 0xBCBC, {4, 4, 3, 3, 2, 2, 1, 1}};

// Kept outside the frame class, so a test can read the requests through a plain CChildFrame
// pointer.
std::vector<CRect> g_floatRects;

// A locking frame that can float, recording where it was asked to float and counting the
// captions set.
class CFloatRecordingFrame : public CLockingChildFrame
{
public:
    CFloatRecordingFrame() : CLockingChildFrame(TRUE) {}
    // The base is not called, so the frame stays where it is and only the requested rectangle is
    // kept.
    void MakeFloating(const RECT& rcScreen) override { g_floatRects.emplace_back(rcScreen); }

    int m_nCaptionsSet = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Each WM_SETTEXT counts, even one that repeats the present text, and still goes on to the
        // base so the caption really changes.
        if (message == WM_SETTEXT)
            ++m_nCaptionsSet;
        return CLockingChildFrame::WindowProc(message, wParam, lParam);
    }
};

// Names its window after the document.
class CCaptionView : public CTestView
{
public:
    using CTestView::CTestView;
    // strCaption comes in holding the document's title and goes out as the window's caption:
    // "Song" becomes "Song - piano".
    void GetCaption(CString& strCaption) override { strCaption = strCaption + " - piano"; }
};

// The lambda can name the kind it is helping to initialise because a global needs no capture; the
// pointer ties each view to its kind.
CTestKind g_lockKind(kLockKindGuid, kLockKindCommand, FALSE, []() -> CView* { return new CCaptionView(&g_lockKind); });
CTestKind g_plainKind(kPlainKindGuid, kPlainKindCommand, FALSE, []() -> CView* { return new CTestView(&g_plainKind); });

class LockingFrame : public ViewFrameworkFixture
{
protected:
    void SetUp() override
    {
        ViewFrameworkFixture::SetUp();
        RegisterShellUiResources();
        g_floatRects.clear();
        // These factories choose the frame around each kind's view, which is why OpenFrame's
        // command number alone decides whether a test gets a locking frame or a plain one.
        g_lockKind.m_pfnMDIFrame = []() -> CFrameWnd* { return new CFloatRecordingFrame; };
        g_plainKind.m_pfnMDIFrame = []() -> CFrameWnd* { return new CChildFrame; };
        m_registry.Add(kLockKindCommand, &g_lockKind);
        m_registry.Add(kPlainKindCommand, &g_plainKind);
    }

    // Returns null when no view opens, so callers assert on the result before using it.
    CChildFrame* OpenFrame(UINT nCommand)
    {
        // FALSE turns reuse off, so two calls with the same command give two separate frames, as
        // the restore and close tests need.
        CTestView* pView = Open(nCommand, FALSE);
        if (!pView)
            return nullptr;
        auto* pFrame = dynamic_cast<CChildFrame*>(pView->GetMDIChildFrame());
        // A view opened without reuse starts locked.
        pFrame->SetLocked(FALSE);
        // The size is fixed and the events are pumped here so that the layout has settled before a
        // test measures the lock button or grabs its pixels.
        pFrame->MoveWindow(20, 20, 400, 300);
        PumpUiEvents();
        return pFrame;
    }
    // The title bar belongs to the QMdiSubWindow around the frame's widget, so caption clicks and
    // grabs have to go to that parent and not to the frame itself.
    static QMdiSubWindow* Sub(CWnd* pFrame) { return qobject_cast<QMdiSubWindow*>(pFrame->GetSafeWidget()->parentWidget()); }
    static QPoint Local(CWnd* pFrame, CPoint pt) { return Sub(pFrame)->mapFromGlobal(QPoint(pt.x, pt.y)); }
    // The result is in screen coordinates: fit for WM_NCHITTEST as it stands, but to be passed
    // through Local before a QTest mouse call. EXPECT is used because ASSERT needs a function
    // returning void.
    static CPoint LockButtonCentre(CWnd* pFrame)
    {
        CRect rc;
        EXPECT_TRUE(GetCaptionButtonRect(pFrame, kLockButtonPosition, &rc));
        return rc.CenterPoint();
    }
    static QImage LockButtonImage(CWnd* pFrame)
    {
        CRect rc;
        GetCaptionButtonRect(pFrame, kLockButtonPosition, &rc);
        const QPoint pt = Local(pFrame, rc.TopLeft());
        // The whole sub-window is grabbed and the button cut out, so comparing two results is not
        // disturbed by changes elsewhere in the caption.
        return Sub(pFrame)->grab().toImage().copy(pt.x(), pt.y(), rc.Width(), rc.Height());
    }
    // Gives the raw flags, which callers mask with MF_CHECKED. A command that is not in the menu
    // yields all bits set, the value the tests compare with to prove an item absent.
    static UINT LockState(CWnd* pFrame)
    {
        return pFrame->GetSystemMenu(FALSE)->GetMenuState(SC_LOCKCONTENTS, MF_BYCOMMAND);
    }
};

// The float item is added and then pruned with the commands the program never offers.
TEST_F(LockingFrame, TheSystemMenuOffersTheLockCheckedWhileLocked)
{
    CChildFrame* pFrame = OpenFrame(kLockKindCommand);
    ASSERT_NE(nullptr, pFrame);
    CMenu* pMenu = pFrame->GetSystemMenu(FALSE);
    const int nCount = static_cast<int>(pMenu->GetMenuItemCount());
    // The next check indexes back from the end by three, so a shorter menu has to stop the test
    // here.
    ASSERT_GE(nCount, 3);
    // The 0 in the middle is the ID of the separator that sets the lock item apart from the
    // standard commands.
    EXPECT_EQ((std::vector<UINT>{SC_NEXTWINDOW, 0, SC_LOCKCONTENTS}),
              (std::vector<UINT>{pMenu->GetMenuItemID(nCount - 3), pMenu->GetMenuItemID(nCount - 2),
                                 pMenu->GetMenuItemID(nCount - 1)}));
    EXPECT_EQ(static_cast<UINT>(-1), pMenu->GetMenuState(SC_FLOATFRAME, MF_BYCOMMAND));
    CString strLock;
    pMenu->GetMenuString(SC_LOCKCONTENTS, strLock, MF_BYCOMMAND);
    EXPECT_EQ("Замкнуть содержание", std::string(strLock));
    EXPECT_EQ(0u, LockState(pFrame) & MF_CHECKED);
    pFrame->SetLocked(TRUE);
    // No events are pumped after SetLocked, so the check mark has to follow the lock at once.
    EXPECT_EQ(MF_CHECKED, LockState(pFrame) & MF_CHECKED);

    // A frame that neither floats nor locks adds nothing.
    CChildFrame* pPlain = OpenFrame(kPlainKindCommand);
    ASSERT_NE(nullptr, pPlain);
    for (UINT nId : {SC_FLOATFRAME, SC_LOCKCONTENTS}) {
        SCOPED_TRACE(nId);
        EXPECT_EQ(static_cast<UINT>(-1), pPlain->GetSystemMenu(FALSE)->GetMenuState(nId, MF_BYCOMMAND));
    }
}

TEST_F(LockingFrame, ARestoredLockShowsItsCheckMark)
{
    CChildFrame* pSaved = OpenFrame(kLockKindCommand);
    CChildFrame* pRestored = OpenFrame(kLockKindCommand);
    ASSERT_TRUE(pSaved && pRestored);
    pSaved->SetLocked(TRUE);
    CMemFile file;
    ASSERT_TRUE(pSaved->SaveFrameState(&file));
    // Saving leaves the position behind the written state; loading must start from the beginning.
    file.SeekToBegin();
    // Taken before the load, as the picture the restored button must differ from.
    const QImage unlockedButton = LockButtonImage(pRestored);
    ASSERT_TRUE(pRestored->LoadFrameState(&file));
    EXPECT_TRUE(pRestored->IsLocked());
    EXPECT_EQ(MF_CHECKED, LockState(pRestored) & MF_CHECKED);
    EXPECT_NE(unlockedButton, LockButtonImage(pRestored));
}

TEST_F(LockingFrame, TheLockItemTogglesTheLockAndTheFloatCommandFloatsAtTheWindow)
{
    CChildFrame* pFrame = OpenFrame(kLockKindCommand);
    ASSERT_NE(nullptr, pFrame);
    // OpenFrame leaves the frame unlocked, so the first choice has to lock it and the second to
    // unlock it.
    for (const BOOL bLocked : {TRUE, FALSE}) {
        SCOPED_TRACE(bLocked);
        // The choice is set up before the menu opens, because it is made while the menu is
        // showing.
        ChooseWhenShown(SC_LOCKCONTENTS);
        ShowSystemMenu(pFrame, CPoint(30, 30));
        PumpUiEvents();
        EXPECT_EQ(bLocked, pFrame->IsLocked());
        EXPECT_EQ(bLocked ? MF_CHECKED : 0u, LockState(pFrame) & MF_CHECKED);
    }

    CRect rcWindow;
    pFrame->GetWindowRect(&rcWindow);
    // Sent straight to the frame, since the system menu does not list the float command.
    pFrame->SendMessage(WM_SYSCOMMAND, SC_FLOATFRAME);
    // Comparing the whole vector proves that there was exactly one request, and that it was for
    // the window's own rectangle.
    EXPECT_EQ((std::vector<CRect>{rcWindow}), g_floatRects);
}

TEST_F(LockingFrame, TheLockButtonTogglesTheLockWhenReleasedOverIt)
{
    CChildFrame* pFrame = OpenFrame(kLockKindCommand);
    ASSERT_NE(nullptr, pFrame);
    const CPoint ptButton = LockButtonCentre(pFrame);
    EXPECT_EQ(HTLOCKBUTTON, pFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptButton.x, ptButton.y)));
    const QImage unlocked = LockButtonImage(pFrame);

    QTest::mouseClick(Sub(pFrame), Qt::LeftButton, {}, Local(pFrame, ptButton));
    PumpUiEvents();
    EXPECT_TRUE(pFrame->IsLocked());
    EXPECT_EQ(MF_CHECKED, LockState(pFrame) & MF_CHECKED);
    EXPECT_NE(unlocked, LockButtonImage(pFrame));

    // Pressed, then let go off the button: nothing changes.
    const QPoint ptLocal = Local(pFrame, ptButton);
    QTest::mousePress(Sub(pFrame), Qt::LeftButton, {}, ptLocal);
    // The move is 80 pixels to the left at the same height, which takes the pointer off the button
    // before the release.
    QTest::mouseMove(Sub(pFrame), ptLocal + QPoint(-80, 0));
    QTest::mouseRelease(Sub(pFrame), Qt::LeftButton, {}, ptLocal + QPoint(-80, 0));
    PumpUiEvents();
    EXPECT_TRUE(pFrame->IsLocked());

    QTest::mouseClick(Sub(pFrame), Qt::LeftButton, {}, Local(pFrame, ptButton));
    PumpUiEvents();
    EXPECT_FALSE(pFrame->IsLocked());
    // Unlocking must bring back the very same pixels, with no pressed look left behind.
    EXPECT_EQ(unlocked, LockButtonImage(pFrame));
}

TEST_F(LockingFrame, TheLockBitmapsFollowTheCaptionButtonWidth)
{
    struct CCase { int cxButton; BOOL bLocked; UINT nBitmap; };
    // Widths 18 and 19 lie on either side of the switch between the two bitmap pairs: 18 gives 796
    // or 797, 19 gives 798 or 799, the locked one first.
    const CCase kCases[] = {{18, TRUE, 796}, {18, FALSE, 797}, {19, TRUE, 798}, {19, FALSE, 799}};
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.cxButton);
        EXPECT_EQ(c.nBitmap, LockBitmapId(c.bLocked, c.cxButton));
    }
}

// The lock keeps the frame's view from being reused; it does not keep the frame open.
TEST_F(LockingFrame, ALockedFrameStillClosesByEveryCloseCommand)
{
    CChildFrame* pBySysCommand = OpenFrame(kLockKindCommand);
    CChildFrame* pByKey = OpenFrame(kLockKindCommand);
    ASSERT_TRUE(pBySysCommand && pByKey);
    pBySysCommand->SetLocked(TRUE);
    pByKey->SetLocked(TRUE);
    // The handles are copied while the frames exist, because the frame pointers must not be used
    // once the windows have closed.
    const HWND hBySysCommand = pBySysCommand->m_hWnd;
    const HWND hByKey = pByKey->m_hWnd;

    pBySysCommand->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    PumpUiEvents();
    EXPECT_FALSE(IsWindow(hBySysCommand));

    // Ctrl+F4 is meant for the active child, so the frame is activated and its view given the
    // focus before the key is sent.
    pByKey->MDIActivate();
    CView* pView = pByKey->GetActiveView();
    pView->SetFocus();
    QTest::keyClick(pView->GetSafeWidget(), Qt::Key_F4, Qt::ControlModifier);
    PumpUiEvents();
    EXPECT_FALSE(IsWindow(hByKey));
}

TEST_F(LockingFrame, TheCaptionIsTheDocumentTitleThroughTheView)
{
    m_pDoc->SetTitle("Song");
    CChildFrame* pFrame = OpenFrame(kLockKindCommand);
    ASSERT_NE(nullptr, pFrame);
    CString strCaption;
    pFrame->GetWindowText(strCaption);
    EXPECT_EQ("Song - piano", std::string(strCaption));

    m_pDoc->SetTitle("Tune");
    m_pMain->PostMessage(WM_COMMAND, 0, 0);     // idle work follows a message
    PumpUiEvents();
    pFrame->GetWindowText(strCaption);
    EXPECT_EQ("Tune - piano", std::string(strCaption));

    // Idle work with nothing changed sets no caption: the title bars are not redrawn for it.
    auto* pRecording = dynamic_cast<CFloatRecordingFrame*>(pFrame);
    ASSERT_NE(nullptr, pRecording);
    // Reset after the rename has been handled, so that only the next round of idle work is
    // counted.
    pRecording->m_nCaptionsSet = 0;
    m_pMain->PostMessage(WM_COMMAND, 0, 0);
    PumpUiEvents();
    EXPECT_EQ(0, pRecording->m_nCaptionsSet);
    pFrame->GetWindowText(strCaption);
    EXPECT_EQ("Tune - piano", std::string(strCaption));
}

} // namespace
