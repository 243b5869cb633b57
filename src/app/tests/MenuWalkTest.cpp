// Every command the program offers does something. With each view kind open in turn, an item of
// the menu bar or of a tool bar that has an update rule along the command route also has a
// handler on it; an item of a context menu or a bindable command, which may belong to any one
// view kind, has a handler in at least one kind where it has an update rule.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/tests/InProcessProgram.h"
#include "platform/resources/Resources.h"
#include "platform/testing/SourceFolder.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CToolBar.h"
#include "shell/CommandAvailability.h"
#include "shell/KeyBindingTable.h"

namespace {

enum class ECommandState
{
    Unrouted,      // neither an update rule nor a handler: the framework greys it
    Handled,
    Dead,          // an update rule without a handler
};

ECommandState StateOf(CFrameWnd& route, UINT nID)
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

std::string Listed(const std::map<UINT, std::string>& dead)
{
    std::ostringstream text;
    for (const auto& [nID, strWhere] : dead)
        text << nID << " (" << strWhere << ")\n";
    return text.str();
}

} // namespace

TEST(MenuWalk, NoOfferedCommandLacksAHandler)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CMainFrame* pMain = program.MainFrame();
    const std::set<UINT> anywhere = [] {
        std::set<UINT> ids = ContextMenuCommands();
        ids.merge(BindableCommands());
        return ids;
    }();
    std::map<UINT, std::string> deadOnScreen;
    std::map<UINT, std::string> deadAnywhere;
    std::set<UINT> handledSomewhere;
    for (const CViewKindRow& kind : GetViewKindTable())
    {
        if (kind.nCommandId == 0)
            continue;
        pMain->SendMessage(WM_COMMAND, kind.nCommandId, 0);
        PumpUiEvents();
        CMDIChildWnd* pChild = pMain->MDIGetActive();
        ASSERT_NE(nullptr, pChild) << "view kind " << kind.nCommandId;
        std::set<UINT> onScreen;
        if (CMenu* pMenu = pChild->GetMenu())
            CollectMenu(pMenu->GetSafeHmenu(), onScreen);
        CollectToolBars(pMain, pChild, onScreen);
        const std::string strKind = "view kind " + std::to_string(kind.nCommandId);
        for (UINT nID : onScreen)
            if (StateOf(*pMain, nID) == ECommandState::Dead)
                deadOnScreen.emplace(nID, strKind);
        for (UINT nID : anywhere)
        {
            const ECommandState state = StateOf(*pMain, nID);
            if (state == ECommandState::Handled)
                handledSomewhere.insert(nID);
            else if (state == ECommandState::Dead)
                deadAnywhere.emplace(nID, strKind);
        }
    }
    std::erase_if(deadAnywhere, [&](const auto& entry) { return handledSomewhere.contains(entry.first); });
    EXPECT_TRUE(deadOnScreen.empty()) << "menu bar and tool-bar commands without a handler:\n" << Listed(deadOnScreen);
    EXPECT_TRUE(deadAnywhere.empty()) << "context-menu and bindable commands without a handler:\n" << Listed(deadAnywhere);
    EXPECT_EQ(0, program.Close());
}
