// The main frame's menus: the plug-in popup one place after the File menu (the audio and MIDI
// plug-in managers' submenus put in as it opens), the menu-loop flag, the status-bar prompts of
// the envelope menus' ids.
#include <algorithm>
#include <string>

#include "automation/EnvelopeManager.h"
#include "engine/QrvxClassList.h"
#include "foundation/ResString.h"
#include "platform/base/Guid.h"
#include "platform/ui/CMenu.h"
#include "plugins/PlugInManagers.h"
#include "shell/EditCommandIds.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "uikit/ui/PlugInMenus.h"
#include "uikit/ui/resources.h"

namespace {

// A menu text without its access-key marks.
std::string WithoutAccessKeys(const CString& strText)
{
    std::string text(strText);
    std::erase(text, '&');
    return text;
}

// The plug-in submenus go in front of the Edit menu's last group (or at its end) the first time
// it opens with plug-ins listed: each takes the place of a placeholder bearing its manager's
// root tag, and a manager with an empty list takes its placeholder away again.
void AddPlugInMenus(CMenu& menu)
{
    const CString strAudioCaption(LoadResString(nullptr, IDS_AUDIO_PLUGIN_CAPTION));
    const CString strMidiCaption(LoadResString(nullptr, IDS_MIDI_PLUGIN_CAPTION));
    const int nCount = static_cast<int>(menu.GetMenuItemCount());
    int nAt = nCount;
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CString strText;
        menu.GetMenuString(static_cast<UINT>(nItem), strText, MF_BYPOSITION);
        if (strText == strAudioCaption || strText == strMidiCaption)
            return;
        if (menu.GetMenuItemID(nItem) == ID_EDIT_APPLY_TRIMMING)
            nAt = nItem;
    }
    menu.InsertMenu(static_cast<UINT>(nAt), MF_BYPOSITION | MF_STRING, ID_MIDI_PLUGIN_ROOT,
                    LoadResString(nullptr, IDS_MIDI_PLUGIN_ROOT));
    menu.InsertMenu(static_cast<UINT>(nAt), MF_BYPOSITION | MF_STRING, ID_AUDIO_PLUGIN_ROOT,
                    LoadResString(nullptr, IDS_AUDIO_PLUGIN_ROOT));
    BuildPlugInMenu(*CAudioPlugInManager::GetInstance(), menu, false);
    BuildPlugInMenu(*CMidiPlugInManager::GetInstance(), menu, false);
}

// The View menu lists one console entry per installed hardware system, by the system's name,
// after the console's own entry; the list is made again each time the menu opens.
void AddHardwareConsoleEntries(CMenu& menu)
{
    int nConsole = -1;
    for (int nItem = static_cast<int>(menu.GetMenuItemCount()); nItem-- > 0;) {
        const UINT nId = menu.GetMenuItemID(nItem);
        if (nId >= ID_HARDWARE_CONSOLE_FIRST && nId <= ID_HARDWARE_CONSOLE_LAST)
            menu.DeleteMenu(static_cast<UINT>(nItem), MF_BYPOSITION);
    }
    for (int nItem = 0; nItem < static_cast<int>(menu.GetMenuItemCount()); ++nItem) {
        if (menu.GetMenuItemID(nItem) == ID_VIEW_CONSOLE)
            nConsole = nItem;
    }
    if (nConsole < 0)
        return;
    const int nSystems =
        std::min(CountQarvexSystems(), static_cast<int>(ID_HARDWARE_CONSOLE_LAST - ID_HARDWARE_CONSOLE_FIRST) + 1);
    for (int i = 0; i < nSystems; ++i) {
        CLSID clsid{};
        CString strName;
        if (FAILED(GetQarvexSystemClsid(i, &clsid)) || !GetQrvxClassTypeName(clsid, strName))
            strName = GuidToString(clsid).c_str();
        menu.InsertMenu(static_cast<UINT>(nConsole + 1 + i), MF_BYPOSITION | MF_STRING,
                        ID_HARDWARE_CONSOLE_FIRST + static_cast<UINT>(i), strName);
    }
}

} // namespace

void CMainFrame::OnViewMenuPopup(HMENU hPopup)
{
    CMenu* pPopup = CMenu::FromHandle(hPopup);
    if (pPopup && pPopup->GetMenuState(ID_VIEW_CONSOLE, MF_BYCOMMAND) != static_cast<UINT>(-1))
        AddHardwareConsoleEntries(*pPopup);
}

void CMainFrame::OnMenuPopup(HMENU hPopup)
{
    // The bar shows the active project frame's menu, else the frame's own.
    CMDIChildWnd* pChild = MDIGetActive();
    CMenu* pBar = pChild && pChild->GetMenu() ? pChild->GetMenu() : GetMenu();
    if (!pBar)
        return;
    const std::string strFile = LoadResString(nullptr, IDS_FILE_MENU);
    const int nCount = static_cast<int>(pBar->GetMenuItemCount());
    for (int nItem = 0; nItem + 1 < nCount; ++nItem) {
        CString strText;
        pBar->GetMenuString(static_cast<UINT>(nItem), strText, MF_BYPOSITION);
        if (WithoutAccessKeys(strText) != strFile)
            continue;
        CMenu* pPlugIns = pBar->GetSubMenu(nItem + 1);
        if (pPlugIns && pPlugIns->GetSafeHmenu() == hPopup)
            AddPlugInMenus(*pPlugIns);
        return;
    }
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const
{
    if (nID < CEnvelopeManager::kFirstMenuId || nID > CEnvelopeManager::kLastMenuId) {
        CMDIFrameWnd::GetMessageString(nID, rMessage);
        return;
    }
    // The envelope menu on screen was built by a view of the active project.
    rMessage.Empty();
    CZentrickDoc* pProject = GetActiveProjectDoc();
    const CEnvelopeManager* pManager = CEnvelopeManager::GetLastMenuBuilder();
    if (pProject && pManager && pManager->GetSeq() == pProject->GetSeq())
        rMessage = pManager->GetMenuPrompt(nID);
}
