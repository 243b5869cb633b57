// The frame's side of the control bars: where each bar sits, docking, showing and hiding,
// the saved bar state and the status-bar prompts.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/CControlBar.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiResources.h"

namespace {

constexpr UINT kSideIDs[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kSideAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// 0..3 for a side, -1 for any other id.
int SideIndex(UINT nDockBarID)
{
    for (int i = 0; i < 4; ++i) {
        if (kSideIDs[i] == nDockBarID)
            return i;
    }
    return -1;
}

// Drops pBar from rows and the row breaks that leaves at either end or doubled.
void RemoveFromRows(std::vector<CControlBar*>& rows, CControlBar* pBar)
{
    rows.erase(std::remove(rows.begin(), rows.end(), pBar), rows.end());
    std::vector<CControlBar*> kept;
    for (CControlBar* pEntry : rows) {
        if (!pEntry && (kept.empty() || !kept.back()))
            continue;
        kept.push_back(pEntry);
    }
    if (!kept.empty() && !kept.back())
        kept.pop_back();
    rows = std::move(kept);
}

// The rows of a side as index ranges [first, last) into rows.
std::vector<std::pair<size_t, size_t>> RowRanges(const std::vector<CControlBar*>& rows)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t nFirst = 0;
    for (size_t i = 0; i <= rows.size(); ++i) {
        if (i == rows.size() || !rows[i]) {
            if (i > nFirst)
                ranges.emplace_back(nFirst, i);
            nFirst = i + 1;
        }
    }
    return ranges;
}

struct CSavedBar
{
    UINT nID = 0;
    BOOL bVisible = TRUE;
    UINT nDockBarID = 0;
    BOOL bNewRow = FALSE;
};

std::string BarSection(LPCTSTR lpszProfileName, int nIndex)
{
    return std::string(lpszProfileName) + "-Bar" + std::to_string(nIndex);
}

std::string SummarySection(LPCTSTR lpszProfileName)
{
    return std::string(lpszProfileName) + "-Summary";
}

} // namespace

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    m_listControlBars.push_back(pBar);
    m_barSlots.push_back({pBar, 0});
    DelayRecalcLayout();
    // The status bar starts with the idle message, once the program has given it its panes.
    if (pBar->GetDlgCtrlID() == static_cast<int>(AFX_IDW_STATUS_BAR))
        PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                            m_listControlBars.end());
    m_barSlots.erase(std::remove_if(m_barSlots.begin(), m_barSlots.end(),
                                    [pBar](const CBarSlot& slot) { return slot.pBar == pBar; }),
                     m_barSlots.end());
    for (std::vector<CControlBar*>& rows : m_dockRows)
        RemoveFromRows(rows, pBar);
    if (m_hWnd)
        DelayRecalcLayout();
}

std::vector<CControlBar*>& CFrameWnd::DockedBars(UINT nDockBarID)
{
    return m_dockRows[std::max(0, SideIndex(nDockBarID))];
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (int i = 0; i < 4; ++i) {
        if ((dwDockStyle & kSideAligns[i]) && !(m_dwDockStyle & kSideAligns[i]))
            m_barSlots.push_back({nullptr, kSideIDs[i]});
    }
    m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar)
        return;
    if (nDockBarID == 0) {
        const DWORD dwAllowed = pBar->m_dwDockStyle & m_dwDockStyle;
        for (int i = 0; i < 4 && nDockBarID == 0; ++i) {
            if (dwAllowed & kSideAligns[i])
                nDockBarID = kSideIDs[i];
        }
    }
    const int iSide = SideIndex(nDockBarID);
    if (iSide < 0 || !(m_dwDockStyle & kSideAligns[iSide]))
        return;
    for (std::vector<CControlBar*>& rows : m_dockRows)
        RemoveFromRows(rows, pBar);
    pBar->m_nDockBarID = nDockBarID;
    std::vector<CControlBar*>& rows = m_dockRows[iSide];

    bool bPlaced = false;
    if (lpRect) {
        // Rows are told apart by where their shown bars are now.
        const bool bHorz = iSide < 2;
        const LONG nAcross = bHorz ? lpRect->top : lpRect->left;
        const LONG nAlong = bHorz ? lpRect->left : lpRect->top;
        for (const auto& [nFirst, nLast] : RowRanges(rows)) {
            LONG nLow = std::numeric_limits<LONG>::max();
            LONG nHigh = std::numeric_limits<LONG>::min();
            for (size_t i = nFirst; i < nLast; ++i) {
                if (!rows[i]->IsVisible())
                    continue;
                CRect rc;
                rows[i]->GetWindowRect(&rc);
                nLow = std::min(nLow, bHorz ? rc.top : rc.left);
                nHigh = std::max(nHigh, bHorz ? rc.bottom : rc.right);
            }
            if (nLow > nHigh)
                continue;
            if (nAcross < nLow) {
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(nFirst), {pBar, nullptr});
                bPlaced = true;
                break;
            }
            if (nAcross < nHigh) {
                size_t nAt = nLast;
                for (size_t i = nFirst; i < nLast; ++i) {
                    CRect rc;
                    rows[i]->GetWindowRect(&rc);
                    if (rows[i]->IsVisible() && (bHorz ? rc.left : rc.top) > nAlong) {
                        nAt = i;
                        break;
                    }
                }
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(nAt), pBar);
                bPlaced = true;
                break;
            }
        }
    }
    if (!bPlaced) {
        if (!rows.empty())
            rows.push_back(nullptr);
        rows.push_back(pBar);
    }
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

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

void CFrameWnd::LayoutBars(CRect& rcArea, bool bMove) const
{
    for (const CBarSlot& slot : m_barSlots) {
        if (CControlBar* pBar = slot.pBar) {
            const DWORD dwAlign = pBar->m_dwStyle & CBRS_ALIGN_ANY;
            if (pBar->m_nDockBarID || !dwAlign || !pBar->IsVisible())
                continue;
            const bool bHorz = (dwAlign & CBRS_ORIENT_HORZ) != 0;
            const CSize size = pBar->CalcFixedLayout(TRUE, bHorz);
            CRect rcBar = rcArea;
            if (dwAlign & CBRS_ALIGN_TOP) {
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
            continue;
        }
        const int iSide = SideIndex(slot.nDockBarID);
        const bool bHorz = iSide < 2;
        const std::vector<CControlBar*>& rows = m_dockRows[iSide];
        // Each row is as thick as its thickest shown bar; rows stack outward from the area.
        struct CRow { std::vector<std::pair<CControlBar*, CSize>> bars; LONG nThickness = 0; };
        std::vector<CRow> shownRows;
        LONG nTotal = 0;
        for (const auto& [nFirst, nLast] : RowRanges(rows)) {
            CRow row;
            for (size_t i = nFirst; i < nLast; ++i) {
                if (!rows[i]->IsVisible())
                    continue;
                const CSize size = rows[i]->CalcFixedLayout(FALSE, bHorz);
                row.bars.emplace_back(rows[i], size);
                row.nThickness = std::max<LONG>(row.nThickness, bHorz ? size.cy : size.cx);
            }
            if (row.bars.empty())
                continue;
            nTotal += row.nThickness;
            shownRows.push_back(std::move(row));
        }
        LONG nAcross = 0;
        switch (iSide) {
        case 0: nAcross = rcArea.top; rcArea.top = std::min(rcArea.bottom, rcArea.top + nTotal); break;
        case 1: nAcross = rcArea.bottom = std::max(rcArea.top, rcArea.bottom - nTotal); break;
        case 2: nAcross = rcArea.left; rcArea.left = std::min(rcArea.right, rcArea.left + nTotal); break;
        default: nAcross = rcArea.right = std::max(rcArea.left, rcArea.right - nTotal); break;
        }
        if (!bMove)
            continue;
        for (const CRow& row : shownRows) {
            LONG nAlong = bHorz ? rcArea.left : rcArea.top;
            for (const auto& [pBar, size] : row.bars) {
                const CRect rcBar = bHorz ? CRect(nAlong, nAcross, nAlong + size.cx, nAcross + row.nThickness)
                                          : CRect(nAcross, nAlong, nAcross + row.nThickness, nAlong + size.cy);
                pBar->MoveWindow(&rcBar);
                nAlong += bHorz ? size.cx : size.cy;
            }
            nAcross += row.nThickness;
        }
    }
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName)
        return;
    std::vector<CSavedBar> saved;
    for (int iSide = 0; iSide < 4; ++iSide) {
        bool bNewRow = true;
        for (CControlBar* pBar : m_dockRows[iSide]) {
            if (!pBar) {
                bNewRow = true;
                continue;
            }
            saved.push_back({static_cast<UINT>(pBar->GetDlgCtrlID()), pBar->IsVisible(), kSideIDs[iSide], bNewRow});
            bNewRow = false;
        }
    }
    for (CControlBar* pBar : m_listControlBars) {
        if (!pBar->m_nDockBarID)
            saved.push_back({static_cast<UINT>(pBar->GetDlgCtrlID()), pBar->IsVisible(), 0, FALSE});
    }
    for (size_t i = 0; i < saved.size(); ++i) {
        const std::string section = BarSection(lpszProfileName, static_cast<int>(i));
        pApp->WriteProfileInt(section.c_str(), "BarID", static_cast<int>(saved[i].nID));
        pApp->WriteProfileInt(section.c_str(), "Visible", saved[i].bVisible);
        pApp->WriteProfileInt(section.c_str(), "Docking", static_cast<int>(saved[i].nDockBarID));
        pApp->WriteProfileInt(section.c_str(), "NewRow", saved[i].bNewRow);
    }
    pApp->WriteProfileInt(SummarySection(lpszProfileName).c_str(), "Bars", static_cast<int>(saved.size()));
}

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
        CControlBar* pBar = GetControlBar(bar.nID);
        const int iSide = SideIndex(bar.nDockBarID);
        // A side this frame does not offer any more leaves the bar where it is.
        if (!pBar || (bar.nDockBarID && (iSide < 0 || !(m_dwDockStyle & kSideAligns[iSide]))))
            continue;
        found.emplace_back(pBar, bar);
    }
    if (found.empty())
        return;
    std::vector<CControlBar*> newRows[4];
    for (auto& [pBar, bar] : found) {
        for (std::vector<CControlBar*>& rows : m_dockRows)
            RemoveFromRows(rows, pBar);
        pBar->m_nDockBarID = bar.nDockBarID;
        if (const int iSide = SideIndex(bar.nDockBarID); iSide >= 0) {
            if (bar.bNewRow && !newRows[iSide].empty())
                newRows[iSide].push_back(nullptr);
            newRows[iSide].push_back(pBar);
        }
    }
    // Bars the state does not name follow the saved ones, in their rows.
    for (int iSide = 0; iSide < 4; ++iSide) {
        if (!m_dockRows[iSide].empty() && !newRows[iSide].empty())
            newRows[iSide].push_back(nullptr);
        newRows[iSide].insert(newRows[iSide].end(), m_dockRows[iSide].begin(), m_dockRows[iSide].end());
        m_dockRows[iSide] = std::move(newRows[iSide]);
    }
    for (auto& [pBar, bar] : found)
        pBar->ShowWindow(bar.bVisible ? SW_SHOW : SW_HIDE);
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
        pBar->UpdateWindow();
    }
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString strMessage;
    GetMessageString(nID, strMessage);
    SetMessageText(strMessage);
    m_nIDTracking = nID;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags == 0xFFFF && !hSysMenu)
        nItemID = AFX_IDS_IDLEMESSAGE;      // the menu closed
    else if (nFlags & (MF_SEPARATOR | MF_POPUP))
        nItemID = 0;
    SetMessageText(nItemID);
}
