// Every command the program offers does something. With each view kind open in turn, an item of
// the menu bar or of a tool bar that has an update rule along the command route also has a
// handler on it; an item of a context menu or a bindable command, which may belong to any one
// view kind, has a handler in at least one kind where it has an update rule. A menu a window builds
// in code and tracks without TPM_RETURNCMD sends its choice to its owner as WM_COMMAND: each item
// it offers enabled (or with an update rule) has a handler on that owner's command route.
// And every command with a handler has a way in: the menu bar without a project or with one of
// each view kind open, a tool bar or the menu a tool-bar button drops (a hidden bar shown, as the
// View menu shows it), a context menu the program opens, the template dialog, or a key the
// program binds by default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "foundation/ResString.h"
#include "panels/ui/PanelView.h"
#include "panels/ui/PanelWnd.h"
#include "platform/resources/Resources.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PopupMenuScript.h"
#include "platform/ui/tests/DialogSteps.h"
#include "shell/CommandAvailability.h"
#include "shell/KeyBindingTable.h"
#include "shell/resources.h"
#include "shell/ui/FileNewDlg.h"
#include "shell/ui/resources.h"

namespace {

enum class ECommandState
{
    Unrouted,      // neither an update rule nor a handler: the framework greys it
    Handled,
    Dead,          // an update rule without a handler
};

ECommandState StateOf(CCmdTarget& route, UINT nID)
{
    CCmdUI state;
    state.m_nID = nID;
    const BOOL bHasUpdate = route.OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    AFX_CMDHANDLERINFO info;
    if (route.OnCmdMsg(nID, CN_COMMAND, nullptr, &info))
        return ECommandState::Handled;
    return bHasUpdate ? ECommandState::Dead : ECommandState::Unrouted;
}

bool IsOffered(UINT nID)
{
    return nID != 0 && nID < 0xF000 && !IsCommandRemoved(nID);
}

void CollectMenu(HMENU hMenu, std::set<UINT>& ids)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        if (HMENU hSub = GetSubMenu(hMenu, i))
            CollectMenu(hSub, ids);
        else if (IsOffered(GetMenuItemID(hMenu, i)))
            ids.insert(GetMenuItemID(hMenu, i));
    }
}

// The items of a menu of the bar as the user finds them: each popup is told it opens (which fills
// the lists a popup makes as it opens) before its items are read.
void CollectMenuAsOpened(CWnd& owner, HMENU hMenu, std::set<UINT>& ids)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
        if (HMENU hSub = GetSubMenu(hMenu, i))
        {
            owner.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELPARAM(i, 0));
            CollectMenuAsOpened(owner, hSub, ids);
        }
    CollectMenu(hMenu, ids);
}

// The commands of every key table the program's windows load.
std::set<UINT> DefaultKeyCommands()
{
    std::set<UINT> ids;
    for (UINT nTable : GetResources().GetAcceleratorIds())
        if (const CAcceleratorTable* pTable = GetResources().FindAccelerators(nTable))
            for (const ACCEL& key : *pTable)
                if (IsOffered(key.cmd))
                    ids.insert(key.cmd);
    return ids;
}

// What File > New from template offers besides templates: the new panel, while a project is
// open; 0 when its list lacks the entry.
UINT TemplateDialogCommand(CMainFrame& main)
{
    bool bListed = false;
    RunStepsInLoop({[&] {
        for (QWidget* pTop : QApplication::topLevelWidgets())
            if (auto* pDialog = pTop->isVisible() ? dynamic_cast<CFileNewDlg*>(WindowOfTopLevel(pTop)) : nullptr)
            {
                auto* pList = static_cast<CListBox*>(pDialog->GetDlgItem(IDC_FILE_NEW_TEMPLATES));
                bListed = pList && pList->FindStringExact(-1, LoadResString(nullptr, IDS_NEW_PANEL_ENTRY)) >= 0;
                pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
    }});
    main.SendMessage(WM_COMMAND, ID_FILE_NEW_FROM_TEMPLATE, 0);
    PumpUiEvents();
    return bListed ? ID_NEW_PANEL_VIEW : 0;
}

// The tool bars of pParent and its children, except those of project windows other than pActive.
void CollectToolBars(CWnd* pParent, const CMDIChildWnd* pActive, std::set<UINT>& ids)
{
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        if (dynamic_cast<CMDIChildWnd*>(pChild) && pChild != pActive)
            continue;
        if (auto* pToolBar = dynamic_cast<CToolBar*>(pChild))
            for (int i = 0; i < pToolBar->GetCount(); ++i)
                if (IsOffered(pToolBar->GetItemID(i)))
                    ids.insert(pToolBar->GetItemID(i));
        CollectToolBars(pChild, pActive, ids);
    }
}

// Presses, as the mouse does, the arrow of every drop-down button on bar: the menus they drop are
// tracked. A hidden bar shows meanwhile, as the View menu shows it.
void PressDropDownArrows(CToolBar& bar)
{
    CFrameWnd* pDockSite = bar.GetDockingFrame();
    const bool bHidden = !bar.IsWindowVisible() && pDockSite;
    if (bHidden)
    {
        pDockSite->ShowControlBar(&bar, TRUE, FALSE);
        PumpUiEvents();
    }
    for (int i = 0; i < bar.GetCount(); ++i)
    {
        const UINT nStyle = bar.GetButtonStyle(i);
        CRect rc;
        bar.GetItemRect(i, &rc);
        if (!(nStyle & (TBBS_DROPDOWN | TBBS_WHOLEDROPDOWN)) || (nStyle & TBBS_DISABLED) || rc.IsRectEmpty())
            continue;
        const LPARAM lArrow = MAKELPARAM(rc.right - 2, rc.CenterPoint().y);
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lArrow);
        bar.SendMessage(WM_LBUTTONUP, 0, lArrow);
        PumpUiEvents();
    }
    if (bHidden)
    {
        pDockSite->ShowControlBar(&bar, FALSE, FALSE);
        PumpUiEvents();
    }
}

// The same for the tool bars of pParent and its children, except those of project windows other
// than pActive.
void PressDropDownArrows(CWnd* pParent, const CMDIChildWnd* pActive)
{
    std::vector<CWnd*> children;
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (!dynamic_cast<CMDIChildWnd*>(pChild) || pChild == pActive)
            children.push_back(pChild);
    for (CWnd* pChild : children)
    {
        if (auto* pToolBar = dynamic_cast<CToolBar*>(pChild))
            PressDropDownArrows(*pToolBar);
        PressDropDownArrows(pChild, pActive);
    }
}

std::set<UINT> ContextMenuCommands()
{
    std::set<UINT> ids;
    for (UINT nMenu : GetResources().GetMenuIds())
        if (HMENU hMenu = LoadMenu(nMenu))
        {
            CollectMenu(hMenu, ids);
            DestroyMenu(hMenu);
        }
    return ids;
}

std::set<UINT> BindableCommands()
{
    std::set<UINT> ids;
    for (int nIndex = 0; nIndex < kBindableCommandCount; ++nIndex)
    {
        const int nCommand = IndexToCommand(nIndex);
        const bool bDialogButton = nCommand == kDialogButtonOk || nCommand == kDialogButtonCancel
                                   || nCommand == kDialogButtonYes || nCommand == kDialogButtonNo;
        if (nCommand > 0 && !bDialogButton && IsOffered(static_cast<UINT>(nCommand)))
            ids.insert(static_cast<UINT>(nCommand));
    }
    return ids;
}

// The command that switches the frame's view into a mode whose windows offer menus of their own
// (the panel's layout editor), or 0 for a view without one.
UINT OtherModeCommand(CMDIChildWnd& child)
{
    return dynamic_cast<CPanelView*>(child.GetActiveView()) ? CPanelView::kDesignModeCommand : 0;
}

// A right click may open a dialog (a tool bar's button opens its settings): while it lives, each
// dialog that shows is cancelled, so the walk goes on.
class CDialogCanceller
{
public:
    CDialogCanceller()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (auto* pDialog = pTop->isVisible() ? dynamic_cast<CDialog*>(WindowOfTopLevel(pTop)) : nullptr)
                    pDialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
    CCommonDialogScript m_commonDialogs;
};

// Asks every visible window under pParent for its context menu, by WM_CONTEXTMENU and by a right
// click, in its middle and near its top left corner (where headers and first rows sit); project
// windows other than pActive are left out.
void AskForContextMenus(CWnd* pParent, const CMDIChildWnd* pActive)
{
    std::vector<HWND> children;
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if ((!dynamic_cast<CMDIChildWnd*>(pChild) || pChild == pActive) && pChild->IsWindowVisible())
            children.push_back(pChild->m_hWnd);
    for (const HWND hWnd : children)
    {
        if (!IsWindow(hWnd))
            continue;
        CRect rcClient;
        CWnd::FromHandle(hWnd)->GetClientRect(&rcClient);
        const CPoint ptNearCorner(std::min(8, rcClient.right / 2), std::min(8, rcClient.bottom / 2));
        for (const CPoint ptClient : {rcClient.CenterPoint(), ptNearCorner})
        {
            if (!IsWindow(hWnd))
                break;
            CPoint ptScreen = ptClient;
            CWnd::FromHandle(hWnd)->ClientToScreen(&ptScreen);
            ::SendMessage(hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(ptScreen.x, ptScreen.y));
            if (IsWindow(hWnd))
                ::SendMessage(hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
            if (IsWindow(hWnd))
                ::SendMessage(hWnd, WM_RBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
            PumpUiEvents();
        }
        if (IsWindow(hWnd))
            AskForContextMenus(CWnd::FromHandle(hWnd), pActive);
    }
}

// The commands of the tracked menus that reach their owners as WM_COMMAND and find no handler
// there.
void CollectDeadContextCommands(const std::vector<CTrackedPopupMenu>& menus, const std::string& strKind,
                                std::set<UINT>& checked, std::map<UINT, std::string>& dead)
{
    for (const CTrackedPopupMenu& menu : menus)
    {
        CWnd* pOwner = IsWindow(menu.hOwner) ? CWnd::FromHandle(menu.hOwner) : nullptr;
        if ((menu.nTrackFlags & TPM_RETURNCMD) || !pOwner)
            continue;
        for (const CTrackedMenuItem& item : menu.items)
        {
            if (!IsOffered(item.nId))
                continue;
            checked.insert(item.nId);
            const ECommandState state = StateOf(*pOwner, item.nId);
            const bool bEnabled = !(item.nFlags & (MF_GRAYED | MF_DISABLED));
            if (state == ECommandState::Dead || (state == ECommandState::Unrouted && bEnabled))
                dead.emplace(item.nId, strKind + ", context menu of " + typeid(*pOwner).name());
        }
    }
}

std::string Listed(const std::map<UINT, std::string>& dead)
{
    std::ostringstream text;
    for (const auto& [nID, strWhere] : dead)
        text << nID << " (" << strWhere << ")\n";
    return text.str();
}

// The commands with a handler that the walk finds no way to, each with the way the user has.
const std::map<UINT, const char*> kReachedOnlyByUserKeys = {
    {32852, "create clips: no menu text; offered for the user's keys and panel buttons"},
    {32908, "go to the beginning: Rewind does the same from the menu; offered for the user's keys"},
    {33214, "the track view header's envelope arrow menu"},
    {33215, "the track view header's envelope arrow menu"},
    {33515, "the clips pane's envelope submenu, made for the track under the click"},
    {33516, "the clips pane's envelope submenu, made for the track under the click"},
    {33555, "the track view header's envelope arrow menu"},
    {33556, "the track view header's envelope arrow menu"},
    {33557, "the track view header's envelope arrow menu"},
    {33558, "the track view header's envelope arrow menu"},
    {33559, "the track view header's envelope arrow menu"},
    {33560, "the track view header's envelope arrow menu"},
    {33608, "loop clip command: no menu text; offered for the user's keys"},
    {33612, "loop clip command: no menu text; offered for the user's keys"},
    {33613, "loop clip command: no menu text; offered for the user's keys"},
    {33653, "the track view header's envelope arrow menu"},
    {57617, "recent file 2: in the File menu once that many files were opened"},
    {57618, "recent file 3: in the File menu once that many files were opened"},
    {57619, "recent file 4: in the File menu once that many files were opened"},
};

} // namespace

TEST(MenuWalk, EveryOfferedCommandHasAHandlerAndAWayIn)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    std::set<UINT> reachable = DefaultKeyCommands();
    if (const UINT nFromTemplate = TemplateDialogCommand(*pMain))
        reachable.insert(nFromTemplate);
    // The frame's own menu is the bar while no project is open.
    if (CMenu* pOwnMenu = pMain->GetMenu())
        CollectMenuAsOpened(*pMain, pOwnMenu->GetSafeHmenu(), reachable);
    std::set<UINT> anywhere = [] {
        std::set<UINT> ids = ContextMenuCommands();
        ids.merge(BindableCommands());
        return ids;
    }();
    std::map<UINT, std::string> deadOnScreen;
    std::map<UINT, std::string> deadAnywhere;
    std::set<UINT> handledSomewhere;
    std::set<UINT> checkedInBuiltMenus;
    std::map<UINT, std::string> deadInBuiltMenus;
    CPopupMenuScript popupMenus;
    CDialogCanceller dialogs;
    for (const CViewKindRow& kind : GetViewKindTable())
    {
        if (kind.nCommandId == 0)
            continue;
        CMDIChildWnd* pChild = program.OpenView(kind.nCommandId);
        ASSERT_NE(nullptr, pChild) << "view kind " << kind.nCommandId;
        const HWND hChild = pChild->m_hWnd;
        const UINT nModeCommand = OtherModeCommand(*pChild);
        for (const bool bOtherMode : {false, true})
        {
            if (bOtherMode && (nModeCommand == 0 || !IsWindow(hChild)))
                break;
            if (bOtherMode)
            {
                pChild->SendMessage(WM_COMMAND, nModeCommand, 0);
                PumpUiEvents();
            }
            const std::string strKind =
                "view kind " + std::to_string(kind.nCommandId) + (bOtherMode ? " in its other mode" : "");
            std::set<UINT> onScreen;
            if (CMenu* pMenu = pChild->GetMenu())
                CollectMenuAsOpened(*pMain, pMenu->GetSafeHmenu(), onScreen);
            CollectToolBars(pMain, pChild, onScreen);
            for (UINT nID : onScreen)
                if (StateOf(*pMain, nID) == ECommandState::Dead)
                    deadOnScreen.emplace(nID, strKind);
            AskForContextMenus(pMain, pChild);
            PressDropDownArrows(pMain, pChild);
            const std::vector<CTrackedPopupMenu> tracked = popupMenus.TakeMenus();
            CollectDeadContextCommands(tracked, strKind, checkedInBuiltMenus, deadInBuiltMenus);
            for (const CTrackedPopupMenu& menu : tracked)
                for (const CTrackedMenuItem& item : menu.items)
                    if (IsOffered(item.nId))
                        reachable.insert(item.nId);
            reachable.insert(onScreen.begin(), onScreen.end());
            anywhere.insert(onScreen.begin(), onScreen.end());
            for (UINT nID : anywhere)
            {
                const ECommandState state = StateOf(*pMain, nID);
                if (state == ECommandState::Handled)
                    handledSomewhere.insert(nID);
                else if (state == ECommandState::Dead)
                    deadAnywhere.emplace(nID, strKind);
            }
        }
        if (nModeCommand != 0 && IsWindow(hChild))
            pChild->SendMessage(WM_COMMAND, nModeCommand, 0);
    }
    std::erase_if(deadAnywhere, [&](const auto& entry) { return handledSomewhere.contains(entry.first); });
    EXPECT_TRUE(deadOnScreen.empty()) << "menu bar and tool-bar commands without a handler:\n" << Listed(deadOnScreen);
    EXPECT_TRUE(deadAnywhere.empty()) << "context-menu and bindable commands without a handler:\n" << Listed(deadAnywhere);
    // The walk reaches the menus of the views' panes, not only the tool bars' one (over 150 commands
    // when this was written).
    EXPECT_GT(checkedInBuiltMenus.size(), 100u);
    // and the panel's layout editor's, which shows only in that mode.
    EXPECT_TRUE(checkedInBuiltMenus.contains(CPanelWnd::kGroupCommand));
    EXPECT_TRUE(deadInBuiltMenus.empty()) << "commands of built context menus without a handler:\n"
                                          << Listed(deadInBuiltMenus);
    std::map<UINT, std::string> noWayIn;
    for (UINT nID : handledSomewhere)
        if (!reachable.contains(nID) && !kReachedOnlyByUserKeys.contains(nID))
            noWayIn.emplace(nID, "handled, in no menu, tool bar, template dialog or default key");
    EXPECT_TRUE(noWayIn.empty()) << "commands the user cannot reach:\n" << Listed(noWayIn);
    for (const auto& [nID, pszWhy] : kReachedOnlyByUserKeys)
        EXPECT_FALSE(reachable.contains(nID)) << nID << " has a way in now; take it off the list";
    EXPECT_EQ(0, program.Close());
}
