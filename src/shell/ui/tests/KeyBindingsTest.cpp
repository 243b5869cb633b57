// The application's key bindings: binding values carried out as commands, dialog buttons,
// layouts, panel files and script files; the guard against a binding fired from within another;
// the panels' command list; and Ctrl+A in the main window.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/DocumentCommands.h"
#include "foundation/RegKey.h"
#include "platform/base/GlobalAtoms.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/ui/KeyBindings.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/ToolbarDlg.h"
#include "shell/ui/WindowLayouts.h"
#include "uikit/ui/ViewState.h"
#include "ShellUiTestSupport.h"

namespace {

constexpr DWORD kOkIndex = 114;
constexpr DWORD kToolBarIndex = 177;   // show or hide the standard tool bar

DWORD AtomValue(WORD nKind, const char* pszName)
{
    return static_cast<DWORD>(GlobalAddAtom(pszName)) << 16 | nKind;
}

// What the script runner was asked, and what a binding fired from within the script answered.
std::vector<std::string> g_scripts;
int g_nNestedResult = -1;

int FakeScriptRunner(CBaseDocument*, const char* pszName)
{
    g_scripts.emplace_back(pszName ? pszName : "");
    g_nNestedResult = GetAppKeyBindings()->ExecuteGuarded(kToolBarIndex);
    return 1;
}

// The edit commands' library lies above the shell: stand-ins for the two rows these tests use.
int g_nSelectAllOrNone = 0;
const CProjectCommand kCommandRows[] = {
    {ID_EDIT_RUN_SCRIPT_FILE, ID_EDIT_RUN_SCRIPT_FILE, nullptr, [](CZentrickDoc&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); }},
    {ID_SELECT_ALL_OR_NONE, ID_SELECT_ALL_OR_NONE, [](CZentrickDoc&, UINT) { ++g_nSelectAllOrNone; },
     [](CZentrickDoc&, CCmdUI& cmdUI) { cmdUI.Enable(TRUE); }},
};

class KeyBindings : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        m_strFolder = GetConfigFolder() + "/binding-layouts";
        std::filesystem::remove_all(m_strFolder);
        std::filesystem::create_directories(m_strFolder);
        CRegKey("UserPaths", TRUE, kHiveCurrentUser).SetString("LayoutFolder", m_strFolder.c_str());
        SetProjectCommands(kCommandRows);
        g_nSelectAllOrNone = 0;
        m_started.emplace(std::vector<std::string>{});
        ASSERT_TRUE(m_started->bStarted);
        m_pFrame = m_started->app.GetMainFrame();
        m_pBindings = GetAppKeyBindings();
        // The project's window holds the focus, as after the user clicked it.
        CMDIChildWnd* pChild = m_pFrame->MDIGetActive();
        CView* pView = pChild ? pChild->GetActiveView() : nullptr;
        ASSERT_NE(nullptr, pView);
        pView->SetFocus();
        ASSERT_NE(nullptr, m_pBindings);
        g_scripts.clear();
        g_nNestedResult = -1;
    }
    void TearDown() override
    {
        SetScriptFileRunner(nullptr);
        for (CZentrickDoc* pOpen : GetOpenProjects())
            pOpen->SetModifiedFlag(FALSE);
        EXPECT_EQ(0, m_started->Close());
        SetProjectCommands({});
    }

    CMessageBoxScript m_boxes;
    std::string m_strFolder;
    std::optional<CStartedApp> m_started;
    CMainFrame* m_pFrame = nullptr;
    CKeyBindings* m_pBindings = nullptr;
};

} // namespace

TEST_F(KeyBindings, DialogButtonsArePressedOnlyInADialogOfTheMainWindow)
{
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(kOkIndex));
    int nResult = -1;
    RunStepsInLoop({[&] { nResult = m_pBindings->Execute(kOkIndex); }});
    CToolbarDlg dlg(m_pFrame);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(kBindingDone, nResult);
}

TEST_F(KeyBindings, CommandsRunOnlyWhileTheMainWindowCanRunThem)
{
    EXPECT_EQ(kBindingDone, m_pBindings->Execute(kToolBarIndex));
    m_pFrame->EnableWindow(FALSE);
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(kToolBarIndex));
    m_pFrame->EnableWindow(TRUE);
    // Entries without a command, and values naming nothing.
    for (DWORD dwValue : {DWORD{0}, DWORD{5}, kNoBinding, DWORD{267}, DWORD{0xFFFE}})
        EXPECT_EQ(kBindingNone, m_pBindings->Execute(dwValue)) << dwValue;
}

TEST_F(KeyBindings, LayoutAndPanelNamesMustStayInTheirFolders)
{
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    ASSERT_TRUE(SaveLayoutFile(pDoc, (m_strFolder + "/Mix.ZentrickWindowLayout").c_str()));
    // Outside the folder: a file a bad name would reach.
    WriteTestFile("x.ZentrickWindowLayout", ReadTestFile(m_strFolder + "/Mix.ZentrickWindowLayout"));
    EXPECT_EQ(kBindingDone, m_pBindings->Execute(AtomValue(kBindLayoutFile, "Mix")));
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(AtomValue(kBindLayoutFile, "Missing")));
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(AtomValue(kBindLayoutFile, "../x")));
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(AtomValue(kBindPanelFile, "..\\x")));
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(AtomValue(kBindPanelFile, (GetConfigFolder() + "/x").c_str())));
}

TEST_F(KeyBindings, ScriptBindingsReachTheRunnerAndABindingFromWithinBeeps)
{
    const DWORD dwScript = AtomValue(kBindScriptFile, "tidy.zel");
    EXPECT_EQ(kBindingFailed, m_pBindings->Execute(dwScript)) << "no runner installed";
    SetScriptFileRunner(&FakeScriptRunner);
    const int nBeeps = GetMessageBeepCount();
    EXPECT_EQ(kBindingDone, m_pBindings->ExecuteGuarded(dwScript));
    EXPECT_EQ((std::vector<std::string>{"tidy.zel"}), g_scripts);
    EXPECT_EQ(kBindingNone, g_nNestedResult);
    EXPECT_EQ(nBeeps + 1, GetMessageBeepCount());
    // Once the first has ended, bindings run again.
    EXPECT_EQ(kBindingDone, m_pBindings->ExecuteGuarded(kToolBarIndex));
}

TEST_F(KeyBindings, TheCommandListHoldsButtonsMenuPathsAndTheFourRecentFiles)
{
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 200, 300), m_pFrame, 1));
    const DWORD dwExit = static_cast<DWORD>(CommandToIndex(ID_APP_EXIT));
    const int nSelected = FillCommandCombo(&combo, &dwExit);
    std::vector<std::pair<std::string, DWORD>> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString strText;
        combo.GetLBText(i, strText);
        items.emplace_back(strText.c_str(), static_cast<DWORD>(combo.GetItemData(i)));
    }
    ASSERT_GT(items.size(), 10u);
    const std::vector<std::pair<std::string, DWORD>> head = {
        {"--- Standard Buttons ---", 0xFFFF}, {"OK", 114}, {"Да", 115}, {"Нет", 116}, {"Отмена", 117},
        {"--- Menu Commands ----", 0xFFFF}};
    using CItems = std::vector<std::pair<std::string, DWORD>>;
    EXPECT_EQ(head, CItems(items.begin(), items.begin() + 6));
    const auto has = [&](const std::string& strText, DWORD dwValue) {
        return std::find(items.begin(), items.end(), std::make_pair(strText, dwValue)) != items.end();
    };
    EXPECT_TRUE(has("Файл | Открыть", 2));
    EXPECT_TRUE(has("Вид | Панели инструментов | Стандарт", 177));
    EXPECT_TRUE(has("Справка | О программе Tonvale", 11));
    for (DWORD i = 0; i < 4; ++i)
        EXPECT_TRUE(has("Last file " + std::to_string(i + 1), 12 + i)) << i;
    ASSERT_GE(nSelected, 0);
    EXPECT_EQ("Файл | Выход", items[static_cast<size_t>(nSelected)].first);

    // Reading releases the atoms of the script and layout items, not those of panels.
    const DWORD dwScript = AtomValue(kBindScriptFile, "script-item");
    const DWORD dwLayout = AtomValue(kBindLayoutFile, "layout-item");
    const DWORD dwPanel = AtomValue(kBindPanelFile, "panel-item");
    for (DWORD dwValue : {dwScript, dwLayout, dwPanel})
        combo.SetItemData(combo.AddString("file"), dwValue);
    DWORD dwRead = 0;
    ReadCommandCombo(&combo, &dwRead);
    EXPECT_EQ(dwExit, dwRead);
    EXPECT_EQ(0, GlobalFindAtom("script-item"));
    EXPECT_EQ(0, GlobalFindAtom("layout-item"));
    EXPECT_NE(0, GlobalFindAtom("panel-item"));
    GlobalDeleteAtom(HIWORD(dwPanel));
    combo.SetCurSel(-1);
    ReadCommandCombo(&combo, &dwRead);
    EXPECT_EQ(0xFFFFFFFF, dwRead);
    combo.DestroyWindow();
}

TEST_F(KeyBindings, CtrlAInTheMainWindowRunsSelectAllOrNone)
{
    QWidget* pWidget = m_pFrame->GetSafeWidget();
    QTest::keyPress(pWidget, Qt::Key_Control, Qt::ControlModifier);
    MSG msg{};
    msg.hwnd = ::GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = 'A';
    EXPECT_TRUE(m_started->app.PreTranslateMessage(&msg));
    QTest::keyRelease(pWidget, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(1, g_nSelectAllOrNone);
}

// An opening menu shows each command's keys as they stand: the key bound to the command first,
// then its accelerators, less those a binding has taken for another command.
TEST_F(KeyBindings, MenusShowTheBoundKeyAndLeaveOutTakenAccelerators)
{
    constexpr UINT kNewFromTemplate = 32947;
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    CMenu* pFile = pMenu->GetSubMenu(0);
    ASSERT_NE(nullptr, pFile);
    const auto KeysShownFor = [&](UINT nId) {
        m_pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pFile->GetSafeHmenu()), 0);
        CString strText;
        pFile->GetMenuString(nId, strText, MF_BYCOMMAND);
        const std::string text = strText.c_str();
        return text.substr(std::min(text.size(), text.find('\t')));
    };
    EXPECT_EQ("\tCtrl+O", KeysShownFor(ID_FILE_OPEN));
    EXPECT_EQ("", KeysShownFor(kNewFromTemplate));
    // Ctrl+O now makes a project from a template; Ctrl+F5 opens one.
    CKeySlots& keySlots = m_pBindings->GetSlots();
    keySlots.SetSlot(KeySlotOf('O', FCONTROL), static_cast<DWORD>(CKeyBindings::CommandToIndex(kNewFromTemplate)));
    keySlots.SetSlot(KeySlotOf(VK_F5, FVIRTKEY | FCONTROL), static_cast<DWORD>(CKeyBindings::CommandToIndex(ID_FILE_OPEN)));
    EXPECT_EQ("\tCtrl+F5", KeysShownFor(ID_FILE_OPEN));
    EXPECT_EQ("\tCtrl+O", KeysShownFor(kNewFromTemplate));
    EXPECT_EQ("\tCtrl+N", KeysShownFor(ID_FILE_NEW));
    // A key bound to the command that has it as an accelerator too shows once.
    keySlots.SetSlot(KeySlotOf('O', FCONTROL), static_cast<DWORD>(CKeyBindings::CommandToIndex(ID_FILE_OPEN)));
    EXPECT_EQ("\tCtrl+O", KeysShownFor(ID_FILE_OPEN));
    keySlots.SetSlot(KeySlotOf('O', FCONTROL), kNoBinding);
    keySlots.SetSlot(KeySlotOf(VK_F5, FVIRTKEY | FCONTROL), kNoBinding);
    EXPECT_EQ("\tCtrl+O", KeysShownFor(ID_FILE_OPEN));
}
