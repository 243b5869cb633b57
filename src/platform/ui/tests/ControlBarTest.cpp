/*
 * Google Test cases drive tool bars, a status bar and dialog bars inside a real MDI frame, using
 * simulated mouse and key input as well as Win32-style messages. The fixture builds a new frame
 * for each test and opens one document, whose view holds the command, update and notification
 * handlers. Those handlers append words to g_log, and tests compare the log with what a click or
 * key should have caused. Other checks read button and pane state, rectangles in frame
 * coordinates, or drawn pixels. Bars are brought up to date in idle work, so events have to be
 * pumped between a change that relies on it and the check.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialogBar.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

constexpr UINT kMainResource = 980;
constexpr UINT kChildResource = 981;
// One id names both the bitmap and the tool bar resource, which is how LoadToolBar finds the
// images that belong to the buttons.
constexpr UINT kToolBarResource = 982;
constexpr UINT kDialogBarTemplate = 983;
constexpr UINT kIdPlay = 700;           // the view handles it
constexpr UINT kIdStop = 701;           // the view's update handler disables it
constexpr UINT kIdLoop = 702;           // a check box the view handles
constexpr UINT kIdRecord = 703;         // the view handles it
constexpr UINT kIdCombo = 710;
constexpr UINT kIdDialogButton = 711;
constexpr UINT kIdDialogEdit = 712;
constexpr UINT kIdIndicator = 720;      // the view's update handler disables it
// The two extra bars of the docking test take ids from the control bar range, distinct from each
// other and from the frame's own bars.
constexpr UINT kIdSecondBar = AFX_IDW_CONTROLBAR_FIRST + 8;
constexpr UINT kIdThirdBar = AFX_IDW_CONTROLBAR_FIRST + 9;

// Filled by the view's handlers in the order they run, and emptied in SetUp so that no entry
// carries over from an earlier test.
std::vector<std::string> g_log;

// Three 16 x 15 images: each a black square on the silver that becomes the face colour.
std::string ToolBarPixels()
{
    std::string pixels;
    // One character per pixel, row after row, 48 x 15 = 720 in total; each is an index into the
    // palette given with the bitmap, '0' black and '7' silver. The square covers columns 4 to 11
    // and rows 4 to 10 of each image, so it has 8 x 7 = 56 pixels and an equal margin of 4 on each
    // side.
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 48; ++x)
            pixels += (x % 16 >= 4 && x % 16 < 12 && y >= 4 && y < 11) ? '0' : '7';
    }
    return pixels;
}

// Has to run before the frame is created, because LoadFrame, LoadToolBar and the dialog bar look
// these resources up by id.
void RegisterBarResources()
{
    RegisterUiResources();
    // A command's string has two parts split by the newline: the status bar prompt, then the tool
    // tip. "Stop playback\nStop" gives the prompt "Stop playback" and the tip "Stop". The
    // indicator's string is the text of its pane.
    static const CStringResource kStrings[] = {
        {kIdPlay, "Start playback\nPlay"},
        {kIdStop, "Stop playback\nStop"},
        {kIdLoop, "Loop playback\nLoop"},
        {kIdIndicator, "LOOP"},
    };
    GetResources().RegisterStrings("test", kStrings);
    // Static, so the character pointer stored in the bitmap resource below stays valid after this
    // function returns.
    static const std::string s_pixels = ToolBarPixels();
    const CBitmapResource bitmaps[] = {{kToolBarResource, 48, 15,
                                        {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),
                                         RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128),
                                         RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255),
                                         RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)},
                                        s_pixels.c_str()}};
    GetResources().RegisterBitmaps("test", bitmaps);
    // The separator counts as an item but uses no image: Play is index 0, the separator 1, Stop 2
    // and Loop 3, while the three images go to Play, Stop and Loop. Several tests rely on these
    // indices.
    const CToolBarResource toolBars[] = {{kToolBarResource, {16, 15, {kIdPlay, ID_SEPARATOR, kIdStop, kIdLoop}}}};
    GetResources().RegisterToolBars("test", toolBars);
    // The order of the controls is also their Tab order: the button first, then the edit, both
    // with WS_TABSTOP.
    const CDialogResource dialogs[] = {
        {kDialogBarTemplate, {"", WS_CHILD, {0, 0, 120, 20}, "MS Sans Serif", 8,
                              {{"Button", "Go", static_cast<int>(kIdDialogButton), BS_PUSHBUTTON | WS_TABSTOP, {4, 3, 40, 14}},
                               {"Edit", "", static_cast<int>(kIdDialogEdit), WS_BORDER | WS_TABSTOP, {48, 3, 40, 14}}}}},
    };
    GetResources().RegisterDialogs("test", dialogs);
    // Both menus have Play in their first popup, so the menu test finds it there whichever of the
    // two the frame is showing.
    GetResources().RegisterMenu("test", kMainResource, {MenuPopup("&Файл", {MenuItem("Play", kIdPlay)})});
    GetResources().RegisterMenu("test", kChildResource,
                                {MenuPopup("&Transport", {MenuItem("Play", kIdPlay), MenuItem("Stop", kIdStop)})});
}

// The receiving end of the command route: what a bar or menu sends goes through the frame to this
// view while its child window is active.
class CBarView : public CView
{
public:
    CBarView()
    {
        AddCommand(kIdPlay, [] { g_log.push_back("play"); });
        AddCommand(kIdLoop, [] { g_log.push_back("loop"); });
        AddCommand(kIdRecord, [] { g_log.push_back("record"); });
        // Stop has an update handler but no command handler, so a "stop" entry can never appear in
        // the log. Play, Loop and Record are the reverse: with no update handler, they are enabled
        // because a command handler exists.
        AddUpdateCommandUI(kIdStop, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
        AddUpdateCommandUI(kIdIndicator, [](CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); });
        AddControlNotify(CBN_SELCHANGE, kIdCombo, [] { g_log.push_back("combo"); });
        AddCommand(kIdDialogButton, [] { g_log.push_back("dialog bar"); });
        // NMTOOLBAR begins with its NMHDR, which is what makes the cast valid. The button is asked
        // for its pressed state here, while the notification is being handled, because it is
        // released again by the time the click returns.
        AddNotify(TBN_DROPDOWN, AFX_IDW_TOOLBAR, [](NMHDR* pHdr, LRESULT* pResult) {
            const auto* pTb = reinterpret_cast<NMTOOLBAR*>(pHdr);
            const BOOL bPressed = static_cast<BOOL>(
                ::SendMessage(pHdr->hwndFrom, TB_ISBUTTONPRESSED, static_cast<WPARAM>(pTb->iItem), 0));
            // For Play, held down while its menu would be open, this gives "drop 700 pressed".
            g_log.push_back("drop " + std::to_string(pTb->iItem) + (bPressed ? " pressed" : ""));
            *pResult = TBDDRET_DEFAULT;
        });
    }

protected:
    void OnDraw(CDC*) override {}
};

class CBarFrame : public CMDIFrameWnd
{
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;

protected:
    // The base class goes first, since it creates the MDI client window that the bars are laid out
    // around. Returning -1 makes creation of the window fail, and with it LoadFrame in SetUp.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        // The leading ID_SEPARATOR is pane 0, where prompts and the ready text appear; the
        // indicator is pane 1.
        static const UINT kIndicators[] = {ID_SEPARATOR, kIdIndicator};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 2))
            return -1;
        // CBRS_TOOLTIPS is needed for the tool tip test. CBRS_FLYBY is left out and added only by
        // the test that needs it.
        if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS)
            || !m_wndToolBar.LoadToolBar(kToolBarResource))
            return -1;
        return 0;
    }
};

// The application's idle work brings the bars up to date.
class CBarApp : public CWinApp
{
};

class ControlBar : public UiTest
{
protected:
    CBarApp m_app;
    // The three factories allocate with new and hand the objects to the framework; the fixture
    // never deletes them.
    CMultiDocTemplate m_template{kChildResource, [] { return new CDocument; }, [] { return new CMDIChildWnd; },
                                 [] { return new CBarView; }};
    CBarFrame* m_pMain = nullptr;

    void SetUp() override
    {
        UiTest::SetUp();
        g_log.clear();
        RegisterBarResources();
        m_pMain = new CBarFrame;
        ASSERT_TRUE(m_pMain->LoadFrame(kMainResource));
        // Idle work starts from the application's main window, so this is set before events are
        // first pumped. TearDown also finds the frame through it.
        m_app.m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(40, 40, 640, 480);
        m_pMain->ShowWindow(SW_SHOW);
        // A null path opens a new, empty document, which creates the child window and the view
        // holding the handlers.
        ASSERT_NE(nullptr, m_template.OpenDocumentFile(nullptr));
        // Lets the first painting and idle update finish, so a test body starts with Stop and the
        // indicator already disabled.
        PumpUiEvents();
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp failed. If LoadFrame failed, the main window
        // was not set yet and there is nothing to destroy here.
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        UiTest::TearDown();
    }

    CToolBar& ToolBar() { return m_pMain->m_wndToolBar; }
    CStatusBar& StatusBar() { return m_pMain->m_wndStatusBar; }
    // In the tool bar's client coordinates, as Click expects. The position is worked out afresh on
    // each call, because tests change button widths and insert items. The command has to be on the
    // bar.
    CPoint ButtonCentre(UINT nID)
    {
        CRect rc;
        ToolBar().GetItemRect(ToolBar().CommandToIndex(nID), &rc);
        return rc.CenterPoint();
    }
    // pt is relative to wnd itself, not to the frame. Pumping afterwards lets posted work and idle
    // updates finish, so callers can check the log and button states at once.
    void Click(CWnd& wnd, CPoint pt)
    {
        QTest::mouseClick(wnd.GetSafeWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
        PumpUiEvents();
    }
    // A rectangle of a window in the frame's client coordinates.
    CRect InFrame(CWnd& wnd)
    {
        // Going through screen coordinates makes rectangles comparable between windows with
        // different parents, such as bars docked on different sides.
        CRect rc;
        wnd.GetWindowRect(&rc);
        m_pMain->ScreenToClient(&rc);
        return rc;
    }
    // Pixels of text colour inside rc of wnd.
    static int DarkPixels(CWnd& wnd, const CRect& rc)
    {
        // Paints whatever is still invalid first, so the count shows the current state even if the
        // caller has just changed a text or style without pumping.
        wnd.UpdateWindow();
        CClientDC dc(&wnd);
        int nDark = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            // Only an exact match with the button text colour counts; blended edge pixels and grey
            // drawing do not.
            for (int x = rc.left; x < rc.right; ++x)
                nDark += dc.GetPixel(x, y) == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
        }
        return nDark;
    }
};

TEST_F(ControlBar, AButtonClickReachesTheActiveViewsHandler)
{
    Click(ToolBar(), ButtonCentre(kIdPlay));
    // Comparing the whole log also catches a command that was sent twice.
    EXPECT_EQ(std::vector<std::string>{"play"}, g_log);
}

TEST_F(ControlBar, IdleUpdatesDisableButtonsWhichThenSendNothingAndDrawGrey)
{
    const int iStop = ToolBar().CommandToIndex(kIdStop);
    EXPECT_EQ(TBBS_DISABLED, ToolBar().GetButtonStyle(iStop) & TBBS_DISABLED);
    EXPECT_EQ(0u, ToolBar().GetButtonStyle(ToolBar().CommandToIndex(kIdPlay)) & TBBS_DISABLED);

    CRect rcPlay;
    CRect rcStop;
    ToolBar().GetItemRect(ToolBar().CommandToIndex(kIdPlay), &rcPlay);
    ToolBar().GetItemRect(iStop, &rcStop);
    // Play's image has 56 pixels of black, drawn in the text colour, so 40 leaves some margin.
    // Stop's image has the same shape, and its count of zero comes only from being drawn disabled.
    EXPECT_GT(DarkPixels(ToolBar(), rcPlay), 40);
    EXPECT_EQ(0, DarkPixels(ToolBar(), rcStop));

    Click(ToolBar(), rcStop.CenterPoint());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(ControlBar, CheckBoxButtonsToggleAndCheckGroupsKeepOneChecked)
{
    const int iLoop = ToolBar().CommandToIndex(kIdLoop);
    // With the check box style the bar itself toggles the button on a click; the view only hears
    // of the command, once when it goes on and once when it goes off.
    ToolBar().SetButtonStyle(iLoop, TBBS_CHECKBOX);
    Click(ToolBar(), ButtonCentre(kIdLoop));
    EXPECT_EQ(TBBS_CHECKED, ToolBar().GetButtonStyle(iLoop) & TBBS_CHECKED);
    Click(ToolBar(), ButtonCentre(kIdLoop));
    EXPECT_EQ(0u, ToolBar().GetButtonStyle(iLoop) & TBBS_CHECKED);
    EXPECT_EQ((std::vector<std::string>{"loop", "loop"}), g_log);

    const int iPlay = ToolBar().CommandToIndex(kIdPlay);
    // Turns the separator at index 1 into a Record button, which puts it next to Play. A check
    // group is a run of adjacent buttons, and Stop, without the style, ends it.
    ToolBar().SetButtonInfo(iPlay + 1, kIdRecord, TBBS_CHECKGROUP, 1);
    ToolBar().SetButtonStyle(iPlay, TBBS_CHECKGROUP | TBBS_CHECKED);
    PumpUiEvents();
    // Play starts checked, so checking Record has to clear it.
    Click(ToolBar(), ButtonCentre(kIdRecord));
    EXPECT_EQ(0u, ToolBar().GetButtonStyle(iPlay) & TBBS_CHECKED);
    EXPECT_EQ(TBBS_CHECKED, ToolBar().GetButtonStyle(iPlay + 1) & TBBS_CHECKED);
}

TEST_F(ControlBar, AControlOnAWidenedSeparatorSitsInItsRectangleAndReachesTheView)
{
    // For a separator the last argument is a width in pixels, not an image index.
    ToolBar().SetButtonInfo(1, kIdCombo, TBBS_SEPARATOR, 120);
    CRect rcSeparator;
    ToolBar().GetItemRect(1, &rcSeparator);
    CRect rcNext;
    ToolBar().GetItemRect(2, &rcNext);
    EXPECT_EQ(120, rcSeparator.Width());
    EXPECT_EQ(rcSeparator.right, rcNext.left);

    CComboBox combo;
    // The combo is a child of the tool bar and shares the separator's id, so its notification has
    // to travel from the bar to the view's handler.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rcSeparator, &ToolBar(), kIdCombo));
    combo.AddString("one");
    combo.AddString("two");
    CRect rcCombo;
    combo.GetWindowRect(&rcCombo);
    ToolBar().ScreenToClient(&rcCombo);
    EXPECT_EQ(rcSeparator.TopLeft(), rcCombo.TopLeft());
    EXPECT_EQ(rcSeparator.Width(), rcCombo.Width());

    combo.SetFocus();
    // The key goes to the widget that really has the focus, which may lie inside the combo. One
    // press makes one selection change and so one log entry.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    PumpUiEvents();
    EXPECT_EQ(std::vector<std::string>{"combo"}, g_log);
    // The combo is a local object, while its parent bar lives until TearDown.
    combo.DestroyWindow();
}

TEST_F(ControlBar, ButtonsShowTheTipPartOfTheirCommandsString)
{
    // Start from elsewhere: a move to where the cursor already is (an earlier test) sends nothing.
    QTest::mouseMove(ToolBar().GetSafeWidget(), QPoint(ButtonCentre(kIdPlay).x, ButtonCentre(kIdPlay).y));
    PumpUiEvents();
    QTest::mouseMove(ToolBar().GetSafeWidget(), QPoint(ButtonCentre(kIdStop).x, ButtonCentre(kIdStop).y));
    PumpUiEvents();
    // The Qt widget holds a single tip for the whole bar, so it has to follow the button under the
    // mouse. GetButtonToolTip answers for a given index wherever the mouse is.
    EXPECT_EQ("Stop", ToolBar().GetSafeWidget()->toolTip().toStdString());
    EXPECT_EQ("Play", std::string(ToolBar().GetButtonToolTip(ToolBar().CommandToIndex(kIdPlay))));
}

TEST_F(ControlBar, WithFlyByTheButtonUnderTheMouseShowsItsPromptUntilTheMouseLeaves)
{
    // Adds to the present style, so the alignment and tool tip flags stay set.
    ToolBar().SetBarStyle(ToolBar().GetBarStyle() | CBRS_FLYBY);
    // Start from elsewhere: a move to where the cursor already is (an earlier test) sends nothing.
    QTest::mouseMove(ToolBar().GetSafeWidget(), QPoint(ButtonCentre(kIdPlay).x, ButtonCentre(kIdPlay).y));
    QTest::mouseMove(ToolBar().GetSafeWidget(), QPoint(ButtonCentre(kIdStop).x, ButtonCentre(kIdStop).y));
    PumpUiEvents();
    // Stop is disabled at this point, and its prompt is shown all the same.
    EXPECT_EQ("Stop playback", std::string(StatusBar().GetPaneText(0)));

    QEvent leave(QEvent::Leave);
    // sendEvent returns only after the widget has handled the event, so the ready text can be
    // checked without pumping.
    QApplication::sendEvent(ToolBar().GetSafeWidget(), &leave);
    EXPECT_EQ("Готово", std::string(StatusBar().GetPaneText(0)));
}

TEST_F(ControlBar, MenuSelectionShowsThePromptAndClosingTheMenuShowsReady)
{
    EXPECT_EQ("Готово", std::string(StatusBar().GetPaneText(0)));
    QMenuBar* pBar = m_pMain->GetSafeWidget()->findChild<QMenuBar*>();
    ASSERT_NE(nullptr, pBar);
    QMenu* pMenu = pBar->actions().at(0)->menu();
    ASSERT_NE(nullptr, pMenu);
    // popup returns at once, unlike exec, so the test can go on to select an item while the menu
    // is open.
    pMenu->popup(QPoint(60, 60));
    PumpUiEvents();
    for (QAction* pAction : pMenu->actions()) {
        // Each menu action carries its command id as its data.
        if (pAction->data().toUInt() == kIdPlay)
            pMenu->setActiveAction(pAction);
    }
    PumpUiEvents();
    EXPECT_EQ("Start playback", std::string(StatusBar().GetPaneText(0)));
    CString strWindowText;
    StatusBar().GetWindowText(strWindowText);
    EXPECT_EQ("Start playback", std::string(strWindowText));

    pMenu->close();
    PumpUiEvents();
    EXPECT_EQ("Готово", std::string(StatusBar().GetPaneText(0)));

    // A text passed in lParam is shown as it is, with no string resource looked up.
    m_pMain->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>("Сохранение..."));
    EXPECT_EQ("Сохранение...", std::string(StatusBar().GetPaneText(0)));
}

TEST_F(ControlBar, PaneTextIsDrawnUnlessAnUpdateHandlerDisablesThePane)
{
    const int iIndicator = StatusBar().CommandToIndex(kIdIndicator);
    EXPECT_EQ(SBPS_DISABLED, StatusBar().GetPaneStyle(iIndicator) & SBPS_DISABLED);
    EXPECT_EQ("LOOP", std::string(StatusBar().GetPaneText(iIndicator)));
    CRect rcPane;
    StatusBar().GetItemRect(iIndicator, &rcPane);
    // Disabling a pane hides its text without clearing it: GetPaneText still returned "LOOP"
    // above.
    EXPECT_EQ(0, DarkPixels(StatusBar(), rcPane));

    // A pane nobody updates keeps what the program gives it.
    StatusBar().SetPaneInfo(iIndicator, kIdIndicator + 1, SBPS_NORMAL, 80);
    PumpUiEvents();
    // The pane has a new width of 80, so its rectangle is read again once the layout has settled.
    StatusBar().GetItemRect(iIndicator, &rcPane);

    StatusBar().SetPaneText(iIndicator, "Bar 12");
    EXPECT_EQ("Bar 12", std::string(StatusBar().GetPaneText(iIndicator)));
    // The count depends on the font, so this only asks for clearly more than nothing.
    EXPECT_GT(DarkPixels(StatusBar(), rcPane), 10);

    StatusBar().SetPaneStyle(iIndicator, SBPS_DISABLED);
    EXPECT_EQ(0, DarkPixels(StatusBar(), rcPane));
}

TEST_F(ControlBar, TheClientAreaExcludesShownBarsAndGrowsBackWhenOneIsHidden)
{
    CWnd* pClient = CWnd::FromHandle(m_pMain->m_hWndMDIClient);
    // Kept from before any bar is hidden, as the edges the client area should move to.
    const CRect rcTool = InFrame(ToolBar());
    const CRect rcStatus = InFrame(StatusBar());
    CRect rcClient = InFrame(*pClient);
    EXPECT_EQ(rcTool.bottom, rcClient.top);
    EXPECT_EQ(rcStatus.top, rcClient.bottom);
    EXPECT_GT(rcTool.Height(), 20);

    // With the last argument FALSE the layout is redone before the call returns, so the client
    // reaches the tool bar's old top edge without pumping.
    m_pMain->ShowControlBar(&ToolBar(), FALSE, FALSE);
    EXPECT_EQ(rcTool.top, InFrame(*pClient).top);
    // Delayed: the layout follows when idle work next starts, after the next message.
    m_pMain->ShowControlBar(&StatusBar(), FALSE, TRUE);
    EXPECT_EQ(rcStatus.top, InFrame(*pClient).bottom);
    // WM_NULL does nothing itself; it only gives the message loop something to process, after
    // which idle work starts again.
    m_pMain->PostMessage(WM_NULL);
    PumpUiEvents();
    EXPECT_EQ(rcStatus.bottom, InFrame(*pClient).bottom);

    m_pMain->ShowControlBar(&ToolBar(), TRUE, FALSE);
    m_pMain->ShowControlBar(&StatusBar(), TRUE, FALSE);
    EXPECT_EQ(rcClient, InFrame(*pClient));
}

TEST_F(ControlBar, DockedBarsShareRowsAndTheirStateSurvivesSaveAndLoad)
{
    // Key and profile name say where the bar state is stored, so they are set before SaveBarState.
    m_app.SetRegistryKey("Tonvale Tests");
    m_app.m_pszProfileName = "1.0";
    // Docking has to be enabled on the frame, which sets up its dock bars, and on each bar as
    // well, before DockControlBar is called.
    m_pMain->EnableDocking(CBRS_ALIGN_ANY);
    CToolBar second;
    CToolBar third;
    ASSERT_TRUE(second.Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdSecondBar));
    ASSERT_TRUE(third.Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, kIdThirdBar));
    ASSERT_TRUE(second.LoadToolBar(kToolBarResource));
    ASSERT_TRUE(third.LoadToolBar(kToolBarResource));
    for (CToolBar* pBar : {&ToolBar(), &second, &third}) {
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        // Without a rectangle each bar gets a row of its own, in the order of this loop.
        m_pMain->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
    }
    // The third joins the second's row, to its right.
    CRect rcSecond;
    second.GetWindowRect(&rcSecond);
    // The target is in screen coordinates. Moved right by its own width, a rectangle from 100 to
    // 190 becomes 190 to 280: the same row, starting where the second bar ends.
    rcSecond.OffsetRect(rcSecond.Width(), 0);
    m_pMain->DockControlBar(&third, AFX_IDW_DOCKBAR_TOP, &rcSecond);
    EXPECT_EQ(InFrame(second).top, InFrame(third).top);
    EXPECT_EQ(InFrame(second).right, InFrame(third).left);
    EXPECT_EQ(InFrame(ToolBar()).bottom, InFrame(second).top);

    // Hidden before saving, so the saved state covers visibility as well as position.
    m_pMain->ShowControlBar(&ToolBar(), FALSE, FALSE);
    m_pMain->SaveBarState("Bars");

    // Everything moved and shown again, then the saved state comes back.
    CWnd* pClient = CWnd::FromHandle(m_pMain->m_hWndMDIClient);
    m_pMain->DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
    m_pMain->DockControlBar(&third, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(InFrame(second).right, InFrame(*pClient).left);
    // On a side dock bar the buttons run downwards, so the bar is taller than it is wide.
    EXPECT_GT(InFrame(second).Height(), InFrame(second).Width());
    EXPECT_EQ(InFrame(third).bottom, InFrame(StatusBar()).top);
    EXPECT_EQ(InFrame(third).top, InFrame(*pClient).bottom);
    // Shown again so that LoadBarState has to hide it; otherwise the visibility check below would
    // prove nothing.
    m_pMain->ShowControlBar(&ToolBar(), TRUE, FALSE);
    m_pMain->LoadBarState("Bars");

    EXPECT_FALSE(ToolBar().IsVisible());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, second.GetDockBarID());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, third.GetDockBarID());
    EXPECT_EQ(InFrame(second).top, InFrame(third).top);
    EXPECT_EQ(InFrame(second).right, InFrame(third).left);
    // The hidden tool bar takes up no row, so the second bar's row borders directly on the client
    // area.
    EXPECT_EQ(InFrame(second).bottom, InFrame(*pClient).top);
    m_pMain->ShowControlBar(&ToolBar(), TRUE, FALSE);
    // Shown again, the tool bar returns above the other two: its place was restored although it
    // was hidden.
    EXPECT_EQ(InFrame(ToolBar()).bottom, InFrame(second).top);
}

TEST_F(ControlBar, ADialogBarHoldsItsTemplatesControlsAndSendsTheirCommandsOn)
{
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(m_pMain, kDialogBarTemplate, CBRS_BOTTOM, AFX_IDW_DIALOGBAR));
    CWnd* pButton = bar.GetDlgItem(kIdDialogButton);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ("Button", std::string(pButton->GetClassName()));
    // The status bar keeps the bottom edge, and a bar added with CBRS_BOTTOM lies directly above
    // it.
    EXPECT_EQ(InFrame(bar).bottom, InFrame(StatusBar()).top);

    CRect rcButton;
    // The click goes to the button's own widget, so its centre is taken from its own client
    // rectangle.
    pButton->GetClientRect(&rcButton);
    Click(*pButton, rcButton.CenterPoint());
    EXPECT_EQ(std::vector<std::string>{"dialog bar"}, g_log);
}

// Tab walks the bar's controls as in a dialog, both ways and round.
TEST_F(ControlBar, TabWalksTheControlsOfADialogBar)
{
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(m_pMain, kDialogBarTemplate, CBRS_BOTTOM, AFX_IDW_DIALOGBAR));
    CWnd* pButton = bar.GetDlgItem(kIdDialogButton);
    CWnd* pEdit = bar.GetDlgItem(kIdDialogEdit);
    ASSERT_NE(nullptr, pEdit);
    pEdit->SetFocus();
    // The focus is looked up on each press because the previous one moved it. A failed ASSERT
    // leaves only this lambda, not the test.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        CWnd* pFocus = CWnd::GetFocus();
        ASSERT_NE(nullptr, pFocus);
        QTest::keyClick(pFocus->GetSafeWidget(), key, modifiers);
        PumpUiEvents();
    };
    // The edit is the last control, so Tab from here has to wrap round to the button.
    press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(pButton, CWnd::GetFocus());
    press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(pEdit, CWnd::GetFocus());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(pButton, CWnd::GetFocus());
    EXPECT_TRUE(g_log.empty());
}

} // namespace

TEST_F(ControlBar, ToolBarMessagesReadAndChangeTheButtons)
{
    CToolBar& bar = ToolBar();
    // The separator is counted along with the three buttons.
    EXPECT_EQ(4, bar.SendMessage(TB_BUTTONCOUNT));
    EXPECT_EQ(0, bar.SendMessage(TB_ISBUTTONENABLED, kIdStop));  // its update handler disables it
    EXPECT_EQ(1, bar.SendMessage(TB_ISBUTTONENABLED, kIdPlay));
    // An id no button has is never reported checked.
    EXPECT_EQ(0, bar.SendMessage(TB_ISBUTTONCHECKED, 4242));
    // TB_GETSTATE answers -1 for an unknown id, since 0 is a possible state: a button neither
    // enabled nor checked.
    EXPECT_EQ(-1, bar.SendMessage(TB_GETSTATE, 4242));

    EXPECT_EQ(TRUE, bar.SendMessage(TB_CHECKBUTTON, kIdLoop, MAKELONG(TRUE, 0)));
    EXPECT_EQ(1, bar.SendMessage(TB_ISBUTTONCHECKED, kIdLoop));
    EXPECT_EQ(TBBS_CHECKED, bar.GetButtonStyle(bar.CommandToIndex(kIdLoop)) & TBBS_CHECKED);
    EXPECT_EQ(TBSTATE_CHECKED | TBSTATE_ENABLED, bar.SendMessage(TB_GETSTATE, kIdLoop));
    bar.SendMessage(TB_CHECKBUTTON, kIdLoop, MAKELONG(FALSE, 0));
    EXPECT_EQ(0, bar.SendMessage(TB_ISBUTTONCHECKED, kIdLoop));

    // A separator inserted with a width holds a control; the buttons after it move right.
    CRect rcBefore;
    bar.GetItemRect(bar.CommandToIndex(kIdStop), &rcBefore);
    TBBUTTON separator;
    // For a separator this field is its width in pixels rather than an image index.
    separator.iBitmap = 44;
    separator.fsStyle = TBSTYLE_SEP;
    // Goes in before index 1, moving Stop from index 2 to 3, which is why Stop is looked up again
    // by its command below.
    ASSERT_EQ(TRUE, bar.SendMessage(TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&separator)));
    CRect rcSeparator;
    ASSERT_EQ(TRUE, bar.SendMessage(TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rcSeparator)));
    EXPECT_EQ(44, rcSeparator.Width());
    CRect rcAfter;
    bar.GetItemRect(bar.CommandToIndex(kIdStop), &rcAfter);
    EXPECT_EQ(rcBefore.left + 44, rcAfter.left);

    TBBUTTON got;
    ASSERT_EQ(TRUE, bar.SendMessage(TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(static_cast<int>(kIdPlay), got.idCommand);
    EXPECT_EQ(TBSTATE_ENABLED, got.fsState);

    // Read, add to and write back a button's style, as drop-down buttons are made.
    TBBUTTONINFO info;
    // dwMask says which fields are read or written; the return value is the button's index, or -1
    // for an unknown id.
    info.dwMask = TBIF_STYLE;
    EXPECT_EQ(bar.CommandToIndex(kIdLoop), bar.SendMessage(TB_GETBUTTONINFO, kIdLoop, reinterpret_cast<LPARAM>(&info)));
    // Added with OR so the button's other style bits are written back unchanged.
    info.fsStyle |= TBSTYLE_DROPDOWN;
    EXPECT_EQ(TRUE, bar.SendMessage(TB_SETBUTTONINFO, kIdLoop, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(TBBS_DROPDOWN, bar.GetButtonStyle(bar.CommandToIndex(kIdLoop)) & TBBS_DROPDOWN);
    EXPECT_EQ(-1, bar.SendMessage(TB_GETBUTTONINFO, 4242, reinterpret_cast<LPARAM>(&info)));

    // Width is in the low word and height in the high word.
    EXPECT_EQ(TRUE, bar.SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(30, 28)));
    EXPECT_EQ(MAKELONG(30, 28), bar.SendMessage(TB_GETBUTTONSIZE));
    bar.GetItemRect(0, &rcBefore);
    EXPECT_EQ(CSize(30, 28), rcBefore.Size());
}

TEST_F(ControlBar, ADropDownButtonsArrowTellsTheRouteAndItsFaceSendsTheCommand)
{
    CToolBar& bar = ToolBar();
    CRect rcPlain;
    bar.GetItemRect(0, &rcPlain);
    bar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    TBBUTTONINFO info;
    info.dwMask = TBIF_STYLE;
    bar.SendMessage(TB_GETBUTTONINFO, kIdPlay, reinterpret_cast<LPARAM>(&info));
    info.fsStyle |= TBSTYLE_DROPDOWN;
    bar.SendMessage(TB_SETBUTTONINFO, kIdPlay, reinterpret_cast<LPARAM>(&info));
    PumpUiEvents();
    CRect rc;
    bar.GetItemRect(0, &rc);
    // The arrow part is added to the button's width rather than taken from its face.
    ASSERT_GT(rc.Width(), rcPlain.Width());

    // Three pixels from the right edge is on the arrow, which sends TBN_DROPDOWN instead of the
    // command; the next click, four pixels from the left edge, is on the face.
    Click(bar, CPoint(rc.right - 3, rc.CenterPoint().y));
    Click(bar, CPoint(rc.left + 4, rc.CenterPoint().y));
    EXPECT_EQ((std::vector<std::string>{"drop 700 pressed", "play"}), g_log);
    EXPECT_EQ(0, bar.SendMessage(TB_ISBUTTONPRESSED, kIdPlay));

    // Without the arrows the whole button drops down.
    g_log.clear();
    bar.SendMessage(TB_SETEXTENDEDSTYLE, 0, 0);
    PumpUiEvents();
    Click(bar, ButtonCentre(kIdPlay));
    EXPECT_EQ(std::vector<std::string>{"drop 700 pressed"}, g_log);
}

// A button that only drops its menu shows the arrow beside its image and drops from anywhere on
// it, whatever the bar's extended style; the arrow is drawn in the text colour.
TEST_F(ControlBar, AWholeDropDownButtonDropsFromItsFaceAndShowsItsArrow)
{
    CToolBar& bar = ToolBar();
    CRect rcPlain;
    bar.GetItemRect(0, &rcPlain);
    // Taken before the style changes, so that the later difference is the arrow alone.
    const int nDarkPlain = DarkPixels(bar, rcPlain);
    TBBUTTONINFO info;
    info.dwMask = TBIF_STYLE;
    bar.SendMessage(TB_GETBUTTONINFO, kIdPlay, reinterpret_cast<LPARAM>(&info));
    info.fsStyle |= TBSTYLE_WHOLEDROPDOWN;
    bar.SendMessage(TB_SETBUTTONINFO, kIdPlay, reinterpret_cast<LPARAM>(&info));
    PumpUiEvents();
    CRect rc;
    bar.GetItemRect(0, &rc);
    ASSERT_GT(rc.Width(), rcPlain.Width());
    // The five, three and one pixels of the arrow.
    EXPECT_EQ(nDarkPlain + 9, DarkPixels(bar, rc));

    // One click on the face and one on the arrow; both have to drop the menu, and "play" must not
    // be logged.
    Click(bar, CPoint(rc.left + 4, rc.CenterPoint().y));
    Click(bar, CPoint(rc.right - 3, rc.CenterPoint().y));
    EXPECT_EQ((std::vector<std::string>{"drop 700 pressed", "drop 700 pressed"}), g_log);
}

// A bar that serves its Stop button itself.
class CServingBar : public CToolBar
{
public:
    CServingBar()
    {
        // Says the opposite of the view's handler, so Stop's state shows which of the two rules
        // was applied.
        AddUpdateCommandUI(kIdStop, [](CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); });
    }
};

// A button the bar serves itself is the bar's to update: its own rule comes before the frame's
// route, which greys Stop here.
TEST_F(ControlBar, ABarsOwnUpdateRuleComesBeforeTheRoute)
{
    CServingBar bar;
    ASSERT_TRUE(bar.Create(m_pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
    ASSERT_TRUE(bar.LoadToolBar(kToolBarResource));
    // Both bars get the same call with the same frame, so a difference in Stop can come only from
    // the bar's own rule. The cast gives both pointers one type, as the braced list needs.
    for (CToolBar* pBar : {static_cast<CToolBar*>(&bar), &ToolBar()})
        pBar->OnUpdateCmdUI(m_pMain, TRUE);
    EXPECT_EQ(0u, bar.GetButtonStyle(bar.CommandToIndex(kIdStop)) & TBBS_DISABLED);
    EXPECT_EQ(TBBS_DISABLED, ToolBar().GetButtonStyle(ToolBar().CommandToIndex(kIdStop)) & TBBS_DISABLED);
    bar.DestroyWindow();
}

TEST_F(ControlBar, AnImageListGivenToTheBarIsWhatItsButtonsShow)
{
    CBitmap strip;
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        ASSERT_TRUE(strip.CreateCompatibleBitmap(&dc, 16, 15));
        CBitmap* pOld = dc.SelectObject(&strip);
        // Magenta is the ground that the mask will make transparent; the red square has the same
        // place and size as the one in the bar's own images.
        dc.FillSolidRect(0, 0, 16, 15, RGB(255, 0, 255));
        dc.FillSolidRect(4, 4, 8, 7, RGB(255, 0, 0));
        // A bitmap must not stay selected in a device context when an image list takes its pixels,
        // so it is released before Add.
        dc.SelectObject(pOld);
    }
    CImageList images;
    ASSERT_TRUE(images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 1, 1));
    ASSERT_EQ(0, images.Add(&strip, RGB(255, 0, 255)));
    // The message returns the list set before, here none.
    EXPECT_EQ(0, ToolBar().SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.GetSafeHandle())));
    EXPECT_EQ(reinterpret_cast<LRESULT>(images.GetSafeHandle()), ToolBar().SendMessage(TB_GETIMAGELIST));

    CRect rc;
    ToolBar().GetItemRect(ToolBar().CommandToIndex(kIdPlay), &rc);
    ToolBar().UpdateWindow();
    CClientDC dc(&ToolBar());
    int nRed = 0;
    int nMagenta = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            nRed += dc.GetPixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
            nMagenta += dc.GetPixel(x, y) == RGB(255, 0, 255) ? 1 : 0;
        }
    }
    // Exactly 56 red pixels means the image is drawn once and unscaled, in place of the black one;
    // no magenta means the mask was applied.
    EXPECT_EQ(8 * 7, nRed);
    EXPECT_EQ(0, nMagenta);
    // The image list is a local object and goes before the bar does, so the bar is made to let go
    // of it first.
    ToolBar().SendMessage(TB_SETIMAGELIST, 0, 0);
}
