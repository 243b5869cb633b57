/*
 * Checks how commands, notifications and idle updates travel from a message to the handlers
 * registered for them. The window tests send WM_COMMAND or WM_NOTIFY to a window whose handlers
 * append strings to a log, then compare that log. The routing tests need no window: they call
 * OnCmdMsg or DoUpdate on two chained targets, so the order in which the targets are asked shows
 * in the recorded calls. The last test runs two idle steps of a thread and reads what three nested
 * windows logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CCmdUI.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class Command : public UiTest
{
protected:
    CTestApp m_app;
};

constexpr UINT kIdCut = 100;
constexpr UINT kIdPaste = 101;
constexpr UINT kIdColorFirst = 200;
constexpr UINT kIdColorLast = 209;
constexpr UINT kIdButton = 300;
// Notification codes travel in an unsigned field, so the negative value is cast and wraps around.
constexpr UINT kNotifyCode = static_cast<UINT>(-12);
// Sent in the high word of wParam, so it has to fit 16 bits.
constexpr WORD kChangeCode = 0x0300;

// A window whose handlers log what reached them.
class CCommandWnd : public CRecordingWnd
{
public:
    std::vector<std::string> m_calls;
    bool m_bCutEnabled = true;

    CCommandWnd()
    {
        // The same id is registered twice on purpose: the log must show "cut" without "base cut",
        // so the later registration wins.
        AddCommand(kIdCut, [this] { m_calls.push_back("base cut"); });
        AddCommand(kIdCut, [this] { m_calls.push_back("cut"); });
        // Reads m_bCutEnabled each time it is asked, so a test can change the flag after
        // construction.
        AddUpdateCommandUI(kIdCut, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(m_bCutEnabled); });
        AddCommandRange(kIdColorFirst, kIdColorLast,
                        [this](UINT nID) { m_calls.push_back("color " + std::to_string(nID)); });
        AddControlNotify(kChangeCode, kIdButton, [this] { m_calls.push_back("button change"); });
        // What is written to *pResult comes back as the return value of SendMessage.
        AddNotify(kNotifyCode, kIdButton, [this](NMHDR* pNMHDR, LRESULT* pResult) {
            m_calls.push_back("notify from " + std::to_string(pNMHDR->idFrom));
            *pResult = 42;
        });
    }
};

TEST_F(Command, WmCommandReachesTheHandlerOfItsIdAndCode)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    CRecordingWnd control;
    ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &wnd, kIdButton));
    // A control's message carries its handle in lParam; menu and accelerator commands pass 0
    // there.
    const auto hControl = reinterpret_cast<LPARAM>(control.m_hWnd);

    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdCut, 0), 0);                 // menu
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdCut, 1), 0);                 // accelerator
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdColorFirst + 3, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdButton, kChangeCode), hControl);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdButton, kChangeCode + 1), hControl);   // no handler
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdPaste, 0), 0);                          // no handler
    // Six messages leave four entries: the wrong code and the unregistered id add nothing. Id 200
    // + 3 logs "color 203".
    EXPECT_EQ((std::vector<std::string>{"cut", "cut", "color 203", "button change"}), wnd.m_calls);
}

TEST_F(Command, AMenuCommandItsUpdateHandlerDisablesIsDropped)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.m_bCutEnabled = false;
    // Nothing has run the update handler beforehand, so the window has to ask it while it handles
    // this very message.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kIdCut, 0), 0);
    EXPECT_TRUE(wnd.m_calls.empty());
}

TEST_F(Command, WmNotifyReachesTheHandlerWhichSetsTheAnswer)
{
    CCommandWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    NMHDR hdr;
    hdr.idFrom = kIdButton;
    hdr.code = kNotifyCode;
    EXPECT_EQ(42, wnd.SendMessage(WM_NOTIFY, kIdButton, reinterpret_cast<LPARAM>(&hdr)));
    // A code one off the registered one finds no handler: the answer is 0 and the log does not
    // grow.
    hdr.code = kNotifyCode - 1;
    EXPECT_EQ(0, wnd.SendMessage(WM_NOTIFY, kIdButton, reinterpret_cast<LPARAM>(&hdr)));
    EXPECT_EQ((std::vector<std::string>{"notify from 300"}), wnd.m_calls);
}

// Two targets in a chain: the first offers what it does not take to the second.
class CChainTarget : public CCmdTarget
{
public:
    CCmdTarget* m_pNext = nullptr;
    using CCmdTarget::AddCommand;
    using CCmdTarget::AddCommandEx;
    using CCmdTarget::AddUpdateCommandUI;
    // Tries its own handlers first and stops at the first TRUE; a null m_pNext ends the chain with
    // FALSE. All arguments are passed on unchanged, so updates and handler look-ups take the same
    // route as commands.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)
            || (m_pNext && m_pNext->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo));
    }
};

class CRecordingCmdUI : public CCmdUI
{
public:
    std::vector<std::string> m_calls;
    void Enable(BOOL bOn) override
    {
        m_calls.push_back(bOn ? "enable" : "disable");
        // This override does not call the base, so it has to set the flag itself; in MFC the flag
        // tells DoUpdate that the enabled state is already decided.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override { m_calls.push_back("check " + std::to_string(nCheck)); }
    void SetText(LPCTSTR lpszText) override { m_calls.push_back(std::string("text ") + lpszText); }
};

TEST_F(Command, DoUpdateFollowsTheRouteAndEnablesByHandlerWhenNoUpdateHandlerDecides)
{
    CChainTarget first;
    CChainTarget second;
    first.m_pNext = &second;
    second.AddCommand(kIdCut, [] {});
    // Without ContinueRouting the update would end here and the second target would not set its
    // text.
    first.AddUpdateCommandUI(kIdPaste, [](CCmdUI* pCmdUI) {
        pCmdUI->SetCheck(1);
        pCmdUI->ContinueRouting();
    });
    second.AddUpdateCommandUI(kIdPaste, [](CCmdUI* pCmdUI) { pCmdUI->SetText("Paste"); });

    struct CCase { const char* szName; UINT nID; BOOL bDisableIfNoHandler; BOOL bHandled; std::vector<std::string> calls; };
    // Cut has a command handler but no update handler, so DoUpdate returns FALSE and still
    // enables. Paste is handled by both targets, yet neither calls Enable and no command handler
    // exists, so a "disable" follows. Id 0 counts as handled with no call at all.
    const CCase kCases[] = {
        {"handler further on enables", kIdCut, TRUE, FALSE, {"enable"}},
        {"no handler disables", kIdColorFirst, TRUE, FALSE, {"disable"}},
        {"no handler, left alone", kIdColorFirst, FALSE, FALSE, {}},
        {"continued routing reaches both", kIdPaste, TRUE, TRUE, {"check 1", "text Paste", "disable"}},
        {"separator", 0, TRUE, TRUE, {}},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CRecordingCmdUI cmdUI;
        cmdUI.m_nID = c.nID;
        EXPECT_EQ(c.bHandled, cmdUI.DoUpdate(&first, c.bDisableIfNoHandler));
        EXPECT_EQ(c.calls, cmdUI.m_calls);
    }
}

TEST_F(Command, AHandlerReturningFalsePassesTheCommandOn)
{
    CChainTarget first;
    CChainTarget second;
    first.m_pNext = &second;
    std::vector<std::string> calls;
    // Takes 200 and declines the rest of the range, but logs each id before it answers.
    first.AddCommandEx(kIdColorFirst, kIdColorLast, [&](UINT nID) {
        calls.push_back("first " + std::to_string(nID));
        return nID == kIdColorFirst ? TRUE : FALSE;
    });
    second.AddCommand(kIdColorLast, [&] { calls.push_back("second"); });
    EXPECT_TRUE(first.OnCmdMsg(kIdColorFirst, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(first.OnCmdMsg(kIdColorLast, CN_COMMAND, nullptr, nullptr));
    // 208 is declined by the first target and unknown to the second, so the whole route answers
    // FALSE.
    EXPECT_FALSE(first.OnCmdMsg(kIdColorLast - 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"first 200", "first 209", "second", "first 208"}), calls);

    AFX_CMDHANDLERINFO info;
    // With an info structure the route only looks up the handler: the first target is named
    // although its handler would decline 209, and the log stays at four entries because nothing
    // runs.
    EXPECT_TRUE(first.OnCmdMsg(kIdColorLast, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(&first, info.pTarget);
    EXPECT_EQ(4u, calls.size());
}

TEST_F(Command, IdleSendsTheUpdateMessageToTheMainWindowAndItsDescendants)
{
    CRecordingWnd main;
    CRecordingWnd child;
    CRecordingWnd grandChild;
    ASSERT_TRUE(main.CreateTopLevel());
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &main, 1));
    ASSERT_TRUE(grandChild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &child, 2));
    PumpUiEvents();
    CWinThread thread;
    thread.m_pMainWnd = &main;
    // Two idle steps must leave exactly one update message in each log, so a single step of the
    // two sends it.
    thread.OnIdle(0);
    thread.OnIdle(1);
    for (CRecordingWnd* pWnd : {&main, &child, &grandChild})
        EXPECT_EQ((std::vector<CRecordedMsg>{{WM_IDLEUPDATECMDUI, TRUE, 0}}), pWnd->m_log);
}

} // namespace
