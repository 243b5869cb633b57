/*
 * Gives the display tool bars their common base and the editing of a time in place. The base class
 * creates the bar in fixed steps, hands over to the derived bar's CreateControls, and owns the
 * displays added there, whose colours it supplies when they paint. An edit hides a display, runs a
 * pop-up editor in its place and returns the focus to the main window. The slider functions keep a
 * slider's range in step with the song and turn its scroll requests into a new now time.
 */
#include "shell/ui/ToolBarFields.h"

#include <algorithm>
#include <climits>

#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/GdiDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/LoopPunchCommands.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/MainFrameBars.h"
#include "shell/ui/MenuPruning.h"
#include "shell/ui/ZentrickApp.h"
#include "uikit/PropTime.h"
#include "uikit/ui/BaseApp.h"

BOOL ToolBarEditField(CWnd* pBar, UINT nID, CProperty* pProp, int nSpinMode, int* pEndKey,
                      const std::function<void(CToolBarEditCtrl&)>& onStart)
{
    CWnd* pDisplay = pBar->GetDlgItem(static_cast<int>(nID));
    if (!pDisplay)
        return FALSE;
    CRect rc;
    pDisplay->GetWindowRect(&rc);
    // The editor is a child of the bar, so it needs the display's rectangle in the bar's client
    // coordinates.
    pBar->ScreenToClient(&rc);
    // Negative when the display is the taller one: 22 pixels with a line of 16 gives 2 - 3 = -1 on
    // each side, so 20 = 16 + 4. An odd difference rounds down and leaves the editor one pixel
    // higher.
    const int nGrow = 2 - (rc.Height() - g_nFontLineHeight) / 2;
    rc.InflateRect(0, nGrow);
    pDisplay->ShowWindow(SW_HIDE);
    CSeq* pSeq = GetTransportSeq();
    CToolBarEditCtrl edit(pSeq ? FindDocumentOfSeq(pSeq) : nullptr, pProp);
    if (onStart)
        onStart(edit);
    const BOOL bAccepted = edit.TrackEdit(pBar, rc, WS_BORDER | ES_AUTOHSCROLL, 0, nSpinMode, &g_fontDialog, 1);
    // Set for a rejected edit too, so a caller has to look at the result as well as the key.
    if (pEndKey)
        *pEndKey = edit.GetEndKey();
    pDisplay->ShowWindow(SW_SHOW);
    CDisplayToolBar::FocusMainWindow();
    return bAccepted;
}

void EditNowTimeField(CWnd* pBar, UINT nID, bool bSmpte)
{
    CSeq* pSeq = GetTransportSeq();
    if (!pSeq)
        return;
    const int nNow = pSeq->GetNowTicks();
    int nTicks = 0;
    if (bSmpte) {
        CPropHMSF time(nNow, 0, INT_MAX);
        if (!ToolBarEditField(pBar, nID, &time, CCellPropEditCtrl::kSpinOutside))
            return;
        nTicks = time.Get();
    } else {
        CPropMBT time(nNow, 0, INT_MAX);
        if (!ToolBarEditField(pBar, nID, &time, CCellPropEditCtrl::kSpinInside))
            return;
        nTicks = time.GetTicks();
    }
    // Made only after the edit is accepted, so the engine guard does not span the time the user
    // spends typing; it lasts until the function returns.
    CPauseEngine pause(pSeq);
    pSeq->SetNowTicks(nTicks);
}

int SetNowSliderRange(CSliderCtrl& slider, CSeq* pSeq)
{
    // A last event in measure 1 still gives 2 and the range 1 to 3; one in measure 40 gives 40 and
    // the range 1 to 41. The result is one less than the slider's maximum.
    const int nLast = std::max(2, pSeq->GetMeterMap()->MeasureAtTick(pSeq->GetLastEventTick()));
    if (slider.GetRangeMin() != 1 || slider.GetRangeMax() != nLast + 1)
        slider.SetRange(1, nLast + 1, TRUE);
    return nLast;
}

void ClearNowSlider(CSliderCtrl& slider)
{
    // Compared first so that repeated calls without a song do not redraw the slider.
    if (slider.GetPos() != 0 || slider.GetRangeMin() != 0 || slider.GetRangeMax() != 0) {
        slider.SetPos(0);
        slider.SetRange(0, 0, TRUE);
    }
}

void ScrollNowTime(CSeq* pSeq, UINT nSBCode, int nThumbMeasure)
{
    const CMeterMap* pMeters = pSeq->GetMeterMap();
    const int nNow = pSeq->GetNowTicks();
    switch (nSBCode) {
    case SB_LINELEFT: pSeq->SetNowTicks(pMeters->PrevBeatStart(nNow)); break;
    case SB_LINERIGHT: pSeq->SetNowTicks(pMeters->NextBeatStart(nNow)); break;
    case SB_PAGELEFT: pSeq->SetNowTicks(pMeters->PrevMeasureStart(nNow)); break;
    case SB_PAGERIGHT: pSeq->SetNowTicks(pMeters->NextMeasureStart(nNow)); break;
    // Beats count from 1 and ticks from 0, so this is the measure's first tick. The thumb at the
    // slider's far end means the measure after the last event.
    case SB_THUMBTRACK: pSeq->SetNowTicks(pMeters->MbtToTicks(nThumbMeasure, 1, 0)); break;
    case SB_LEFT: pSeq->GoToStart(); break;
    case SB_RIGHT: pSeq->SetNowTicks(pSeq->GetLastEventTick()); break;
    // Leaves before the focus call, so an unhandled request changes neither the time nor the
    // focus.
    default: return;
    }
    CDisplayToolBar::FocusMainWindow();
}

CDisplayToolBar::CDisplayToolBar(UINT nResource, UINT nBitmap, COLORREF crDisplay)
    : m_nResource(nResource), m_nBitmap(nBitmap), m_crDisplay(crDisplay)
{
}

CDisplayToolBar::~CDisplayToolBar() = default;

int CDisplayToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFlatBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!LoadToolBarButtons(*this, m_nResource, m_nBitmap) || !m_toolTips.Create(this))
        return -1;
    PruneToolBar(this);
    // Comes last because derived bars insert by button index and AddDisplay registers with the
    // tool tip control: both the final buttons and the tool tips have to be there.
    return CreateControls() ? 0 : -1;
}

CRect CDisplayToolBar::InsertSeparator(int nIndex, int nWidth)
{
    InsertButton(nIndex, ID_SEPARATOR, TBBS_SEPARATOR, nWidth);
    // Valid for the layout as it is now: a later insertion further left shifts the separator but
    // not this copy.
    CRect rc;
    GetItemRect(nIndex, &rc);
    return rc;
}

CFakeEdit* CDisplayToolBar::AddDisplay(UINT nID, const CRect& rc, const char* pszText, UINT nTip, CFont* pFont)
{
    auto pDisplay = std::make_unique<CFakeEdit>();
    if (!pDisplay->Create(WS_EX_CLIENTEDGE, pszText, WS_CHILD | WS_VISIBLE | ES_RIGHT, rc, this, nID))
        return nullptr;
    pDisplay->SetFont(pFont ? pFont : &g_fontDialog);
    m_toolTips.AddToolFromString(pDisplay.get(), nTip);
    // The bar owns the display from here on. The returned pointer stays good when the vector
    // grows, since only the owning pointers move; a display that could not be created is freed on
    // the early return.
    m_displays.push_back(std::move(pDisplay));
    return m_displays.back().get();
}

CFakeEdit* CDisplayToolBar::GetDisplay(UINT nID) const
{
    for (const auto& pDisplay : m_displays) {
        if (static_cast<UINT>(pDisplay->GetDlgCtrlID()) == nID)
            return pDisplay.get();
    }
    return nullptr;
}

HBRUSH CDisplayToolBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Other controls of the bar (the record mode's list) keep the standard colours.
    if (nCtlColor != CTLCOLOR_EDIT || !pWnd || !GetDisplay(static_cast<UINT>(pWnd->GetDlgCtrlID())))
        return CFlatBar::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(m_crDisplay);
    pDC->SetBkColor(RGB(0, 0, 0));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

int CDisplayToolBar::AveCharWidth()
{
    return g_nFontAveCharWidth;
}

int CDisplayToolBar::LineHeight()
{
    return g_nFontLineHeight;
}

int CDisplayToolBar::TimeFieldWidth(int nWidth, const char* pszWidest, CFont* pFont)
{
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(pFont ? pFont : &g_fontDialog);
    const int cxText = dc.GetTextExtent(pszWidest).cx;
    dc.SelectObject(pOld);
    // The client edge and the field's inner margins on both sides.
    const int cxFrame = 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
    // With an edge of 2 the frame is 8: a text of 77 needs 85, so a width of 80 grows to 85 and
    // one of 90 stays.
    return std::max(nWidth, cxText + cxFrame);
}

int CDisplayToolBar::ByLanguage(int nWidth, int nJapaneseWidth)
{
    CZentrickApp* pApp = GetZentrickApp();
    // Without an application object the ordinary width applies.
    return pApp && pApp->IsJapanese() ? nJapaneseWidth : nWidth;
}

void CDisplayToolBar::FocusMainWindow()
{
    if (CMainFrame* pFrame = GetAppMainFrame(); pFrame && pFrame->m_hWnd)
        pFrame->SetFocus();
}
