// Every dialog the menu bar opens, as the running program fills it: with a song open in each
// view kind in turn, each enabled item of the bar whose text ends in "..." is chosen once; each
// dialog that shows, and each page or panel dialog inside it, has every control inside it and
// every text whole, and is cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/tests/MenuDialogWalk.h"
#include "platform/testing/ControlRoom.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// The dialog and the dialogs inside it (a sheet's page, a panel of controls).
void CollectProblems(CWnd* pWnd, const std::string& strWhere, std::map<std::string, std::set<std::string>>& problems)
{
    if (auto* pDialog = dynamic_cast<CDialog*>(pWnd)) {
        CString strCaption;
        pDialog->GetWindowText(strCaption);
        for (const std::string& strProblem : FindCutControls(pDialog))
            problems[strWhere + " \"" + strCaption.c_str() + "\""].insert(strProblem);
    }
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (pChild->IsWindowVisible())
            CollectProblems(pChild, strWhere, problems);
}

} // namespace

TEST(MenuDialogs, EveryDialogTheMenusOpenShowsItsControlsWhole)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    std::map<std::string, std::set<std::string>> problems;
    std::set<std::string> opened;
    std::string strCommand;
    CPopupMenuScript popupMenus;
    CCommonDialogScript commonDialogs;
    QTimer checker;
    QObject::connect(&checker, &QTimer::timeout, &checker, [&] {
        for (QWidget* pTop : QApplication::topLevelWidgets()) {
            auto* pDialog = pTop->isVisible() ? dynamic_cast<CDialog*>(WindowOfTopLevel(pTop)) : nullptr;
            if (!pDialog)
                continue;
            CString strCaption;
            pDialog->GetWindowText(strCaption);
            opened.insert(strCaption.c_str());
            CollectProblems(pDialog, strCommand, problems);
            pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    });
    checker.start(20);
    ASSERT_NO_FATAL_FAILURE(
        ChooseEveryDialogItem(program, [&](const std::string& strChosen) { strCommand = strChosen; }));
    checker.stop();
    // The walk reached the dialogs, the options sheet's pages among them.
    EXPECT_TRUE(opened.count("Свойства трека"));
    EXPECT_TRUE(opened.count("Опции"));
    for (const auto& [strDialog, lines] : problems)
        for (const std::string& strLine : lines)
            ADD_FAILURE() << strDialog << ": " << strLine;
    EXPECT_EQ(0, program.Close());
}
