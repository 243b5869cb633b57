#pragma once
// For tests of the dialogs the menus open: with a view of each kind open in turn, each enabled
// item of the menu bar whose text ends in "..." (it promises a dialog) is chosen once, as a
// click on it sends it. The test looks at what shows meanwhile (from a timer, while the dialog
// waits) and closes it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/tests/InProcessProgram.h"
#include "platform/ui/CMenu.h"

// The items of the bar whose text promises a dialog, each popup told it opens first (which
// fills and enables its items), in the bar's order.
inline void CollectDialogItems(CWnd& owner, HMENU hMenu, std::vector<UINT>& ids)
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

// Chooses each dialog item once, telling onCommand which ("view kind K, command C") first.
inline void ChooseEveryDialogItem(CInProcessProgram& program, const std::function<void(const std::string&)>& onCommand)
{
    CMainFrame* pMain = program.MainFrame();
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
            onCommand("view kind " + std::to_string(kind.nCommandId) + ", command " + std::to_string(nID));
            pMain->SendMessage(WM_COMMAND, nID, 0);
            PumpUiEvents();
        }
    }
}
