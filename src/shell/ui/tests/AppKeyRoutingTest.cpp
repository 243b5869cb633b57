// Keys on their way through the focused view: the main accelerators, the view's own table, the
// views that want every key, plug-in property windows, and Ctrl+Tab / Ctrl+F6 among the view
// frames.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/CFrameWnd.h"
#include "shell/ui/AppKeyRouting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ChildFrame.h"
#include "shell/ui/FloatingFrame.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ViewFrameSwitch.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/tests/ViewTestKinds.h"
#include "ShellUiTestSupport.h"

namespace {

constexpr UINT kKeyViewCommand = 40011;
constexpr UINT kAccelCommand = 40100;
constexpr UINT kFrameAccelCommand = 40101;
constexpr UINT VK_F6 = 0x75;
// CallMsgFilter dispatches a message passed under this code and declines one passed under 2; the
// last test checks both.
constexpr int kOwnLoopFilterCode = 0x8001;
const GUID kKeyKindGuid{0x5A5A5A5A, 0x1234, 0x4321, {1, 1, 2, 3, 5, 8, 13, 21}};

// Counts the main accelerator's command and its own table's; some views want every key.
class CKeyView : public CTestView
{
public:
    explicit CKeyView(CTestKind* pKind) : CTestView(pKind)
    {
        // The two tables below map Ctrl+J to different commands, so the counter that rises tells
        // which table translated the key.
        AddCommand(kAccelCommand, [this] { ++m_nCommands; });
        AddCommand(kFrameAccelCommand, [this] { ++m_nOwnCommands; });
    }
    BOOL WantsAllKeys() override { return m_bWantsAllKeys; }
    HACCEL GetOwnAccelerators() override { return m_hOwnKeys; }

    BOOL m_bWantsAllKeys = FALSE;
    // Not owned: the test that sets it also destroys the table. Null means the view declares no
    // keys of its own.
    HACCEL m_hOwnKeys = nullptr;
    int m_nCommands = 0;
    int m_nOwnCommands = 0;
};

// The counter is static because the frames are created by a factory, out of the tests' reach. It
// is never reset, so a test compares it with a value read beforehand.
class CCountingFloatingFrame : public CFloatingFrame
{
public:
    void Activate() override
    {
        ++s_nActivations;
        CFloatingFrame::Activate();
    }
    static inline int s_nActivations = 0;
};

// The lambda names the object being initialised, which is sound because it runs only when a view
// is created, after the constructor has finished.
CTestKind g_keyKind(kKeyKindGuid, kKeyViewCommand, FALSE, []() -> CView* { return new CKeyView(&g_keyKind); });

// The lambdas given to SetEffectPropsFrameTest and SetForcedVideoViewSource capture nothing, so
// they take their answers from these two globals.
CWnd* g_pEffectPropsFrame = nullptr;
CBaseAppView* g_pForcedView = nullptr;

} // namespace

// The program started with its project, whose own frame makes way for four frames of key views.
class AppKeyRouting : public testing::Test
{
protected:
    // Declared before the application and therefore destroyed after it, so the script is in place
    // for the application's whole life.
    CMessageBoxScript m_boxes;
    std::unique_ptr<CZentrickApp> m_pApp;
    CMainFrame* m_pMain = nullptr;
    std::vector<CKeyView*> m_views;
    // Owned by the fixture. The application only holds the handle, so the table is destroyed after
    // Run has returned.
    HACCEL m_hMainKeys = nullptr;

    void SetUp() override
    {
        InitShellUiForTesting();
        m_pApp = std::make_unique<CZentrickApp>();
        char* argv[] = {const_cast<char*>("tonvale")};
        m_pApp->SetCommandLine(1, argv);
        ASSERT_TRUE(m_pApp->InitInstance());
        // The main table of this test: one key for the views' own command.
        static const ACCEL kMainKeys[] = {{FVIRTKEY | FCONTROL, 'J', kAccelCommand}};
        m_hMainKeys = CreateAcceleratorTable(kMainKeys, 1);
        m_pApp->m_hAccelTable = m_hMainKeys;
        m_pMain = m_pApp->GetMainFrame();
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, pDoc);
        // Fetched before the key views open, because their new frames change which one is active.
        CMDIChildWnd* pProjectFrame = m_pMain->MDIGetActive();
        // The frame factories must be set before the views open: each OpenDocumentView call below
        // needs a frame for its view.
        g_keyKind.m_pfnMDIFrame = []() -> CFrameWnd* { return new CChildFrame; };
        g_keyKind.m_pfnFloatingFrame = []() -> CFrameWnd* { return new CCountingFloatingFrame; };
        GetViewFactoryRegistry()->Add(kKeyViewCommand, &g_keyKind);
        for (int i = 0; i < 4; ++i)
            m_views.push_back(dynamic_cast<CKeyView*>(OpenDocumentView(pDoc, kKeyViewCommand, FALSE)));
        // Closed only after the four key views were opened, so that the document is not left
        // without a view in between.
        pProjectFrame->DestroyWindow();
        PumpUiEvents();
        // Every test starts with the focus in view 0; the expected orders and counts rely on it.
        Focus(0);
    }
    void TearDown() override
    {
        // The predicate is set outside the fixture and would outlast the test, so it is removed
        // first, even when SetUp stopped early.
        SetEffectPropsFrameTest(nullptr);
        // Null when SetUp stopped before it fetched the main frame; there is then no window to
        // close and no loop to run.
        if (!m_pMain)
            return;
        // Posted before Run starts, so the loop finds the message waiting and ends with 0 instead
        // of running on.
        m_pMain->PostMessage(WM_CLOSE, 0, 0);
        EXPECT_EQ(0, m_pApp->Run());
        EXPECT_TRUE(m_boxes.GetCalls().empty());
        DestroyAcceleratorTable(m_hMainKeys);
    }

    CFrameWnd* FrameOf(int nView) const { return m_views[nView]->GetParentFrame(); }
    // An MDI child is activated before its view gets the focus, so that the active frame and the
    // focus agree. For any other frame the cast gives null and only the focus moves.
    void Focus(int nView)
    {
        if (auto* pChild = dynamic_cast<CMDIChildWnd*>(FrameOf(nView)))
            MDIActivateFrame(pChild);
        m_views[nView]->SetFocus();
    }
    // A key pressed with Ctrl and the other modifiers held, into the focus window; TRUE when
    // the application took it.
    BOOL PressWithCtrl(Qt::KeyboardModifiers modifiers, UINT nVirtKey, UINT nMessage = WM_KEYDOWN)
    {
        QWidget* pWidget = m_pMain->GetSafeWidget();
        // Pressing Ctrl through QTest sets the modifier state; the tested key itself is no Qt
        // event but a message handed straight to PreTranslateMessage. The result is thus the
        // routing's own answer, and a refused key goes nowhere else.
        QTest::keyPress(pWidget, Qt::Key_Control, modifiers | Qt::ControlModifier);
        MSG msg{};
        msg.hwnd = ::GetFocus();
        msg.message = nMessage;
        msg.wParam = nVirtKey;
        const BOOL bTaken = m_pApp->PreTranslateMessage(&msg);
        // Released with no modifiers left, so that one press does not affect the next.
        QTest::keyRelease(pWidget, Qt::Key_Control, Qt::NoModifier);
        return bTaken;
    }
    CBaseAppView* Focused() const { return GetFocusedAppView(); }
};

// The cases build on each other and must keep their order: Ctrl+Tab goes from view 0 through 1, 2
// and 3 back to 0, Shift returns the same way to 0, Ctrl+F6 stops at 2, and Ctrl+Shift+F6 goes
// back from there to 1 and 0.
TEST_F(AppKeyRouting, CtrlTabRunsThroughTheFourViewFramesAndWrapsShiftRunsBack)
{
    struct CCase
    {
        const char* pszName;
        Qt::KeyboardModifiers modifiers;
        UINT nVirtKey;
        std::vector<int> order;   // the views that get the focus, one per key
    };
    const CCase kCases[] = {
        {"Ctrl+Tab", Qt::NoModifier, VK_TAB, {1, 2, 3, 0}},
        {"Ctrl+Shift+Tab", Qt::ShiftModifier, VK_TAB, {3, 2, 1, 0}},
        {"Ctrl+F6", Qt::NoModifier, VK_F6, {1, 2}},
        {"Ctrl+Shift+F6", Qt::ShiftModifier, VK_F6, {1, 0}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        for (int nView : c.order) {
            EXPECT_TRUE(PressWithCtrl(c.modifiers, c.nVirtKey));
            EXPECT_EQ(m_views[nView], Focused());
            EXPECT_EQ(FrameOf(nView), m_pMain->MDIGetActive());
        }
    }
}

// Starts from view 2, which has neighbours on both sides, so a step in either direction would show
// in the focus and in the active frame.
TEST_F(AppKeyRouting, CtrlAltTabAndSystemKeysDoNotCycle)
{
    Focus(2);
    EXPECT_FALSE(PressWithCtrl(Qt::AltModifier, VK_TAB));
    EXPECT_FALSE(PressWithCtrl(Qt::NoModifier, VK_TAB, WM_SYSKEYDOWN));
    EXPECT_EQ(m_views[2], Focused());
    EXPECT_EQ(FrameOf(2), m_pMain->MDIGetActive());
}

TEST_F(AppKeyRouting, AFloatingFrameIsAskedToActivateItselfAndTheCycleGoesOnFromIt)
{
    CRect rc(100, 100, 400, 300);
    auto* pFloating = dynamic_cast<CKeyView*>(ReplaceViewFrame(m_views[3], kFloatingFrameKind, rc));
    ASSERT_NE(nullptr, pFloating);
    PumpUiEvents();
    // The replacement returns the view in its new frame; the slot must follow, since the old
    // pointer no longer stands for the fourth view.
    m_views[3] = pFloating;
    Focus(2);
    const int nActivations = CCountingFloatingFrame::s_nActivations;
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, VK_TAB));
    // From view 2 the next frame is the floating one, and it must be activated exactly once.
    EXPECT_EQ(nActivations + 1, CCountingFloatingFrame::s_nActivations);

    // Focus is set directly, so the second half does not depend on what the activation did with
    // it. From slot 3 the cycle wraps to 0.
    pFloating->SetFocus();
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, VK_TAB));
    EXPECT_EQ(m_views[0], Focused());
    EXPECT_EQ(FrameOf(0), m_pMain->MDIGetActive());
}

TEST_F(AppKeyRouting, TheMainAcceleratorsSkipAViewThatWantsAllKeysButCtrlKIsAlwaysTaken)
{
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'J'));
    EXPECT_EQ(1, m_views[0]->m_nCommands);

    m_views[1]->m_bWantsAllKeys = TRUE;
    Focus(1);
    // FALSE together with the unchanged counter shows that the key was left for the view and not
    // translated on the way.
    EXPECT_FALSE(PressWithCtrl(Qt::NoModifier, 'J'));
    EXPECT_EQ(0, m_views[1]->m_nCommands);
    // Ctrl+K starts the on-screen keyboard: here a program that ends at once.
    CRegKey("", TRUE, kHiveCurrentUser).SetString(kOnScreenKeyboardValue, "true");
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'K'));
}

// A view whose own key table its frame translates gets a key that table gives another command
// than the main table, before the main table; the main table keeps the keys the view has not.
TEST_F(AppKeyRouting, AKeyOfTheViewsOwnTableInItsFrameComesBeforeTheMainTable)
{
    static const ACCEL kOwnKeys[] = {{FVIRTKEY | FCONTROL, 'J', kFrameAccelCommand}};
    const HACCEL hOwnKeys = CreateAcceleratorTable(kOwnKeys, 1);
    CFrameWnd* pFrame = FrameOf(0);
    const HACCEL hFrameKeys = pFrame->m_hAccelTable;
    pFrame->m_hAccelTable = hOwnKeys;
    // Both assignments matter: the frame's table translates the key, while the view's declaration
    // gives it precedence over the main table.
    m_views[0]->m_hOwnKeys = hOwnKeys;

    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'J'));
    EXPECT_EQ(1, m_views[0]->m_nOwnCommands);
    EXPECT_EQ(0, m_views[0]->m_nCommands);
    // Only the declaration is withdrawn; the frame still has Ctrl+J in its table, yet the main
    // table now wins.
    m_views[0]->m_hOwnKeys = nullptr;
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'J'));
    EXPECT_EQ(1, m_views[0]->m_nCommands) << "a key the view does not declare is the main table's";

    // The frame lives on until TearDown, so it gets its former table back before this one is
    // destroyed.
    pFrame->m_hAccelTable = hFrameKeys;
    DestroyAcceleratorTable(hOwnKeys);
}

TEST_F(AppKeyRouting, KeysInAnEffectPropertyFrameAreNeverAccelerators)
{
    // The plug-in's frame has keys of its own, which the framework would translate.
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Effect", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    static const ACCEL kFrameKeys[] = {{FVIRTKEY | FCONTROL, 'J', kFrameAccelCommand}};
    pFrame->m_hAccelTable = CreateAcceleratorTable(kFrameKeys, 1);
    CWnd plugin;
    ASSERT_TRUE(plugin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, 1));
    plugin.SetFocus();
    // Confirms that the focus is in no application view, so the key can only be taken by way of
    // the frame's table.
    ASSERT_EQ(nullptr, Focused());

    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'J')) << "an ordinary frame translates its keys";
    g_pEffectPropsFrame = pFrame;
    SetEffectPropsFrameTest([](CWnd* pWnd) -> BOOL { return pWnd == g_pEffectPropsFrame; });
    // Same key and same focus as before; only the predicate's answer has changed, so it alone
    // accounts for the refusal.
    EXPECT_FALSE(PressWithCtrl(Qt::NoModifier, 'J'));

    DestroyAcceleratorTable(pFrame->m_hAccelTable);
    // Cleared so that the frame does not keep a destroyed table's handle while it is being torn
    // down.
    pFrame->m_hAccelTable = nullptr;
    pFrame->DestroyWindow();
}

// A video view set to take the keys gets the main accelerators even where the focus is in no
// view, here a plug-in's property window.
TEST_F(AppKeyRouting, AForcedVideoViewTakesTheMainAcceleratorsWhenNoViewHoldsTheFocus)
{
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Effect", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CWnd plugin;
    ASSERT_TRUE(plugin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, 1));
    plugin.SetFocus();
    ASSERT_EQ(nullptr, Focused());
    g_pEffectPropsFrame = pFrame;
    SetEffectPropsFrameTest([](CWnd* pWnd) -> BOOL { return pWnd == g_pEffectPropsFrame; });
    EXPECT_FALSE(PressWithCtrl(Qt::NoModifier, 'J')) << "without a forced view the plug-in keeps its keys";

    g_pForcedView = m_views[2];
    SetForcedVideoViewSource([] { return g_pForcedView; });
    EXPECT_TRUE(PressWithCtrl(Qt::NoModifier, 'J'));
    m_views[2]->m_bWantsAllKeys = TRUE;
    EXPECT_FALSE(PressWithCtrl(Qt::NoModifier, 'J')) << "a view that wants every key skips them";

    // TearDown resets only the property frame predicate, so the source is removed here, while the
    // view it returns still exists.
    SetForcedVideoViewSource(nullptr);
    pFrame->DestroyWindow();
}

// The command is addressed to the main frame but counted in view 0, which holds the focus. After
// the call with code 2 the count is still 1, so that message was not dispatched a second time.
TEST_F(AppKeyRouting, MessagesOfTheProgramsOwnLoopsAreDispatchedByTheFilter)
{
    MSG msg{};
    msg.hwnd = m_pMain->m_hWnd;
    msg.message = WM_COMMAND;
    msg.wParam = kAccelCommand;
    EXPECT_TRUE(CallMsgFilter(&msg, kOwnLoopFilterCode));
    EXPECT_EQ(1, m_views[0]->m_nCommands);
    EXPECT_FALSE(CallMsgFilter(&msg, 2)) << "other codes are the framework's";
    EXPECT_EQ(1, m_views[0]->m_nCommands);
}
