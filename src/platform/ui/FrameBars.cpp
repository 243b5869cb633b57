// The frame's side of the control bars: where each bar sits, docking, showing and hiding,
// the saved bar state and the status-bar prompts.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/CControlBar.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/MiniFrameWnd.h"
#include "platform/ui/UiResources.h"

namespace {

// 0..3 for a side, -1 for any other id.
int SideIndex(UINT nDockBarID)
{
    for (int i = 0; i < 4; ++i) {
        if (kDockSideIDs[i] == nDockBarID)
            return i;
    }
    return -1;
}

// One bar's record in the profile: SaveBarState fills it and LoadBarState reads the same fields
// back. nDockBarID tells which of the others matter: bNewRow counts for a docked bar, ptFloat and
// bHorz for a floating one.
struct CSavedBar
{
    UINT nID = 0;
    BOOL bVisible = TRUE;
    // The id of a side's dock bar, AFX_IDW_DOCKBAR_FLOAT for a floating bar, or 0 for a bar that
    // is neither docked nor floating.
    UINT nDockBarID = 0;
    BOOL bNewRow = FALSE;
    CPoint ptFloat;         // a floating bar's mini frame: its client area's top-left
    BOOL bHorz = TRUE;      // and whether the bar lies across in it
};

// Profile "Main" and index 2 give "Main-Bar2". Saving and loading both build the name here, so a
// change to it loses states already saved. The name must not be null; both callers check that
// first.
std::string BarSection(LPCTSTR lpszProfileName, int nIndex)
{
    return std::string(lpszProfileName) + "-Bar" + std::to_string(nIndex);
}

std::string SummarySection(LPCTSTR lpszProfileName)
{
    return std::string(lpszProfileName) + "-Summary";
}

} // namespace

// Keeps the bare pointer, so a bar has to leave through RemoveControlBar before it is destroyed.
// The order of adding matters: LayoutBars serves the bars in list order, and an earlier one takes
// its strip from a larger area.
void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    m_listControlBars.push_back(pBar);
    DelayRecalcLayout();
    // The status bar starts with the idle message, once the program has given it its panes.
    if (pBar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR))
        PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
    if (m_hWnd)
        DelayRecalcLayout();
}

// Gives each side named in dwDockStyle a dock bar. A side that already has one is skipped, so a
// later call can add sides but takes none away.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (int i = 0; i < 4; ++i) {
        if (!(dwDockStyle & kDockSideAligns[i]) || dynamic_cast<CDockBar*>(GetControlBar(kDockSideIDs[i])))
            continue;
        // The dock bar deletes itself when its window ends.
        (new CDockBar)->Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kDockSideAligns[i], kDockSideIDs[i]);
    }
}

// Docks a bar at a given side, or with nDockBarID 0 at the first side, in kDockSideIDs order, that
// its m_dwDockStyle allows and that has a dock bar. A side the caller names is not checked against
// that style.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar)
        return;
    for (int i = 0; i < 4 && nDockBarID == 0; ++i) {
        if ((pBar->m_dwDockStyle & kDockSideAligns[i]) && dynamic_cast<CDockBar*>(GetControlBar(kDockSideIDs[i])))
            nDockBarID = kDockSideIDs[i];
    }
    // Any id that is not a side, including a 0 left over when no side matched, ends as null here
    // and the bar stays where it is.
    auto* pDockBar = SideIndex(nDockBarID) >= 0 ? dynamic_cast<CDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    if (!pDockBar)
        return;
    pDockBar->DockControlBar(pBar, lpRect);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd || !m_hWnd)
        return;
    const DWORD dwAlign = (dwStyle & CBRS_ALIGN_ANY) ? (dwStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
    CMiniDockFrameWnd* pMiniFrame = nullptr;
    // A bar that already floats keeps its mini frame, so floating it again only turns and moves
    // it.
    if (pBar->IsFloating())
        pMiniFrame = dynamic_cast<CMiniDockFrameWnd*>(pBar->m_pDockBar->GetParentFrame());
    if (!pMiniFrame) {
        pMiniFrame = new CMiniDockFrameWnd;
        // A frame that failed to be made has deleted itself.
        if (!pMiniFrame->Create(this, dwAlign))
            return;
    }
    CDockBar* pDockBar = pMiniFrame->GetDockBar();
    // Only the alignment bits are replaced; the dock bar's other style bits stay.
    pDockBar->SetBarStyle((pDockBar->GetBarStyle() & ~CBRS_ALIGN_ANY) | dwAlign);
    pDockBar->DockControlBar(pBar);
    CString strTitle;
    pBar->GetWindowText(strTitle);
    pMiniFrame->SetWindowText(strTitle);
    pMiniFrame->RecalcLayout();
    pMiniFrame->MoveClientTo(point);
    RecalcLayout();
}

// bDelay puts off this frame's own layout only. The mini frame of a floating bar is laid out at
// once in either case.
void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (pBar->IsFloating()) {
        if (CFrameWnd* pMiniFrame = pBar->m_pDockBar->GetParentFrame())
            pMiniFrame->RecalcLayout();
    }
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::UpdateFloatingBars(WPARAM wParam)
{
    // Handles are gathered before anything is sent, because an update handler may add or remove
    // bars and so upset a running walk over m_listControlBars. Each handle is then looked up again
    // instead of trusting a pointer kept from before.
    std::vector<HWND> miniFrames;
    for (CControlBar* pBar : m_listControlBars) {
        if (pBar->m_pDockSite == this && pBar->IsFloating()) {
            if (CFrameWnd* pMiniFrame = pBar->m_pDockBar->GetParentFrame())
                miniFrames.push_back(pMiniFrame->m_hWnd);
        }
    }
    for (HWND hMiniFrame : miniFrames) {
        if (CWnd* pMiniFrame = CWnd::FromHandle(hMiniFrame)) {
            pMiniFrame->SendMessage(WM_IDLEUPDATECMDUI, wParam);
            pMiniFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam);
        }
    }
}

// A bar without a window is passed over, since its id is asked of the window. The first match
// wins.
CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    for (CControlBar* pBar : m_listControlBars) {
        if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::DelayRecalcLayout()
{
    m_bDelayedLayout = true;
}

// rcArea goes in as the whole area and comes out as what the bars leave free. From
// (0,0)-(800,600), a top bar 30 high takes y 0 to 30; a left bar 50 wide after it takes x 0 to 50
// and y 30 to 600, leaving (50,30)-(800,600). With bMove false the same sum is done but no window
// moves.
void CFrameWnd::LayoutBars(CRect& rcArea, bool bMove) const
{
    // Docked and floating bars are their dock bars' to place; a dock bar takes its side's
    // strip like any other bar.
    for (CControlBar* pBar : m_listControlBars) {
        const DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
        if (pBar->m_pDockBar || !dwAlign || !pBar->IsVisible())
            continue;
        const bool bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0;
        const CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
        CRect rcBar = rcArea;
        if (dwAlign & CBRS_ALIGN_TOP) {
            // The bar's inner edge and the area's new edge are one value, so strips neither
            // overlap nor leave gaps. The limit keeps the area from turning inside out: with 20
            // pixels left, a bar 30 high gets 20 and the area becomes empty.
            rcBar.bottom = rcArea.top = std::min(rcArea.bottom, rcArea.top + size.cy);
        } else if (dwAlign & CBRS_ALIGN_BOTTOM) {
            rcBar.top = rcArea.bottom = std::max(rcArea.top, rcArea.bottom - size.cy);
        } else if (dwAlign & CBRS_ALIGN_LEFT) {
            rcBar.right = rcArea.left = std::min(rcArea.right, rcArea.left + size.cx);
        } else {
            rcBar.left = rcArea.right = std::max(rcArea.left, rcArea.right - size.cx);
        }
        if (bMove)
            pBar->MoveWindow(&rcBar);
    }
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return;
    std::vector<CSavedBar> saved;
    for (const UINT nSideID : kDockSideIDs) {
        const auto* pDockBar = dynamic_cast<const CDockBar*>(GetControlBar(nSideID));
        if (!pDockBar)
            continue;
        bool bNewRow = true;
        // A null entry in m_arrBars ends a row. A, B, null, C is saved as A with bNewRow set, B
        // without and C with it.
        for (CControlBar* pBar : pDockBar->m_arrBars) {
            if (!pBar) {
                bNewRow = true;
                continue;
            }
            saved.push_back({static_cast<UINT>(pBar->GetDlgCtrlID()), pBar->IsVisible(), nSideID, bNewRow, CPoint(), TRUE});
            bNewRow = false;
        }
    }
    // The second pass takes the floating and the undocked bars. Dock bars themselves are not
    // saved, and side-docked bars were taken above in row order, which this list does not know.
    for (CControlBar* pBar : m_listControlBars) {
        if (dynamic_cast<CDockBar*>(pBar) || (pBar->m_pDockBar && !pBar->IsFloating()))
            continue;
        CSavedBar bar{static_cast<UINT>(pBar->GetDlgCtrlID()), pBar->IsVisible(), 0, FALSE, CPoint(), TRUE};
        if (pBar->IsFloating()) {
            bar.nDockBarID = AFX_IDW_DOCKBAR_FLOAT;
            // The position is kept in screen coordinates, as LoadBarState hands it back through
            // FloatControlBar to MoveClientTo.
            CPoint ptOrigin(0, 0);
            pBar->m_pDockBar->ClientToScreen(&ptOrigin);
            bar.ptFloat = ptOrigin;
            bar.bHorz = pBar->IsHorz();
        }
        saved.push_back(bar);
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        const std::string section = BarSection(lpszProfileName, static_cast<int>(i));
        pApp->WriteProfileInt(section.c_str(), "BarID", static_cast<int>(saved[i].nID));
        pApp->WriteProfileInt(section.c_str(), "Visible", saved[i].bVisible);
        pApp->WriteProfileInt(section.c_str(), "Docking", static_cast<int>(saved[i].nDockBarID));
        pApp->WriteProfileInt(section.c_str(), "NewRow", saved[i].bNewRow);
        if (saved[i].nDockBarID == AFX_IDW_DOCKBAR_FLOAT) {
            pApp->WriteProfileInt(section.c_str(), "XPos", saved[i].ptFloat.x);
            pApp->WriteProfileInt(section.c_str(), "YPos", saved[i].ptFloat.y);
            pApp->WriteProfileInt(section.c_str(), "Horz", saved[i].bHorz);
        }
    }
    // The count bounds what LoadBarState reads, so sections left from an earlier, longer state are
    // ignored.
    pApp->WriteProfileInt(SummarySection(lpszProfileName).c_str(), "Bars", static_cast<int>(saved.size()));
}

// Works in passes: read the records and match them to existing bars, dock or float those, put each
// side's rows in saved order, then restore visibility. Without a saved state the count is 0 and
// nothing changes.
void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return;
    const int nBars = static_cast<int>(pApp->GetProfileInt(SummarySection(lpszProfileName).c_str(), "Bars", 0));
    std::vector<std::pair<CControlBar*, CSavedBar>> found;
    for (int i = 0; i < nBars; ++i) {
        const std::string section = BarSection(lpszProfileName, i);
        CSavedBar bar;
        bar.nID = pApp->GetProfileInt(section.c_str(), "BarID", 0);
        bar.bVisible = pApp->GetProfileInt(section.c_str(), "Visible", TRUE) != 0;
        bar.nDockBarID = pApp->GetProfileInt(section.c_str(), "Docking", 0);
        bar.bNewRow = pApp->GetProfileInt(section.c_str(), "NewRow", FALSE) != 0;
        bar.ptFloat.x = static_cast<int>(pApp->GetProfileInt(section.c_str(), "XPos", 0));
        bar.ptFloat.y = static_cast<int>(pApp->GetProfileInt(section.c_str(), "YPos", 0));
        bar.bHorz = pApp->GetProfileInt(section.c_str(), "Horz", TRUE) != 0;
        CControlBar* pBar = GetControlBar(bar.nID);
        // A side this frame does not offer any more leaves the bar where it is.
        if (!pBar || dynamic_cast<CDockBar*>(pBar)
            || (SideIndex(bar.nDockBarID) >= 0 && !dynamic_cast<CDockBar*>(GetControlBar(bar.nDockBarID))))
            continue;
        found.emplace_back(pBar, bar);
    }
    if (found.empty())
        return;
    std::vector<CControlBar*> newRows[4];
    for (auto& [pBar, bar] : found) {
        if (const int iSide = SideIndex(bar.nDockBarID); iSide >= 0) {
            // The cast cannot give null: the reading loop dropped records whose side has no dock
            // bar.
            dynamic_cast<CDockBar*>(GetControlBar(bar.nDockBarID))->DockControlBar(pBar);
            // A separator goes only between rows, so the bNewRow of a side's first bar adds none.
            if (bar.bNewRow && !newRows[iSide].empty())
                newRows[iSide].push_back(nullptr);
            newRows[iSide].push_back(pBar);
        } else if (bar.nDockBarID == AFX_IDW_DOCKBAR_FLOAT) {
            FloatControlBar(pBar, bar.ptFloat, bar.bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
        }
    }
    // Bars the state does not name follow the saved ones, in their rows.
    for (int iSide = 0; iSide < 4; ++iSide) {
        auto* pDockBar = dynamic_cast<CDockBar*>(GetControlBar(kDockSideIDs[iSide]));
        if (!pDockBar || newRows[iSide].empty())
            continue;
        // What the dock bar holds beyond the saved bars, with leading and doubled separators
        // dropped. If A, null, X, null, B, null, Y is held and A and B are saved, this becomes X,
        // null, Y.
        std::vector<CControlBar*> others;
        for (CControlBar* pEntry : pDockBar->m_arrBars) {
            if (pEntry && std::find(newRows[iSide].begin(), newRows[iSide].end(), pEntry) != newRows[iSide].end())
                continue;
            if (!pEntry && (others.empty() || !others.back()))
                continue;
            others.push_back(pEntry);
        }
        if (!others.empty() && !others.back())
            others.pop_back();
        std::vector<CControlBar*>& rows = pDockBar->m_arrBars;
        // rows is the dock bar's own array, so this overwrites it; the other bars had to be
        // collected first.
        rows = std::move(newRows[iSide]);
        if (!others.empty()) {
            rows.push_back(nullptr);
            rows.insert(rows.end(), others.begin(), others.end());
        }
    }
    // Bars recorded with nDockBarID 0 were not moved above, but their visibility is restored here
    // too.
    for (auto& [pBar, bar] : found) {
        pBar->ShowWindow(bar.bVisible ? SW_SHOW : SW_HIDE);
        if (pBar->IsFloating()) {
            if (CFrameWnd* pMiniFrame = pBar->m_pDockBar->GetParentFrame())
                pMiniFrame->RecalcLayout();
        }
    }
    RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar()
{
    if (CWnd* pBar = GetDlgItem(AFX_IDW_STATUS_BAR))
        return pBar;
    // A frame inside another shows its prompts in the outer frame's status bar.
    CFrameWnd* pOuter = GetParentFrame();
    return pOuter ? pOuter->GetMessageBar() : nullptr;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (CWnd* pBar = GetMessageBar()) {
        pBar->SetWindowText(lpszText);
        // Paints at once, so the prompt shows even if the thread is busy before its next paint
        // message.
        pBar->UpdateWindow();
    }
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString strMessage;
    GetMessageString(nID, strMessage);
    SetMessageText(strMessage);
    // Only this overload records an id; setting plain text leaves m_nIDTracking as it was.
    m_nIDTracking = nID;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // This test must come first: 0xFFFF also contains the separator and popup bits, so a closed
    // menu would otherwise get id 0 instead of the idle message.
    if (nFlags == 0xFFFF && !hSysMenu)
        nItemID = AFX_IDS_IDLEMESSAGE;      // the menu closed
    else if (nFlags & (MF_SEPARATOR | MF_POPUP))
        nItemID = 0;
    SetMessageText(nItemID);
}
