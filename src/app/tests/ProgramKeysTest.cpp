// Every key of the program's two tables, pressed in a project window of the assembled program,
// reaches its command, and the command has a handler on the window's route; the print key
// reaches a view that prints.
#include <gtest/gtest.h>

#include <QTest>

#include <vector>

#include "app/ProgramInstall.h"
#include "app/ProgramResources.h"
#include "app/ProgramViewKinds.h"
#include "app/StartupDialogs.h"
#include "commands/ui/DocumentCommandRows.h"
#include "foundation/RegKey.h"
#include "platform/base/MessageBox.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/UiTesting.h"
#include "plugins/ui/PlugInCommandRows.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ProjectCommands.h"
#include "shell/ui/StartupSeams.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/resources.h"
#include "uikit/ui/SubclassWnd.h"

namespace {

// Takes the commands sent to a frame and runs none of them, so that a key's command is seen
// without opening its dialog or closing its window.
class CCommandCatcher : public CSubclassWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_COMMAND)
            return CSubclassWnd::WindowProc(message, wParam, lParam);
        commands.push_back(LOWORD(wParam));
        return 0;
    }
    std::vector<UINT> commands;
};

Qt::KeyboardModifiers ModifiersOf(const ACCEL& accel)
{
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (accel.fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accel.fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accel.fVirt & FALT)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

}  // namespace

TEST(ProgramKeys, EveryKeyOfTheTablesReachesItsCommandInAProjectWindow)
{
    InitUiForTesting();
    RegisterProgramResources();
    SetStartupDialogs(GetProgramStartupDialogs());
    InstallDocumentCommands();
    SetViewKindTable(GetProgramViewKindRows());
    CRegKey("", TRUE).SetInt("ShowQuickStart", 0);
    CRegKey("Tip", TRUE).SetInt("StartUp", 0);
    CMessageBoxScript boxes;
    char szName[] = "tonvale";
    char* argv[] = {szName, nullptr};
    CZentrickApp app;
    app.SetCommandLine(1, argv);
    ASSERT_TRUE(app.InitInstance());
    PumpUiEvents();
    CMainFrame* pMain = app.GetMainFrame();
    CMDIChildWnd* pProject = pMain->MDIGetActive();
    ASSERT_NE(nullptr, pProject);
    CCommandCatcher mainCatcher;
    CCommandCatcher childCatcher;
    mainCatcher.HookWindow(pMain);
    childCatcher.HookWindow(pProject);

    QWidget* pModifierTarget = pMain->GetSafeWidget();
    // The key pressed in the focus window; the commands the main frame and the watched child
    // frame were sent.
    auto press = [&](const ACCEL& accel) {
        mainCatcher.commands.clear();
        childCatcher.commands.clear();
        const Qt::KeyboardModifiers modifiers = ModifiersOf(accel);
        // The key held is one of the modifiers, so that the key state holds it down.
        const Qt::Key modifierKey = modifiers == Qt::AltModifier ? Qt::Key_Alt : Qt::Key_Control;
        if (modifiers != Qt::NoModifier)
            QTest::keyPress(pModifierTarget, modifierKey, modifiers);
        MSG msg{};
        msg.hwnd = ::GetFocus();
        msg.message = WM_KEYDOWN;
        msg.wParam = accel.key;
        EXPECT_TRUE(app.PreTranslateMessage(&msg));
        if (modifiers != Qt::NoModifier)
            QTest::keyRelease(pModifierTarget, modifierKey, Qt::NoModifier);
        std::vector<UINT> seen = mainCatcher.commands;
        seen.insert(seen.end(), childCatcher.commands.begin(), childCatcher.commands.end());
        return seen;
    };
    for (UINT nTable : {IDR_MAIN_ACCELERATORS, IDR_PROJECT}) {
        const CAcceleratorTable* pTable = GetResources().FindAccelerators(nTable);
        ASSERT_NE(nullptr, pTable);
        for (const ACCEL& accel : *pTable) {
            SCOPED_TRACE(testing::Message() << "table " << nTable << ", key " << accel.key << ", command "
                                            << accel.cmd);
            ASSERT_TRUE(accel.fVirt & FVIRTKEY);
            pProject->GetActiveView()->SetFocus();
            EXPECT_EQ(std::vector<UINT>{accel.cmd}, press(accel));
            // Printing belongs to the views that print; the project's own window has none.
            if (accel.cmd == ID_FILE_PRINT)
                continue;
            AFX_CMDHANDLERINFO handler{};
            EXPECT_TRUE(pMain->OnCmdMsg(accel.cmd, CN_COMMAND, nullptr, &handler));
        }
    }
    // In a view that prints, the print key reaches its handler.
    mainCatcher.HookWindow(nullptr);
    pMain->SendMessage(WM_COMMAND, ID_VIEW_EVENT_LIST, 0);
    PumpUiEvents();
    mainCatcher.HookWindow(pMain);
    CMDIChildWnd* pEventList = pMain->MDIGetActive();
    ASSERT_NE(pProject, pEventList);
    childCatcher.HookWindow(pEventList);
    pEventList->GetActiveView()->SetFocus();
    const ACCEL print{FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)};
    EXPECT_EQ(std::vector<UINT>{ID_FILE_PRINT}, press(print));
    AFX_CMDHANDLERINFO handler{};
    EXPECT_TRUE(pMain->OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, &handler));
    mainCatcher.HookWindow(nullptr);
    childCatcher.HookWindow(nullptr);
    pMain->PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(0, app.Run());
}

// A project runs a command by the first row that holds its id with a run, and updates it by the
// first with an update: two rows with the same slot for one id would leave the second dead.
TEST(ProgramKeys, NoTwoProjectRowsRunOrUpdateOneCommand)
{
    InstallProgram();
    const std::span<const CProjectCommand> rows = GetProjectCommands();
    ASSERT_FALSE(rows.empty());
    // A row may leave the run or the update to another row of the same id, never share it.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (rows[i].nLastId < rows[j].nFirstId || rows[j].nLastId < rows[i].nFirstId)
                continue;
            EXPECT_FALSE(rows[i].pfnRun && rows[j].pfnRun) << rows[i].nFirstId << " and " << rows[j].nFirstId << " both run";
            EXPECT_FALSE(rows[i].pfnUpdate && rows[j].pfnUpdate)
                << rows[i].nFirstId << " and " << rows[j].nFirstId << " both update";
        }
}
