/*
 * Implements the behaviour that the console's strips share: creating and placing the name box,
 * painting, tool tips, keyboard focus and menus. CreateControls makes the tool tip window first,
 * because the functions that add controls register their tips with it; Move then puts the name box
 * in place and leaves the layout rectangle below it for the subclass. Painted controls are found
 * through the record map and child windows through the handle map. Most calls test for a window
 * handle first, so a strip's records can be built and changed before its window exists. Menus, the
 * automation document and the tile offset come from the view, which may be null.
 */
#include "console/ui/ConsoleStrip.h"

#include <algorithm>
#include <cmath>

#include "console/ui/StripBitmaps.h"
#include "console/ui/resources.h"
#include "foundation/FaderLaw.h"
#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MeterCtrl.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

constexpr COLORREF kStripCyan = RGB(0, 255, 255);
constexpr COLORREF kStripWhite = RGB(255, 255, 255);
constexpr COLORREF kStripBlack = RGB(0, 0, 0);
constexpr int kGlintWidth = 14;
constexpr int kGlintHeight = 7;

// A raised soft edge two pixels wide just inside rect.
void DrawRaisedSoftEdge(CDC* pDC, const CRect& rect)
{
    CRect rc(rect);
    pDC->Draw3dRect(&rc, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    rc.DeflateRect(1, 1);
    pDC->Draw3dRect(&rc, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW));
}

// A one-pixel dotted frame on rect.
void DrawDottedFrame(CDC* pDC, const CRect& rect, COLORREF crColor)
{
    CPen pen(PS_DOT, 1, crColor);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // The null brush keeps Rectangle from filling the inside, so what was painted there stays
    // visible under the frame.
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

// Copies the whole of bitmap (or cx x cy of it) to (x, y).
void CopyBitmap(CDC* pDC, CBitmap& bitmap, int x, int y, int cx, int cy)
{
    // A bitmap that was not loaded draws nothing, so callers need not check.
    if (!bitmap.GetSafeHandle())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    pDC->BitBlt(x, y, cx, cy, &dcMem, 0, 0, SRCCOPY);
    // Takes the shared bitmap out of the memory DC again; a bitmap can be selected into just one
    // DC at a time.
    dcMem.SelectObject(pOld);
}

} // namespace

CBaseConsoleStrip::CBaseConsoleStrip(CConsoleStripHost* pView, int nKind)
    : m_nKind(nKind)
    , m_crBack(GetSysColor(COLOR_BTNFACE))
    , m_pView(pView)
    , m_pViewFont(pView ? pView->GetConsoleFont() : nullptr)
{
    // The colour depth must be known first, since it decides which strip bitmaps are acquired
    // below.
    RecheckDisplayColors();
    LoadSharedBitmaps();
    AcquireStripBitmaps(s_bFewColors);
}

CBaseConsoleStrip::~CBaseConsoleStrip()
{
    // Gives back the two references the constructor took, in reverse order.
    ReleaseStripBitmaps();
    ReleaseSharedBitmaps();
}

void CBaseConsoleStrip::ClearMeterClips(CVerticalMeterCtrl* pMeter)
{
    if (pMeter && pMeter->GetSafeHwnd())
        pMeter->Reset(TRUE);
}

void CBaseConsoleStrip::StopMeterAndLights(CVerticalMeterCtrl* pMeter, std::initializer_list<CPeakIndicator*> lights)
{
    if (pMeter && pMeter->GetSafeHwnd())
        pMeter->Reset(FALSE);
    for (CPeakIndicator* pLight : lights) {
        if (pLight)
            pLight->TurnOff();
    }
}

std::unique_ptr<CPeakIndicator> CBaseConsoleStrip::CreatePeakLight(EStripControlIds id, DWORD dwStyle, const CRect& rc,
                                                                   UINT nTipId)
{
    auto pPeak = std::make_unique<CPeakIndicator>(0.0f);
    if (!pPeak->Create(nullptr, "", dwStyle, rc, this, id))
        return nullptr;
    // Must follow Create: the map is keyed by window handle, and a control without one is not
    // entered.
    MapControlWindow(pPeak.get(), id);
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(pPeak.get(), LoadResString(nullptr, nTipId));
    pPeak->Setup(FALSE, PALETTERGB(255, 0, 0), PALETTERGB(0, 255, 0), FALSE, GetSysColor(COLOR_BTNFACE));
    return pPeak;
}

void CBaseConsoleStrip::RecheckDisplayColors()
{
    s_bFewColors = GetDisplayColorCount() <= 256 ? TRUE : FALSE;
}

BOOL CBaseConsoleStrip::CreateControls(BOOL bWithNameBox)
{
    // Made before the early return, so a strip that asks for no name box still has a tool tip
    // window for its own controls.
    if (!m_toolTip.GetSafeHwnd())
        m_toolTip.Create(this, TTS_ALWAYSTIP);
    if (!bWithNameBox)
        return TRUE;
    int h = m_pView ? m_pView->GetLineHeight() : g_nFontLineHeight;
    // Japanese text gets a line half as high again. Multiplying before dividing keeps the
    // precision: a height of 13 gives 78 / 4 = 19.
    if (GetInterfaceLanguageCode() == kLanguageJapanese)
        h = h * 6 / 4;
    const int nEdge = GetSystemMetrics(SM_CXEDGE);
    // The 4 pixels off the width leave a margin of 2 on each side; Move later brings the box to
    // (2, 2).
    m_rcLayout.SetRect(0, 0, m_nWidth - 4, h + nEdge);
    m_rcStrip.SetRect(0, 0, m_nWidth, 200);
    AddControlInfo(kStripNameBox, m_rcLayout, &m_strName, m_strName);
    // Steps past the box and one more pixel: with h = 16 and an edge of 2 the box spans 0 to 18
    // and the next control starts at 19.
    m_rcLayout.OffsetRect(0, nEdge + h + 1);
    m_bCreated = TRUE;
    return TRUE;
}

ControlInfo* CBaseConsoleStrip::AddControlInfo(EStripControlIds id, const CRect& rect, const CString* pText,
                                               const CString& strTip)
{
    if (m_controls.count(id))
        return nullptr;
    auto pInfo = std::make_unique<ControlInfo>();
    pInfo->id = id;
    pInfo->rect = rect;
    // The record gets its own copy of the text, so a later change of the caller's string does not
    // reach it; SetName therefore writes both.
    if (pText)
        pInfo->pText = std::make_unique<CString>(*pText);
    // The control id doubles as the tool's id, by which UpdateControlTip finds the tip again.
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.AddToolRect(this, strTip, &rect, static_cast<UINT_PTR>(id));
    // Taken before the move empties pInfo. The pointer stays valid while the record is in the map,
    // because the map holds the record through a unique_ptr.
    ControlInfo* pResult = pInfo.get();
    m_controls.emplace(id, std::move(pInfo));
    return pResult;
}

void CBaseConsoleStrip::MapControlWindow(CWnd* pWnd, EStripControlIds id)
{
    if (pWnd && pWnd->GetSafeHwnd())
        m_windowIds[pWnd->GetSafeHwnd()] = id;
}

void CBaseConsoleStrip::AddWindowControl(CWnd* pWnd, EStripControlIds id)
{
    MapControlWindow(pWnd, id);
    // The callback text makes the tip send TTN_GETDISPINFO when it is about to show; OnNotify
    // passes that on to OnToolTipText.
    if (pWnd && pWnd->GetSafeHwnd() && m_toolTip.GetSafeHwnd())
        m_toolTip.AddWindowTool(pWnd, LPSTR_TEXTCALLBACK);
}

BOOL CBaseConsoleStrip::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    // When OnToolTipText returns FALSE, the notification goes on to the base class like any other.
    if (pHeader && pHeader->code == TTN_GETDISPINFO && OnToolTipText(0, pHeader, pResult))
        return TRUE;
    return CWnd::OnNotify(wParam, lParam, pResult);
}

void CBaseConsoleStrip::UpdateControlTip(const ControlInfo& info, const CString* pText)
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    // A null pText moves the tip's rectangle and leaves its text alone, which is what the layout
    // functions need.
    m_toolTip.SetToolRect(this, static_cast<UINT_PTR>(info.id), &info.rect);
    if (pText)
        m_toolTip.UpdateTipText(*pText, this, static_cast<UINT_PTR>(info.id));
}

ControlInfo* CBaseConsoleStrip::FindControlInfo(int nControlId)
{
    const auto it = m_controls.find(nControlId);
    return it != m_controls.end() ? it->second.get() : nullptr;
}

ControlInfo* CBaseConsoleStrip::ControlFromPoint(CPoint point)
{
    // The map is ordered by id, so where rectangles overlap the lowest id wins.
    for (const auto& [nId, pInfo] : m_controls) {
        if (pInfo->rect.PtInRect(point))
            return pInfo.get();
    }
    return nullptr;
}

int CBaseConsoleStrip::ControlIdFromWindow(HWND hWnd) const
{
    const auto it = m_windowIds.find(hWnd);
    return it != m_windowIds.end() ? it->second : 0;
}

void CBaseConsoleStrip::SetName(const CString& strName)
{
    // Stored even without a name box, so a box created later starts with this name.
    m_strName = strName;
    ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo || !pInfo->pText)
        return;
    *pInfo->pText = strName;
    UpdateControlTip(*pInfo, &strName);
    if (GetSafeHwnd())
        InvalidateRect(&pInfo->rect, FALSE);
}

void CBaseConsoleStrip::Move(int x, int y, BOOL /*bRefit*/)
{
    // Shifts the strip's rectangle in the view without changing its size: from left 100 to x = 250
    // it moves by 150. The window itself is not moved here.
    m_rcStrip.OffsetRect(x - m_rcStrip.left, y - m_rcStrip.top);
    if (m_bCreated) {
        CRect rcClient(0, 0, 0, 0);
        if (GetSafeHwnd())
            GetClientRect(&rcClient);
        // Back in client coordinates, this becomes an empty-height band at the top with a margin
        // of 2. For a client width of 80 it runs from (2, 2) to (78, 2).
        m_rcLayout.SetRect(0, 0, rcClient.Width(), 0);
        m_rcLayout.OffsetRect(0, 2);
        m_rcLayout.DeflateRect(2, 0);
        if (ControlInfo* pInfo = FindControlInfo(kStripNameBox)) {
            pInfo->rect.OffsetRect(m_rcLayout.left - pInfo->rect.left, m_rcLayout.top - pInfo->rect.top);
            UpdateControlTip(*pInfo);
            if (GetSafeHwnd())
                InvalidateRect(&pInfo->rect, FALSE);
            // Leaves the layout rectangle at the bottom edge of the name box, where a subclass
            // goes on; a box 18 high puts it at 20.
            m_rcLayout.OffsetRect(0, pInfo->rect.Height());
        }
    }
    m_bLaidOut = TRUE;
}

void CBaseConsoleStrip::SetHeight(int nHeight)
{
    // The top stays and the bottom moves. This changes the record of the strip's size, not its
    // window.
    if (m_rcStrip.Height() != nHeight)
        m_rcStrip.bottom = m_rcStrip.top + nHeight;
}

void CBaseConsoleStrip::FitWidth()
{
    ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo)
        return;
    // The same margin as in CreateControls: a strip 84 wide gets a box 80 wide. The left edge is
    // kept.
    pInfo->rect.right = pInfo->rect.left + m_rcStrip.Width() - 4;
    UpdateControlTip(*pInfo);
    if (GetSafeHwnd())
        InvalidateRect(&pInfo->rect, FALSE);
}

void CBaseConsoleStrip::Hide()
{
    // Before creation the call is ignored, so the shown flag keeps its value.
    if (!m_bCreated)
        return;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    m_bShown = FALSE;
}

void CBaseConsoleStrip::Show()
{
    if (!m_bCreated)
        return;
    if (GetSafeHwnd())
        ShowWindow(SW_SHOWNORMAL);
    m_bShown = TRUE;
}

void CBaseConsoleStrip::SetFocused(BOOL bFromLeft)
{
    if (bFromLeft) {
        if (m_pFirstFocusControl) {
            // On these kinds the focus goes to the in-place edit window instead of the first
            // control, but a first control must still be set. The other kinds focus that control
            // directly.
            const bool bTrackOrAux =
                m_nKind == kMidiTrackStrip || m_nKind == kAudioTrackStrip || m_nKind == kAuxBusStrip;
            if (bTrackOrAux && m_fakeEdit.GetSafeHwnd())
                m_fakeEdit.SetFocus();
            else if (!bTrackOrAux && m_pFirstFocusControl->GetSafeHwnd())
                m_pFirstFocusControl->SetFocus();
        }
    } else if (m_pLastFocusControl && m_pLastFocusControl->GetSafeHwnd()) {
        m_pLastFocusControl->SetFocus();
    }
    // The strip counts as focused even when no control could take the focus. It is repainted only
    // when the flag changes.
    if (!m_bStripFocused) {
        m_bStripFocused = TRUE;
        if (GetSafeHwnd())
            Invalidate(FALSE);
    }
}

int CBaseConsoleStrip::GetControlsTop()
{
    const auto it = m_controls.find(kStripNameBox);
    // Two pixels below the name box, or at the top margin of 2 when there is none.
    return it != m_controls.end() ? it->second->rect.bottom + 2 : 2;
}

void CBaseConsoleStrip::PaintBackground(CDC* pDC)
{
    CRect rcWindow;
    GetClientRect(&rcWindow);
    // The solid colour goes down first, so it remains where no tile bitmap is available.
    pDC->FillSolidRect(&rcWindow, m_crBack);
    CBitmap& tile = GetSharedBitmaps().consoleBackground;
    BITMAP info;
    // The height test also protects the loop below, which would never end with a step of 0.
    if (tile.GetSafeHandle() && tile.GetBitmap(&info) && info.bmHeight > 0) {
        CDC dcTile;
        dcTile.CreateCompatibleDC(pDC);
        CBitmap* pOld = dcTile.SelectObject(&tile);
        // The distance from the first visible strip sets where in the tile this strip begins;
        // outside a view it begins at 0.
        const int nOffset = m_pView ? m_pView->GetStripOffset(this) : 0;
        for (const CTileColumn& column : TileColumns(nOffset, rcWindow.Width(), info.bmWidth)) {
            for (int y = 0; y < rcWindow.Height(); y += info.bmHeight)
                pDC->BitBlt(column.x, y, column.cx, info.bmHeight, &dcTile, column.xSource, 0, SRCCOPY);
        }
        dcTile.SelectObject(pOld);
    }
    // Drawn last, or the tiles would cover the border.
    pDC->Draw3dRect(&rcWindow, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CBaseConsoleStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
}

void CBaseConsoleStrip::PaintNameBox(CDC* pDC)
{
    const ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo)
        return;
    const CRect& rc = pInfo->rect;
    DrawRaisedSoftEdge(pDC, rc);
    const CRect rcInside(rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2);
    pDC->FillSolidRect(&rcInside, kStripBlack);
    CopyBitmap(pDC, GetSharedBitmaps().menuGlintSmall, rcInside.left + 1, rcInside.top + 2, kGlintWidth,
               kGlintHeight);
    // The font must be selected before GetTextExtent, which measures with the current one.
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    pDC->SetTextColor(pInfo->bFocused ? kStripWhite : kStripCyan);
    pDC->SetBkColor(kStripBlack);
    pDC->SetBkMode(TRANSPARENT);
    // The name starts right of the glint, so a long name is not drawn over it.
    CRect rcText(rc);
    rcText.DeflateRect(2, 2);
    // With the box's left at 2, the inside starts at 4, the glint covers 5 to 18 and the text
    // starts at 20.
    rcText.left = rcInside.left + 1 + kGlintWidth + 1;
    const CString strText = pInfo->pText ? *pInfo->pText : CString();
    const bool bFits = pDC->GetTextExtent(strText).cx <= rcText.Width();
    // A name too long for the box is left-aligned so that its beginning stays readable.
    // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
    pDC->DrawText(strText, &rcText, (bFits ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOldFont);
}

void CBaseConsoleStrip::DrawTextBox(CDC* pDC, const ControlInfo& info)
{
    const CRect& rc = info.rect;
    DrawRaisedSoftEdge(pDC, rc);
    // Copied over the edge drawn above; without the bitmap that edge is what marks the box.
    CopyBitmap(pDC, GetSharedBitmaps().menuButtonBackground, rc.left, rc.top, rc.Width(), rc.Height());
    if (info.bFocused)
        DrawDottedFrame(pDC, CRect(rc.left + 1, rc.top, rc.right - 1, rc.bottom - 1), kStripBlack);
    CFont* pOldFont = pDC->SelectObject(&g_fontDialog);
    pDC->SetTextColor(kStripBlack);
    pDC->SetBkMode(TRANSPARENT);
    CRect rcText(rc);
    rcText.DeflateRect(1, 1);
    const CString strText = info.pText ? *info.pText : CString();
    const bool bFits = pDC->GetTextExtent(strText).cx <= rcText.Width();
    pDC->DrawText(strText, &rcText, (bFits ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SelectObject(pOldFont);
}

void CBaseConsoleStrip::DrawBitmapButton(CDC* pDC, const ControlInfo& info, CBitmap* pBitmap, LPCRECT pFocusRect)
{
    if (pBitmap)
        CopyBitmap(pDC, *pBitmap, info.rect.left, info.rect.top, info.rect.Width(), info.rect.Height());
    // The focus frame does not depend on the picture: a null pBitmap still gets one.
    if (!info.bFocused)
        return;
    const CRect rcFocus = pFocusRect ? CRect(*pFocusRect)
                                     : CRect(info.rect.left, info.rect.top + 2, info.rect.right, info.rect.bottom - 2);
    DrawDottedFrame(pDC, rcFocus, kStripWhite);
}

void CBaseConsoleStrip::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    // The view takes screen coordinates, while the message brings client ones.
    ClientToScreen(&point);
    if (m_pView)
        m_pView->ShowStripMenu(this, point.x, point.y);
}

HBRUSH CBaseConsoleStrip::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_EDIT)
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetTextColor(kStripCyan);
    pDC->SetBkColor(kStripBlack);
    // The brush fills the edit's area around the text in the same black as the text background. It
    // is a stock object, so nobody has to delete it.
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

HRESULT CBaseConsoleStrip::GetAutomationDocument(IUnknown** ppDoc)
{
    // Without a view the call fails and ppDoc is not written.
    return m_pView ? m_pView->GetAutomationDocument(ppDoc) : E_ACCESSDENIED;
}

void CBaseConsoleStrip::MarkDocumentModified()
{
    if (m_pView)
        m_pView->MarkDocumentModified();
}

void CBaseConsoleStrip::SetControlRange(CBaseConsoleControl* pControl, float fLow, float fHigh)
{
    // Both get the same interval: the painted controls clamp values to the range limits, so
    // setting the range alone would not change what they accept.
    pControl->SetRange(fLow, fHigh);
    pControl->SetRangeLimits(fLow, fHigh);
}

BOOL CBaseConsoleStrip::FormatControlTip(int nControlId, CString& strText)
{
    CBaseConsoleControl* pControl = GetControl(nControlId);
    if (!pControl)
        return FALSE;
    const int nRole = pControl->GetRole();
    if (nRole == 0) {
        strText = pControl->GetName();
        return TRUE;
    }
    // An interleave of 0 is automatic and shows what it resolves to: 0 with an automatic value of
    // 1 gives the automatic mono text. A nonzero one gives the manual texts.
    if (nRole == 5) {
        UINT nId;
        if (GetInterleave() != 0)
            nId = GetInterleave() == 1 ? IDS_INTERLEAVE_MONO_MANUAL : IDS_INTERLEAVE_STEREO_MANUAL;
        else
            nId = GetAutoInterleave() == 1 ? IDS_INTERLEAVE_MONO_AUTO : IDS_INTERLEAVE_STEREO_AUTO;
        strText = LoadResString(nullptr, nId);
        return TRUE;
    }
    CString strValue;
    // The value goes into a local string, so a role without a text leaves strText untouched.
    if (!FormatRoleValue(nRole, pControl->GetValue(), strValue))
        return FALSE;
    strText = pControl->GetName() + " = " + strValue;
    return TRUE;
}

BOOL CBaseConsoleStrip::HandleNavigationKey(int nControlId)
{
    // The key is read from the keyboard state, where a negative result means it is down; the
    // caller passes just the control that had the focus.
    if (GetKeyState(VK_TAB) < 0) {
        const BOOL bFocused = GetKeyState(VK_SHIFT) < 0 ? FocusPrevious(nControlId) : FocusNext(nControlId);
        // FocusNext and FocusPrevious return FALSE when the focus left the strip. The flag then
        // follows and the strip repaints, but the key still counts as handled.
        if (bFocused != m_bStripFocused) {
            m_bStripFocused = bFocused;
            if (GetSafeHwnd())
                Invalidate(FALSE);
        }
        return TRUE;
    }
    if (GetKeyState(VK_ESCAPE) < 0) {
        // Escape counts as handled even when there is no view to take the focus.
        if (CWnd* pView = m_pView ? m_pView->GetConsoleWindow() : nullptr)
            pView->SetFocus();
        return TRUE;
    }
    return FALSE;
}

void CBaseConsoleStrip::ShowMenuForControl(const CRect& rcControl, CBaseConsoleControl* pControl, BOOL bSecondForm)
{
    if (!m_pView)
        return;
    const int x = (rcControl.left + rcControl.right) / 2;
    const int y = (rcControl.top + rcControl.bottom) / 2;
    // The strip menu needs no control, so Ctrl is tested first; without Ctrl a null pControl shows
    // nothing.
    if (GetKeyState(VK_CONTROL) < 0)
        m_pView->ShowStripMenu(this, x, y);
    else if (pControl)
        m_pView->ShowControlMenu(pControl, x, y, bSecondForm);
}
