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

#include "app/tests/InProcessProgram.h"
#include "platform/testing/ControlRoom.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/tests/DialogSteps.h"

namespace {

// The items of the bar whose text promises a dialog, each popup told it opens first (which
// fills and enables its items), in the bar's order.
void CollectDialogItems(CWnd& owner, HMENU hMenu, std::vector<UINT>& ids)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        if (HMENU hSub = GetSubMenu(hMenu, i)) {
            owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(i, 0));
            CollectDialogItems(owner, hSub, ids);
            continue;
        }
        const UINT nID = GetMenuItemID(hMenu, i);
        CString strText;
        CMenu::FromHandle(hMenu)->GetMenuString(static_cast<UINT>(i), strText, MF_BYPOSITION);
        const std::string text = strText.c_str();
        const std::string label = text.substr(0, text.find('\t'));
        const bool bEnabled = !(GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
        if (nID != 0 && bEnabled && label.size() > 3 && label.compare(label.size() - 3, 3, "...") == 0)
            ids.push_back(nID);
    }
}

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
    CMainFrame* pMain = program.MainFrame();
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
    std::set<UINT> chosen;
    for (const CViewKindRow& kind : GetViewKindTable()) {
        if (kind.nCommandId == 0)
            continue;
        CMDIChildWnd* pChild = program.OpenView(kind.nCommandId);
        ASSERT_NE(nullptr, pChild) << "view kind " << kind.nCommandId;
        std::vector<UINT> ids;
        if (CMenu* pMenu = pChild->GetMenu())
            CollectDialogItems(*pMain, pMenu->GetSafeHmenu(), ids);
        for (UINT nID : ids) {
            if (!chosen.insert(nID).second || !IsWindow(pMain->m_hWnd))
                continue;
            strCommand = "view kind " + std::to_string(kind.nCommandId) + ", command " + std::to_string(nID);
            pMain->SendMessage(WM_COMMAND, nID, 0);
            PumpUiEvents();
        }
    }
    checker.stop();
    // The walk reached the dialogs, the options sheet's pages among them.
    EXPECT_TRUE(opened.count("Свойства трека"));
    EXPECT_TRUE(opened.count("Опции"));
    for (const auto& [strDialog, lines] : problems)
        for (const std::string& strLine : lines)
            ADD_FAILURE() << strDialog << ": " << strLine;
    EXPECT_EQ(0, program.Close());
}
