// The Window menu: the projects' windows cascaded, tiled or their minimised ones lined up, and
// a list of every project window that brings the chosen one to the front, even one that is
// hidden or belongs to a project that is not active.
#include "platform/ui/CMenu.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/resources.h"

std::vector<CMDIChildWnd*> CMainFrame::ProjectWindows() const
{
    std::vector<CMDIChildWnd*> windows;
    CWnd* pClient = m_hWndMDIClient ? CWnd::FromHandle(m_hWndMDIClient) : nullptr;
    for (CWnd* pChild = pClient ? pClient->GetWindow(GW_CHILD) : nullptr; pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        if (auto* pWindow = dynamic_cast<CMDIChildWnd*>(pChild))
            windows.push_back(pWindow);
    return windows;
}

void CMainFrame::AddWindowCommands()
{
    AddCommand(ID_WINDOW_CASCADE, [this] { MDICascade(); });
    AddCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(static_cast<int>(MDITILE_HORIZONTAL)); });
    AddCommand(ID_WINDOW_TILE_VERT, [this] { MDITile(static_cast<int>(MDITILE_VERTICAL)); });
    AddCommand(ID_WINDOW_ARRANGE, [this] { MDIIconArrange(); });
    AddCommandRange(ID_WINDOW_FIRST_CHILD, ID_WINDOW_LAST_CHILD, [this](UINT nID) {
        const size_t nItem = nID - ID_WINDOW_FIRST_CHILD;
        CWnd* pWindow = nItem < m_windowItems.size() && IsWindow(m_windowItems[nItem])
                            ? CWnd::FromHandle(m_windowItems[nItem]) : nullptr;
        if (!pWindow)
            return;
        if (!pWindow->IsWindowVisible())
            pWindow->ShowWindow(SW_SHOW);
        WINDOWPLACEMENT placement{};
        if (pWindow->GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED)
            MDIRestore(pWindow);
        MDIActivate(pWindow);
    });
}

void CMainFrame::OnWindowMenuPopup(HMENU hPopup)
{
    CMenu* pPopup = CMenu::FromHandle(hPopup);
    if (!pPopup || pPopup->GetMenuState(ID_WINDOW_CASCADE, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    // The menu's own items come first; the list that follows them is made anew each time.
    int nOwn = 0;
    while (nOwn < static_cast<int>(pPopup->GetMenuItemCount()) && pPopup->GetMenuItemID(nOwn) != 0
           && pPopup->GetMenuItemID(nOwn) < ID_WINDOW_FIRST_CHILD)
        ++nOwn;
    while (static_cast<int>(pPopup->GetMenuItemCount()) > nOwn)
        pPopup->DeleteMenu(static_cast<UINT>(nOwn), MF_BYPOSITION);
    m_windowItems.clear();
    const CMDIChildWnd* pActive = MDIGetActive();
    for (CMDIChildWnd* pWindow : ProjectWindows()) {
        if (m_windowItems.size() > ID_WINDOW_LAST_CHILD - ID_WINDOW_FIRST_CHILD)
            break;
        if (m_windowItems.empty())
            pPopup->AppendMenu(MF_SEPARATOR);
        CString strTitle;
        pWindow->GetWindowText(strTitle);
        CString strItem;
        // The first nine carry their number as the access key.
        if (m_windowItems.size() < 9)
            strItem.Format("&%d %s", static_cast<int>(m_windowItems.size()) + 1, strTitle.c_str());
        else
            strItem = strTitle;
        // Commands this high get no update pass: the active window's mark is set here.
        pPopup->AppendMenu(MF_STRING | (pWindow == pActive ? MF_CHECKED : 0), ID_WINDOW_FIRST_CHILD + m_windowItems.size(),
                           strItem);
        m_windowItems.push_back(pWindow->m_hWnd);
    }
}
