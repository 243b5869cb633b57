/*
 * Drives the caption, system menu and menu keys of MDI child windows with simulated mouse and
 * keyboard input. The fixture registers menus, builds a main frame and opens children through a
 * document template. The child and main frame classes log each WM_SYSCOMMAND they get into one
 * shared list, so a test can check which commands an action sent and in what order. Helpers turn
 * places on the caption into screen points and then into the coordinates of the QMdiSubWindow that
 * receives the mouse. The lists are globals, so SetUp empties them before each test.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CView.h"
#include "platform/ui/SystemMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/tests/MenuSteps.h"
#include "platform/ui/tests/PlainView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kMenuMainResource = 970;
constexpr UINT kMenuChildResource = 971;
constexpr UINT kIdAlpha = 600;
constexpr UINT kIdBeta = 601;
constexpr UINT kIdCaptionButton = 602;
// The low four bits are zero, because the system keeps those bits of a WM_SYSCOMMAND wParam for
// itself.
constexpr UINT kSysExtra = 0x1E0;
constexpr LRESULT kHitExtra = 20000;

std::vector<WPARAM> g_sysCommands;
std::vector<bool> g_sysMenuMaxEnabled;   // SC_MAXIMIZE's state as the system menu opened
std::vector<UINT> g_childCommands;

// Records the system commands it gets, then handles them as any child does.
class CLogChild : public CMDIChildWnd
{
public:
    CLogChild()
    {
        // An added caption button with this ID in its wParam ends up here, which shows that the
        // click reached the child's command handling.
        AddCommand(kIdCaptionButton, [] { g_childCommands.push_back(kIdCaptionButton); });
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOMMAND)
            g_sysCommands.push_back(wParam);
        // A nonzero high word of lParam marks the window's system menu, so ordinary popups are not
        // logged.
        if (message == WM_INITMENUPOPUP && HIWORD(lParam)) {
            const UINT nState = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam))->GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND);
            g_sysMenuMaxEnabled.push_back(!(nState & MF_GRAYED));
        }
        // The message still goes to the base class, so the tests see the real effect of a command
        // as well as its log entry.
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

class CLogMainFrame : public CMDIFrameWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SYSCOMMAND) {
            g_sysCommands.push_back(wParam);
            // The mask drops the four low bits reserved by the system before comparing. The
            // command has been logged by now, so Alt+F4 can be checked while the main window stays
            // open for the rest of the test.
            if ((wParam & 0xFFF0) == SC_CLOSE)
                return 0;   // the test ends the main window itself
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class SystemMenu : public UiTest
{
protected:
    CTestApp m_app;
    // Documents opened through this template get a CLogChild frame with the three-popup child
    // menu, so their system commands are logged.
    CMultiDocTemplate m_template{kMenuChildResource, [] { return new CDocument; }, [] { return new CLogChild; },
                                 [] { return new CPlainView; }};
    CLogMainFrame* m_pMain = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        g_sysCommands.clear();
        g_sysMenuMaxEnabled.clear();
        g_childCommands.clear();
        // The menus must be registered before LoadFrame, which loads the main one by its ID. The
        // main menu has one popup and the child menu three, so the count on the bar tells which of
        // them is shown.
        GetResources().RegisterMenu("test", kMenuMainResource, {MenuPopup("&Alpha", {MenuItem("One", kIdAlpha)})});
        GetResources().RegisterMenu("test", kMenuChildResource,
                                    {MenuPopup("&Alpha", {MenuItem("One", kIdAlpha)}),
                                     MenuPopup("&Beta", {MenuItem("Two", kIdBeta)}),
                                     MenuPopup("&Вид", {MenuItem("Три", kIdBeta)})});
        m_pMain = new CLogMainFrame;
        ASSERT_TRUE(m_pMain->LoadFrame(kMenuMainResource));
        m_app.m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 800, 600);
        m_pMain->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // A test that stopped early may leave a popup open; it is closed before the windows under
        // it go.
        if (QWidget* pPopup = QApplication::activePopupWidget())
            pPopup->close();
        // Documents close before the main frame, as when the program ends, so no child frame
        // outlives the test holding the focus.
        for (POSITION pos; (pos = m_template.GetFirstDocPosition()) != nullptr;)
            m_template.GetNextDoc(pos)->OnCloseDocument();
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }

    // Opens a new document and returns the child frame around its first view, or null when no
    // document could be made. The fixed place and size keep caption points such as x = 120 clear
    // of the icon and the buttons.
    CMDIChildWnd* Open(const char* pszTitle)
    {
        CDocument* pDoc = m_template.OpenDocumentFile(nullptr);
        if (!pDoc)
            return nullptr;
        POSITION pos = pDoc->GetFirstViewPosition();
        auto* pChild = dynamic_cast<CMDIChildWnd*>(pDoc->GetNextView(pos)->GetParentFrame());
        pChild->SetWindowText(pszTitle);
        pChild->MoveWindow(10, 10, 300, 200);
        PumpUiEvents();
        return pChild;
    }
    // The child's own widget sits inside a QMdiSubWindow. The caption and borders belong to that
    // outer widget, so mouse input for them has to go there.
    static QMdiSubWindow* Sub(CWnd* pChild) { return qobject_cast<QMdiSubWindow*>(pChild->GetSafeWidget()->parentWidget()); }
    // A point of the subwindow in its own coordinates.
    static QPoint Local(CWnd* pChild, CPoint ptScreen) { return Sub(pChild)->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y)); }
    // Positions count from the right end of the caption: 0 is close, 1 maximize, 2 minimize, and 3
    // the first place for an added button.
    static CPoint ButtonCentre(CWnd* pChild, int nPosition)
    {
        CRect rc;
        EXPECT_TRUE(GetCaptionButtonRect(pChild, nPosition, &rc));
        return rc.CenterPoint();
    }
    // Takes x from the subwindow's left edge, sets y five pixels below the top border, and returns
    // a screen point, as HitTest and Local expect.
    static CPoint CaptionPoint(CWnd* pChild, int x)
    {
        const QPoint pt = Sub(pChild)->mapToGlobal(QPoint(x, GetSystemMetrics(SM_CYFRAME) + 5));
        return CPoint(pt.x(), pt.y());
    }
    // Asks the window directly, without moving the mouse; the screen point travels in lParam as
    // two 16-bit halves.
    static LRESULT HitTest(CWnd* pChild, CPoint ptScreen)
    {
        return pChild->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y));
    }
    // Takes a screen point and pumps events afterwards, so work queued by the click is done before
    // the caller checks the result.
    static void Click(CWnd* pChild, CPoint ptScreen)
    {
        QTest::mouseClick(Sub(pChild), Qt::LeftButton, {}, Local(pChild, ptScreen));
        PumpUiEvents();
    }
    // Gives the focus to the child's view and returns its widget, so that keys start where a
    // user's typing would.
    QWidget* Focus(CMDIChildWnd* pChild)
    {
        CView* pView = pChild->GetActiveView();
        pView->SetFocus();
        return pView->GetSafeWidget();
    }
    // Looks the bar up afresh on each call and gives null when the frame has none, so no pointer
    // is kept across a menu change.
    QMenuBar* Bar() const { return m_pMain->GetSafeWidget()->findChild<QMenuBar*>(); }
};

TEST_F(SystemMenu, TheCaptionAnswersTheHitTestOfEachPart)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    CRect rcClient;
    pChild->GetClientRect(&rcClient);
    pChild->ClientToScreen(&rcClient);
    CRect rcWindow;
    pChild->GetWindowRect(&rcWindow);
    // The client area starts below the top border and the caption, which fixes the height of the
    // strip tested next.
    EXPECT_EQ(rcWindow.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION), rcClient.top);

    struct CCase { const char* szName; CPoint pt; LRESULT nHit; };
    // The window rectangle's right and bottom lie just outside the window, so the corner case
    // steps back one pixel to hit the last one inside.
    const CCase kCases[] = {
        {"caption", CaptionPoint(pChild, 120), HTCAPTION},
        {"icon", CaptionPoint(pChild, 8), HTSYSMENU},
        {"close", ButtonCentre(pChild, 0), HTCLOSE},
        {"maximize", ButtonCentre(pChild, 1), HTMAXBUTTON},
        {"minimize", ButtonCentre(pChild, 2), HTMINBUTTON},
        {"client", rcClient.CenterPoint(), HTCLIENT},
        {"bottom right", CPoint(rcWindow.right - 1, rcWindow.bottom - 1), HTBOTTOMRIGHT},
        {"left edge", CPoint(rcWindow.left + 1, rcWindow.CenterPoint().y), HTLEFT},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.nHit, HitTest(pChild, c.pt));
    }
}

TEST_F(SystemMenu, TheCaptionLooksActiveOnlyOnTheActiveChild)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    ASSERT_TRUE(pFirst && pSecond);
    m_pMain->MDIActivate(pFirst);
    PumpUiEvents();
    // The first caption pixel inside the left border and one row below the top one, in the
    // subwindow's own coordinates because grab() paints that widget.
    const QPoint ptCaption(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME) + 1);
    const auto captionColour = [&ptCaption](CWnd* pChild) {
        return QColor(Sub(pChild)->grab().toImage().pixel(ptCaption));
    };
    // A COLORREF keeps red in its lowest byte, unlike a QRgb, so the colour is taken apart and
    // rebuilt before the comparison.
    EXPECT_EQ(QColor(GetRValue(GetSysColor(COLOR_ACTIVECAPTION)), GetGValue(GetSysColor(COLOR_ACTIVECAPTION)),
                     GetBValue(GetSysColor(COLOR_ACTIVECAPTION))),
              captionColour(pFirst));
    EXPECT_EQ(QColor(GetRValue(GetSysColor(COLOR_INACTIVECAPTION)), GetGValue(GetSysColor(COLOR_INACTIVECAPTION)),
                     GetBValue(GetSysColor(COLOR_INACTIVECAPTION))),
              captionColour(pSecond));
    m_pMain->MDIActivate(pSecond);
    PumpUiEvents();
    // After the switch the two captions must still differ, so the first child has to be repainted
    // as well as the second.
    EXPECT_NE(captionColour(pSecond), captionColour(pFirst));
}

TEST_F(SystemMenu, CaptionButtonsAndDoubleClicksSendSystemCommands)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    QMdiSubWindow* pSub = Sub(pChild);

    // The button at position 1 maximizes and then restores. ButtonCentre is worked out again for
    // each click, because the button moves when the window changes size.
    Click(pChild, ButtonCentre(pChild, 1));
    EXPECT_TRUE(pSub->isMaximized());
    Click(pChild, ButtonCentre(pChild, 1));
    EXPECT_FALSE(pSub->isMaximized());
    QTest::mouseDClick(pSub, Qt::LeftButton, {}, Local(pChild, CaptionPoint(pChild, 120)));
    PumpUiEvents();
    EXPECT_TRUE(pSub->isMaximized());
    QTest::mouseDClick(pSub, Qt::LeftButton, {}, Local(pChild, CaptionPoint(pChild, 120)));
    PumpUiEvents();
    EXPECT_FALSE(pSub->isMaximized());
    // The same holds for position 2: on a minimized child it sends SC_RESTORE, not SC_MINIMIZE
    // again.
    Click(pChild, ButtonCentre(pChild, 2));
    EXPECT_TRUE(pSub->isMinimized());
    Click(pChild, ButtonCentre(pChild, 2));
    EXPECT_FALSE(pSub->isMinimized());
    EXPECT_EQ((std::vector<WPARAM>{SC_MAXIMIZE, SC_RESTORE, SC_MAXIMIZE, SC_RESTORE, SC_MINIMIZE, SC_RESTORE}), g_sysCommands);

    // Pressed on a button and let go elsewhere: nothing.
    const QPoint ptClose = Local(pChild, ButtonCentre(pChild, 0));
    QTest::mousePress(pSub, Qt::LeftButton, {}, ptClose);
    QTest::mouseMove(pSub, ptClose + QPoint(-60, 0));
    QTest::mouseRelease(pSub, Qt::LeftButton, {}, ptClose + QPoint(-60, 0));
    PumpUiEvents();
    // The count stays at the six commands checked above, so the broken-off press on the close
    // button sent nothing.
    EXPECT_EQ(6u, g_sysCommands.size());

    // The handle is taken before the click, because closing destroys the window and pChild must
    // not be used after that.
    const HWND hChild = pChild->m_hWnd;
    Click(pChild, ButtonCentre(pChild, 0));
    EXPECT_EQ(SC_CLOSE, g_sysCommands.back());
    EXPECT_FALSE(IsWindow(hChild));
}

TEST_F(SystemMenu, AnAddedCaptionButtonSendsItsMessageAndAnswersItsHitCode)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    // No position is given, and the button lands at 3, the first place left of the standard three.
    CAPTIONBUTTON button;
    button.nHitCode = kHitExtra;
    button.strToolTip = "Замок";
    button.wParam = kIdCaptionButton;
    EXPECT_TRUE(AddCaptionButton(pChild, button));

    struct CCase { const char* szName; LRESULT nHit; int nPosition; };
    // Each case breaks one rule only: the first two ask for the free place 4 with a code already
    // in use, the last brings a new code but asks for the maximize button's place.
    const CCase kRefused[] = {{"taken code", kHitExtra, 4}, {"standard code", HTCLOSE, 4}, {"standard place", 20001, 1}};
    for (const CCase& c : kRefused) {
        SCOPED_TRACE(c.szName);
        CAPTIONBUTTON other;
        other.nHitCode = c.nHit;
        other.nPosition = c.nPosition;
        EXPECT_FALSE(AddCaptionButton(pChild, other));
    }
    CRecordingWnd topLevel;
    ASSERT_TRUE(topLevel.CreateTopLevel());
    // A top-level window is refused too, even with a button that the child accepted.
    EXPECT_FALSE(AddCaptionButton(&topLevel, button));

    EXPECT_EQ(kHitExtra, HitTest(pChild, ButtonCentre(pChild, 3)));
    Click(pChild, ButtonCentre(pChild, 3));
    EXPECT_EQ((std::vector<UINT>{kIdCaptionButton}), g_childCommands);

    // Checked, the button is drawn pushed in: its top-left edge turns dark.
    CRect rc;
    GetCaptionButtonRect(pChild, 3, &rc);
    // The same pixel is read before and after the check, so only the way the button is drawn can
    // change it.
    const QPoint ptEdge = Local(pChild, rc.TopLeft());
    const QRgb raised = Sub(pChild)->grab().toImage().pixel(ptEdge);
    EXPECT_TRUE(CheckCaptionButton(pChild, kHitExtra, TRUE));
    EXPECT_NE(raised, Sub(pChild)->grab().toImage().pixel(ptEdge));

    EXPECT_TRUE(RemoveCaptionButton(pChild, kHitExtra));
    // With the button gone its place is plain caption again. GetCaptionButtonRect still gives a
    // rectangle for the empty place, which ButtonCentre relies on here.
    EXPECT_EQ(HTCAPTION, HitTest(pChild, ButtonCentre(pChild, 3)));
}

TEST_F(SystemMenu, MoveAndSizeTrackTheKeyboard)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    QMdiSubWindow* pSub = Sub(pChild);
    const QRect before = pSub->geometry();
    struct CCase { const char* szName; UINT nCommand; QRect expected; };
    // Two presses of Right add up to 10 pixels in either mode. The size case starts from where the
    // move case left the window, so its expected rectangle has the shift and also a right edge 10
    // further out.
    const CCase kCases[] = {
        {"move", SC_MOVE, before.translated(10, 0)},
        {"size", SC_SIZE, before.translated(10, 0).adjusted(0, 0, 10, 0)},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        pChild->SendMessage(WM_SYSCOMMAND, c.nCommand);
        // The keys go to the subwindow while it tracks, and Return ends the tracking, so the next
        // case starts from a settled geometry.
        QTest::keyClick(pSub, Qt::Key_Right);
        QTest::keyClick(pSub, Qt::Key_Right);
        QTest::keyClick(pSub, Qt::Key_Return);
        PumpUiEvents();
        EXPECT_EQ(c.expected, pSub->geometry());
    }
}

TEST_F(SystemMenu, TheSystemMenuHoldsTheStandardItemsAndTheProgramsOwn)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    CMenu* pMenu = pChild->GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, pMenu);
    // Asking again gives the same menu, so an item appended through this pointer is still there
    // when the menu opens.
    EXPECT_EQ(pMenu, pChild->GetSystemMenu(FALSE));
    std::vector<UINT> ids;
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i)
        ids.push_back(pMenu->GetMenuItemID(static_cast<int>(i)));
    // Separators report the ID 0, which accounts for the two zeros in the list.
    EXPECT_EQ((std::vector<UINT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE, 0, SC_NEXTWINDOW}), ids);
    CRecordingWnd topLevel;
    ASSERT_TRUE(topLevel.CreateTopLevel());
    // GetMenuState answers -1 for an item that does not exist: a top-level window has no next
    // child to switch to.
    EXPECT_EQ(-1, static_cast<int>(topLevel.GetSystemMenu(FALSE)->GetMenuState(SC_NEXTWINDOW, MF_BYCOMMAND)));

    pMenu->AppendMenu(MF_STRING, kSysExtra, "Extra");
    // The choice is set up before the click that opens the menu. The click lands at x = 8, on the
    // caption's icon.
    ChooseWhenShown(kSysExtra);
    QTest::mouseClick(Sub(pChild), Qt::LeftButton, {}, Local(pChild, CaptionPoint(pChild, 8)));
    PumpUiEvents();
    EXPECT_EQ((std::vector<WPARAM>{kSysExtra}), g_sysCommands);

    // From Alt+Space, while maximised: maximising is offered no more.
    pChild->ShowWindow(SW_SHOWMAXIMIZED);
    ChooseWhenShown(SC_RESTORE);
    QTest::keyClick(Focus(pChild), Qt::Key_Space, Qt::AltModifier);
    PumpUiEvents();
    // One entry for each opening: true from the icon at normal size, false from Alt+Space while
    // maximized.
    EXPECT_EQ((std::vector<bool>{true, false}), g_sysMenuMaxEnabled);
    EXPECT_EQ(SC_RESTORE, g_sysCommands.back());
    EXPECT_FALSE(Sub(pChild)->isMaximized());

    // TRUE throws the changed menu away and returns null; the next call with FALSE gives a
    // standard menu without the extra item.
    EXPECT_EQ(nullptr, pChild->GetSystemMenu(TRUE));
    EXPECT_EQ(static_cast<UINT>(-1), pChild->GetSystemMenu(FALSE)->GetMenuState(kSysExtra, MF_BYCOMMAND));
}

TEST_F(SystemMenu, ControlF4AndF6CloseAndCycleTheActiveChildAltF4TheMainWindow)
{
    CMDIChildWnd* pFirst = Open("first");
    CMDIChildWnd* pSecond = Open("second");
    ASSERT_TRUE(pFirst && pSecond);
    m_pMain->MDIActivate(pSecond);
    // With two children open, the next one after the second is the first.
    QTest::keyClick(Focus(pSecond), Qt::Key_F6, Qt::ControlModifier);
    PumpUiEvents();
    EXPECT_EQ(pFirst, m_pMain->MDIGetActive());

    // Only the handle is used after Ctrl+F4, since the child is destroyed by then.
    const HWND hFirst = pFirst->m_hWnd;
    QTest::keyClick(Focus(pFirst), Qt::Key_F4, Qt::ControlModifier);
    PumpUiEvents();
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_EQ(pSecond, m_pMain->MDIGetActive());

    QTest::keyClick(Focus(pSecond), Qt::Key_F4, Qt::AltModifier);
    PumpUiEvents();
    // Both frame classes write to this list: the first SC_CLOSE comes from the child, the second
    // from the main frame, which logs it and stays open.
    EXPECT_EQ((std::vector<WPARAM>{SC_NEXTWINDOW, SC_CLOSE, SC_CLOSE}), g_sysCommands);
}

TEST_F(SystemMenu, F10ALoneAltAndMnemonicsOpenTheMenuBar)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    m_pMain->MDIActivate(pChild);
    m_pMain->DrawMenuBar();
    PumpUiEvents();
    ASSERT_NE(nullptr, Bar());
    // Three entries mean that the active child's menu has replaced the main frame's single popup.
    ASSERT_EQ(3, Bar()->actions().size());

    // F10 and Alt alone select the bar's first menu and drop none; a letter drops its menu.
    struct CCase { const char* szName; Qt::Key key; Qt::KeyboardModifiers modifiers; int nMenu; bool bDropped; };
    // nMenu is the index on the bar, or -1 when the key must leave the bar alone. Alt+D expects
    // index 2 because the Russian letter В sits on the D key.
    const CCase kCases[] = {
        {"F10", Qt::Key_F10, Qt::NoModifier, 0, false},
        {"Alt alone", Qt::Key_Alt, Qt::NoModifier, 0, false},
        {"Alt+B", Qt::Key_B, Qt::AltModifier, 1, true},
        {"Alt+A", Qt::Key_A, Qt::AltModifier, 0, true},
        {"Alt+D, the key of the Russian letter", Qt::Key_D, Qt::AltModifier, 2, true},
        {"Alt+Z, no such mnemonic", Qt::Key_Z, Qt::AltModifier, -1, false},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, -1, false},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        // Focus puts the keyboard back in the view each time, so no case depends on where the one
        // before left it.
        QTest::keyClick(Focus(pChild), c.key, c.modifiers);
        PumpUiEvents();
        QWidget* pPopup = QApplication::activePopupWidget();
        if (c.nMenu < 0) {
            EXPECT_EQ(nullptr, pPopup);
            EXPECT_EQ(nullptr, Bar()->activeAction());
            continue;
        }
        EXPECT_EQ(Bar()->actions()[c.nMenu], Bar()->activeAction());
        // For F10 and Alt alone the expected popup is null: the entry is selected but its menu
        // stays closed.
        EXPECT_EQ(c.bDropped ? Bar()->actions()[c.nMenu]->menu() : nullptr, pPopup);
        if (pPopup)
            pPopup->close();
        // Escape leaves the bar, and the keys go back where they were.
        if (Bar()->hasFocus())
            QTest::keyClick(Bar(), Qt::Key_Escape);
        // Clears the selection, or the next case that expects no active entry would find this one.
        Bar()->setActiveAction(nullptr);
        PumpUiEvents();
    }
}

// Once the bar is selected, the arrows walk it and Down drops the selected menu; a letter
// drops its menu, the Russian one by its key too.
TEST_F(SystemMenu, TheSelectedMenuBarTakesArrowsAndLetters)
{
    CMDIChildWnd* pChild = Open("child");
    ASSERT_NE(nullptr, pChild);
    m_pMain->MDIActivate(pChild);
    m_pMain->DrawMenuBar();
    PumpUiEvents();
    ASSERT_NE(nullptr, Bar());
    QTest::keyClick(Focus(pChild), Qt::Key_Alt);
    PumpUiEvents();
    ASSERT_EQ(Bar()->actions()[0], Bar()->activeAction());
    // Keys now go to the bar itself. Right moves from entry 0 to entry 1 and opens nothing.
    QTest::keyClick(Bar(), Qt::Key_Right);
    EXPECT_EQ(Bar()->actions()[1], Bar()->activeAction());
    EXPECT_EQ(nullptr, QApplication::activePopupWidget());
    // No Alt is needed once the bar is selected, and the letter wins over the selected entry: D
    // opens menu 2 although entry 1 is current.
    QTest::keyClick(Bar(), Qt::Key_D);
    PumpUiEvents();
    EXPECT_EQ(Bar()->actions()[2]->menu(), QApplication::activePopupWidget());
    if (QWidget* pPopup = QApplication::activePopupWidget())
        pPopup->close();
    Bar()->setActiveAction(nullptr);
    PumpUiEvents();
}

} // namespace
