// The main frame's tool bars: making and docking them, their saved layout, the commands that
// show and hide them, their flat look and tool tips.
#include <set>

#include "foundation/RegKey.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/DockBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/WaitCursor.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/NowToolBars.h"
#include "shell/ui/TimeToolBars.h"
#include "shell/ui/ToolbarDlg.h"
#include "shell/ui/TransportBar.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/resources.h"
#include "uikit/ui/FlatBar.h"
#include "uikit/ui/OurToolTipCtrl.h"

namespace {

// A row's index is its place in m_toolBars and its offset from kFirstToolBarId, so moving a row
// changes the control ids of the bars it passes. For example, the transport row at index 2 gets id
// 59402. Rows whose second field is false get no buttons from CreateToolBars.
constexpr CToolBarRow kToolBarRows[kToolBarCount] = {
    {IDR_TOOLBAR_STANDARD, true, IDS_TOOLBAR_STANDARD, true, true, IDB_TOOLBAR_STANDARD_256, ID_VIEW_TOOLBAR_STANDARD},
    {IDR_TOOLBAR_NOW, false, IDS_TOOLBAR_NOW, true, false, IDB_TOOLBAR_NOW_256, ID_VIEW_TOOLBAR_NOW},
    {IDR_TOOLBAR_TRANSPORT, true, IDS_TOOLBAR_TRANSPORT, true, true, IDB_TOOLBAR_TRANSPORT_256, ID_VIEW_TOOLBAR_TRANSPORT},
    {IDR_TOOLBAR_MARKERS, false, IDS_TOOLBAR_MARKERS, true, false, IDB_TOOLBAR_MARKERS_256, ID_VIEW_TOOLBAR_MARKERS},
    {IDR_TOOLBAR_SELECT, false, IDS_TOOLBAR_SELECT, true, false, IDB_TOOLBAR_SELECT_256, ID_VIEW_TOOLBAR_SELECT},
    {IDR_TOOLBAR_LOOP, false, IDS_TOOLBAR_LOOP, true, false, IDB_TOOLBAR_LOOP_256, ID_VIEW_TOOLBAR_LOOP},
    {IDR_TOOLBAR_VIEW, true, IDS_TOOLBAR_VIEW, true, true, IDB_TOOLBAR_VIEW_256, ID_VIEW_TOOLBAR_VIEW},
    {IDR_TOOLBAR_TEMPO, false, IDS_TOOLBAR_TEMPO, true, false, IDB_TOOLBAR_TEMPO_256, ID_VIEW_TOOLBAR_TEMPO},
    {IDR_TOOLBAR_METRONOME, false, IDS_TOOLBAR_METRONOME, false, false, IDB_TOOLBAR_METRONOME_256,
     ID_VIEW_TOOLBAR_METRONOME},
    {IDR_TOOLBAR_RECORD, false, IDS_TOOLBAR_RECORD, false, false, IDB_TOOLBAR_RECORD_256, ID_VIEW_TOOLBAR_RECORD},
    {IDR_TOOLBAR_PLAYBACK_STATE, true, IDS_TOOLBAR_PLAYBACK_STATE, false, false, IDB_TOOLBAR_PLAYBACK_STATE_256,
     ID_VIEW_TOOLBAR_PLAYBACK_STATE},
};

// Walks the window tree depth first, going into each child whether or not it is a bar itself, so
// bars nested inside dock bars are found too. The caller's set is added to, never cleared.
void CollectControlBars(CWnd* pParent, std::set<CControlBar*>& bars)
{
    for (CWnd* pChild = pParent->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        if (auto* pBar = dynamic_cast<CControlBar*>(pChild))
            bars.insert(pBar);
        CollectControlBars(pChild, bars);
    }
}

} // namespace

// The button is 7 pixels wider and 6 taller than its image: a 16 by 15 image gives a 23 by 21
// button. When the bitmap fails to load, the buttons are not set at all.
BOOL LoadToolBarButtons(CToolBar& bar, UINT nResource, UINT nBitmap)
{
    const CToolBarTemplate* pTemplate = GetResources().FindToolBar(nResource);
    if (!pTemplate)
        return FALSE;
    const CSize sizeImage(pTemplate->nImageWidth, pTemplate->nImageHeight);
    bar.SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 6), sizeImage);
    return bar.LoadBitmap(nBitmap)
        && bar.SetButtons(pTemplate->buttons.data(), static_cast<int>(pTemplate->buttons.size()));
}

// The class is chosen by resource id rather than by row number, so the switch still holds if the
// table is reordered. nRow is not range-checked: the caller must pass 0 to kToolBarCount - 1.
std::unique_ptr<CFlatBar> MakeToolBar(int nRow)
{
    const CToolBarRow& row = kToolBarRows[nRow];
    switch (row.nResource) {
    case IDR_TOOLBAR_NOW: return std::make_unique<CToolBarNow>();
    case IDR_TOOLBAR_MARKERS: return std::make_unique<CToolBarMarkers>();
    case IDR_TOOLBAR_SELECT: return std::make_unique<CToolBarSelect>();
    case IDR_TOOLBAR_LOOP: return std::make_unique<CToolBarLoop>();
    case IDR_TOOLBAR_TEMPO: return std::make_unique<CToolBarTempo>();
    case IDR_TOOLBAR_METRONOME: return std::make_unique<CToolBarMetronome>();
    case IDR_TOOLBAR_RECORD: return std::make_unique<CToolBarRecord>();
    default: return std::make_unique<CFlatBar>();
    }
}

std::span<const CToolBarRow, kToolBarCount> GetToolBarTable()
{
    return kToolBarRows;
}

// Each handler captures the row number by value and looks up its bar when it runs, not when it is
// registered. The window test in the update handlers keeps a bar that has no window yet unchecked.
void CMainFrame::AddToolBarCommands()
{
    for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
        const UINT nCommand = kToolBarRows[nRow].nShowCommand;
        AddCommand(nCommand, [this, nRow] { ToggleControlBar(GetToolBar(nRow)); });
        AddUpdateCommandUI(nCommand, [this, nRow](CCmdUI* pCmdUI) {
            CFlatBar* pBar = m_toolBars[static_cast<size_t>(nRow)].get();
            pCmdUI->SetCheck(pBar->m_hWnd && pBar->IsVisible());
        });
    }
    AddCommand(ID_VIEW_TOOLBARS_DIALOG, [this] { ChooseToolBars(); });
    AddCommand(ID_VIEW_LARGE_TRANSPORT, [this] { ToggleControlBar(m_pTransportBar.get()); });
    AddUpdateCommandUI(ID_VIEW_LARGE_TRANSPORT, [this](CCmdUI* pCmdUI) {
        pCmdUI->SetCheck(m_pTransportBar->m_hWnd && m_pTransportBar->IsVisible());
    });
}

// Makes every bar, gives them a default placement, then lets the saved layout override it. It
// stops with FALSE at the first bar that fails, leaving those already made in place.
BOOL CMainFrame::CreateToolBars()
{
    // A missing setting reads as 1, so the bars are flat until the user has chosen otherwise.
    m_bFlatToolBars = CRegKey("", FALSE, kHiveCurrentUser).GetInt(kFlatToolBarsValue, 1) != 0;
    for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
        const CToolBarRow& row = kToolBarRows[nRow];
        CFlatBar& bar = *m_toolBars[static_cast<size_t>(nRow)];
        // WS_VISIBLE is left out, so a bar stays hidden until its buttons, title and docking sides
        // are set and ShowWindow is reached at the end of the pass.
        if (!bar.Create(this, WS_CHILD | CBRS_TOP | CBRS_BORDER_BOTTOM, kFirstToolBarId + static_cast<UINT>(nRow)))
            return FALSE;
        bar.SetFlat(m_bFlatToolBars);
        if (row.bLoad) {
            if (!LoadToolBarButtons(bar, row.nResource, row.nBitmap))
                return FALSE;
            PruneToolBar(&bar);
        }
        const std::string* pTitle = GetResources().FindString(row.nTitle);
        bar.SetWindowText(pTitle ? pTitle->c_str() : "");
        if (row.bDockAnywhere) {
            bar.SetBarStyle(bar.GetBarStyle() | CBRS_SIZE_DYNAMIC);
            bar.EnableDocking(CBRS_ALIGN_ANY);
        } else {
            bar.SetBarStyle(bar.GetBarStyle() | CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
            bar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        }
        bar.ShowWindow(row.bVisible ? SW_SHOW : SW_HIDE);
    }
    // The large transport bar floats, hidden until it is asked for.
    if (!m_pTransportBar->Create(this, 0, kFirstToolBarId + kToolBarCount))
        return FALSE;
    // No side is allowed, so this bar can float but not dock. Its id, 59411, follows the last
    // table row's.
    m_pTransportBar->EnableDocking(0);
    EnableDocking(CBRS_ALIGN_ANY);
    DockToolBars();
    FloatControlBar(m_pTransportBar.get(), CPoint(100, 100));
    ShowControlBar(m_pTransportBar.get(), FALSE, FALSE);
    // The saved state is read only now, when all the bars it may refer to exist and have a default
    // place. The default-bars flag skips it; without an application object it is still read.
    if (!GetZentrickApp() || !GetZentrickApp()->m_bDefaultToolBars)
        LoadBarState(kToolBarStateName);
    return TRUE;
}

// Rebuilds the top dock bar's list from the table order. With a frame 800 wide and visible bars of
// 300, 250 and 300, the first two share a line (550) and the third, which would reach 850, starts
// the next with a line width of 300.
void CMainFrame::DockToolBars()
{
    auto* pTop = dynamic_cast<CDockBar*>(GetControlBar(AFX_IDW_DOCKBAR_TOP));
    if (!pTop)
        return;
    CRect rcFrame;
    GetWindowRect(&rcFrame);
    // A frame that has no width yet would put each visible bar on its own line, so the screen's
    // width stands in.
    const int nFrameWidth = rcFrame.Width() > 0 ? rcFrame.Width() : GetSystemMetrics(SM_CXSCREEN);
    // Each bar goes on the line of the one before it while the line fits the frame, else it
    // starts the next line; a hidden bar takes no room.
    std::vector<CControlBar*> rows;
    int nLineWidth = 0;
    for (const auto& pBar : m_toolBars) {
        pTop->DockControlBar(pBar.get());
        const int nWidth = pBar->GetStyle() & WS_VISIBLE ? pBar->CalcFixedLayout(FALSE, TRUE).cx : 0;
        // Testing for a line width above zero keeps a bar wider than the whole frame from leaving
        // an empty line before it: it stays on the current line if only hidden bars precede it.
        if (!rows.empty() && nLineWidth > 0 && nLineWidth + nWidth > nFrameWidth) {
            // A null entry marks the end of a line in the dock bar's list.
            rows.push_back(nullptr);
            nLineWidth = 0;
        }
        rows.push_back(pBar.get());
        nLineWidth += nWidth;
    }
    // This replaces the arrangement the DockControlBar calls built, so the layout must be
    // recalculated after it.
    pTop->m_arrBars = std::move(rows);
    RecalcLayout();
}

// The flat look is saved every time, but the layout is not when the program runs with default
// bars, so that run leaves the stored layout as it was.
void CMainFrame::SaveToolBarState()
{
    CRegKey("", TRUE, kHiveCurrentUser).SetInt(kFlatToolBarsValue, m_bFlatToolBars ? 1 : 0);
    if (!GetZentrickApp() || !GetZentrickApp()->m_bDefaultToolBars)
        SaveBarState(kToolBarStateName);
}

// A row out of range gives null, which ToggleControlBar accepts and ignores.
CFlatBar* CMainFrame::GetToolBar(int nRow) const
{
    return nRow >= 0 && nRow < kToolBarCount ? m_toolBars[static_cast<size_t>(nRow)].get() : nullptr;
}

void CMainFrame::ToggleControlBar(CControlBar* pBar)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    const BOOL bShow = !pBar->IsVisible();
    ShowControlBar(pBar, bShow, FALSE);
    if (!bShow)
        return;
    // A bar that would show outside the frame floats at its middle instead.
    CRect rcFrame;
    GetWindowRect(&rcFrame);
    // The 5-pixel margin means a bar that only just touches the frame's edge counts as outside:
    // with the frame's left edge at 0, a bar whose right edge is at 4 is brought back.
    rcFrame.DeflateRect(5, 5);
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    CRect rcMeet;
    if (rcMeet.IntersectRect(&rcBar, &rcFrame))
        return;
    // Centres the bar by its own size: a frame centre of (500, 400) and a 200 by 40 bar give a top
    // left corner of (400, 380). The alignment passed on keeps the bar horizontal or vertical as
    // it was.
    const CPoint ptCentre = rcFrame.CenterPoint();
    FloatControlBar(pBar, CPoint(ptCentre.x - rcBar.Width() / 2, ptCentre.y - rcBar.Height() / 2),
                    pBar->IsHorz() ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
}

void CMainFrame::ChooseToolBars()
{
    CToolbarDlg dlg(this);
    // Boxes are tied to bars by their show command, not by position, so the dialog may list them
    // in another order. A box with no matching bar, or whose bar has no window, is left unchecked.
    for (const CToolbarDlg::CBox& box : CToolbarDlg::kBoxes) {
        const CControlBar* pBar = nullptr;
        for (int nRow = 0; nRow < kToolBarCount; ++nRow) {
            if (kToolBarRows[nRow].nShowCommand == box.nCommand)
                pBar = GetToolBar(nRow);
        }
        if (box.nCommand == ID_VIEW_LARGE_TRANSPORT)
            pBar = m_pTransportBar.get();
        dlg.SetChecked(box.nID, pBar && pBar->m_hWnd && pBar->IsVisible());
    }
    dlg.SetChecked(IDC_CHOOSER_FLAT, m_bFlatToolBars);
    dlg.DoModal();
}

// Changes the bars at once but only the flag in memory; the setting is written by
// SaveToolBarState.
void CMainFrame::ToggleFlatToolBars()
{
    m_bFlatToolBars = !m_bFlatToolBars;
    for (const auto& pBar : m_toolBars)
        pBar->SetFlat(m_bFlatToolBars);
}

void CMainFrame::SetToolTips()
{
    CWaitCursor wait;
    const bool bTips = GetToolTipsActive() != FALSE;
    // Floating bars sit in mini frames of their own, outside the frame's windows.
    std::set<CControlBar*> bars;
    CollectControlBars(this, bars);
    // Table bars already found by the walk are added again without harm, since the set holds each
    // pointer once.
    for (const auto& pBar : m_toolBars)
        bars.insert(pBar.get());
    for (CControlBar* pBar : bars) {
        // Only the tool-tip bit changes; the docking and border bits in the same style word must
        // survive.
        if (pBar->m_hWnd)
            pBar->SetBarStyle(bTips ? pBar->GetBarStyle() | CBRS_TOOLTIPS : pBar->GetBarStyle() & ~CBRS_TOOLTIPS);
    }
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint point)
{
    // A click in the MDI client area or any window inside it gets no tool-bar list; the walk up
    // the parents catches deeply nested windows too.
    for (CWnd* pInside = pWnd; pInside; pInside = pInside->GetParent())
        if (pInside->m_hWnd == m_hWndMDIClient)
            return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_TOOLBAR_LIST_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    PruneMenu(pPopup->GetSafeHmenu());
    // Windows passes (-1, -1) when the menu is asked for from the keyboard, so there is no mouse
    // position and the frame's centre is used.
    if (point.x == -1 && point.y == -1) {
        CRect rcFrame;
        GetWindowRect(&rcFrame);
        point = rcFrame.CenterPoint();
    }
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}
