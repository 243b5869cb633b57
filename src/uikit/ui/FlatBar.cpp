/*
 * Paints a tool bar's buttons flat, follows the mouse over them and turns command states into
 * button styles. OnPaint works from the styles, the cursor position and the colours read at
 * construction, and hands over to CToolBar when the bar is not flat or no image list can be had.
 * OnMouseMove records the button under the mouse in m_iHot, and OnTimer clears it after the mouse
 * has left. OnUpdateCmdUI runs the buttons, separators excepted, through CFlatBarCmdUI, whose
 * style changes show in the next paint.
 */
#include "uikit/ui/FlatBar.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/SystemMetrics.h"

#include <utility>
#include <vector>

namespace {

// A window gets no ordinary mouse moves once the cursor is outside it, so leaving the bar is found
// by polling at this interval.
constexpr UINT kHoverCheckMs = 250;
// The gripper's strip and the room it takes before the first button.
constexpr int kGripperInset = 4;
constexpr int kGripperLine = 3;
constexpr int kGripperRoomHorz = 4;
constexpr int kGripperRoomVert = 6;
// A separator wider than this holds a control, which draws itself.
constexpr int kWidestDrawnSeparator = 8;

} // namespace

CFlatBar::CFlatBar()
{
    // Room for the gripper's two lines before the first button.
    m_cxLeftBorder = 6;
    ReadColors();
}

CFlatBar::~CFlatBar() = default;

void CFlatBar::ReadColors()
{
    m_crFace = GetSysColor(COLOR_BTNFACE);
    m_crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crLight = GetSysColor(COLOR_3DLIGHT);
    // A checked button must stand out from the face.
    if (m_crLight == m_crFace)
        m_crLight = m_crHighlight;
}

void CFlatBar::SetFlat(BOOL bFlat)
{
    // The negations make any nonzero value count as TRUE, so 2 and 1 are the same look.
    if (!bFlat == !m_bFlat)
        return;
    m_bFlat = bFlat;
    // Before the window exists the flag alone is enough: layout and painting read it later.
    if (!m_hWnd)
        return;
    // The gripper's room comes and goes with the look.
    SizeChanged();
    Invalidate(TRUE);
    UpdateWindow();
}

bool CFlatBar::HasGripper() const
{
    // Tests whether the bar may dock, not whether it is docked: the room stays reserved while the
    // bar floats, although OnPaint draws no gripper then.
    return m_bFlat && (GetDockStyle() & CBRS_ALIGN_ANY) != 0;
}

void CFlatBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    // The gripper's room comes on top of the base's borders: a left edge of 6 becomes 10 in a
    // horizontal bar.
    CToolBar::CalcInsideRect(rect, bHorz);
    if (!HasGripper())
        return;
    if (bHorz)
        rect.left += kGripperRoomHorz;
    else
        rect.top += kGripperRoomVert;
}

void CFlatBar::OnPaint()
{
    if (!m_bFlat) {
        CToolBar::OnPaint();
        return;
    }
    // The program's image list, else one made from the bar's bitmap for this paint.
    auto hImages = reinterpret_cast<HIMAGELIST>(SendMessage(TB_GETIMAGELIST));
    // Declared outside the block so that the list lives until the last button is drawn; hImages
    // merely borrows its handle.
    CImageList ownImages;
    if (!hImages && GetImageStrip()) {
        const CSize sizeImage = GetImageSize();
        // Pixels in the face colour become transparent. If either call fails, hImages stays null
        // and the plain painting below takes over.
        if (ownImages.Create(sizeImage.cx, sizeImage.cy, ILC_MASK, 0, 0)
            && ownImages.Add(GetImageStrip(), m_crFace) >= 0) {
            ownImages.SetBkColor(m_crFace);
            hImages = ownImages.GetSafeHandle();
        }
    }
    CImageList* pImages = CImageList::FromHandle(hImages);
    // This must be decided before CPaintDC is made: beginning a paint validates the update region,
    // which would leave the base's own painting nothing to draw.
    if (!pImages) {
        CToolBar::OnPaint();
        return;
    }
    CPaintDC dc(this);
    const CRect rcUpdate(dc.m_ps.rcPaint);
    if (rcUpdate.IsRectEmpty())
        return;
    CPoint ptCursor;
    GetCursorPos(&ptCursor);
    // The raised look follows the cursor's place at paint time, not m_iHot, so the position is
    // brought into the same client coordinates as the button rectangles.
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawBorders(&dc, rcClient);
    if (HasGripper() && !IsFloating())
        DrawGripper(&dc);
    const BOOL bHorz = IsHorz();
    for (int i = 0; i < GetCount(); ++i) {
        UINT nID = 0;
        UINT nStyle = 0;
        int iImage = 0;
        GetButtonInfo(i, nID, nStyle, iImage);
        if (nStyle & TBBS_HIDDEN)
            continue;
        CRect rc;
        GetItemRect(i, &rc);
        if (nStyle & TBBS_SEPARATOR) {
            // A separator's iImage holds its width, so in a horizontal bar 8 is still drawn and 9
            // is left to its control. A vertical bar passes 0, which the width test lets through.
            // A wrapped separator of a floating bar gets no line.
            if (!((nStyle & TBBS_WRAPPED) && IsFloating()))
                DrawSeparator(&dc, rc, bHorz ? iImage : 0);
            continue;
        }
        CRect rcMeet;
        if (rcMeet.IntersectRect(&rc, &rcUpdate))
            DrawFlatButton(&dc, i, rc, ptCursor, *pImages);
    }
}

void CFlatBar::DrawGripper(CDC* pDC) const
{
    CRect rc;
    GetWindowRect(&rc);
    // With the window's corner moved to 0,0 and the inset of 4 taken off, a horizontal bar's two
    // lines span x from 4 to 7 and from 7 to 10; a vertical bar's do the same in y.
    rc.OffsetRect(-rc.left, -rc.top);
    rc.DeflateRect(kGripperInset, kGripperInset);
    CSize step;
    if (IsHorz()) {
        rc.right = rc.left + kGripperLine;
        step = CSize(kGripperLine, 0);
    } else {
        rc.bottom = rc.top + kGripperLine;
        step = CSize(0, kGripperLine);
    }
    pDC->Draw3dRect(&rc, m_crHighlight, m_crShadow);
    rc.OffsetRect(step);
    pDC->Draw3dRect(&rc, m_crHighlight, m_crShadow);
}

void CFlatBar::DrawSeparator(CDC* pDC, const CRect& rc, int nWidth) const
{
    if (nWidth > kWidestDrawnSeparator)
        return;
    if (IsHorz()) {
        // The rectangle is two pixels wide, so its left side in shadow and its right side in
        // highlight touch and look etched. A gap from 40 to 48 gives a line from 43 to 45.
        const CRect rcLine(rc.CenterPoint().x - 1, rc.top, rc.CenterPoint().x + 1, rc.bottom);
        pDC->Draw3dRect(&rcLine, m_crShadow, m_crHighlight);
    } else {
        // Down a vertical bar the line lies across the gap, under the button before it.
        const CRect rcLine(rc.left, rc.top + rc.Height() / 2 - 1, rc.left + GetButtonSize().cx,
                           rc.top + rc.Height() / 2 + 1);
        pDC->Draw3dRect(&rcLine, m_crShadow, m_crHighlight);
    }
}

void CFlatBar::DrawFlatButton(CDC* pDC, int nIndex, const CRect& rc, CPoint ptCursor, CImageList& images) const
{
    UINT nID = 0;
    UINT nStyle = 0;
    int iImage = 0;
    GetButtonInfo(nIndex, nID, nStyle, iImage);
    const bool bPushed = (nStyle & (TBBS_CHECKED | TBBS_PRESSED)) || IsHeldDown(nIndex);
    const bool bEnabled = !(nStyle & TBBS_DISABLED);
    const bool bHot = rc.PtInRect(ptCursor) != FALSE;
    // The light fill marks a pushed button while the mouse is elsewhere; under the mouse it goes
    // back to the face colour.
    const COLORREF crBack = bPushed && !bHot ? m_crLight : m_crFace;
    pDC->FillSolidRect(&rc, crBack);
    pDC->SetTextColor(RGB(0, 0, 0));
    if (bPushed) {
        pDC->Draw3dRect(&rc, m_crShadow, m_crHighlight);
        // A ring in the face colour sets the sunken frame apart from the light fill.
        if (!bHot) {
            CRect rcInner = rc;
            rcInner.DeflateRect(1, 1);
            pDC->Draw3dRect(&rcInner, m_crFace, m_crFace);
        }
    } else if (bEnabled) {
        // The unraised case draws a frame too, in the face colour.
        if (bHot)
            pDC->Draw3dRect(&rc, m_crHighlight, m_crShadow);
        else
            pDC->Draw3dRect(&rc, m_crFace, m_crFace);
    }
    const CSize sizeImage = GetImageSize();
    const int nShift = bPushed ? 1 : 0;
    const int cxFace = rc.Width() - DropArrowWidth(nIndex);
    // Centres the image in the part left of the drop arrow. A 23 by 22 button without an arrow and
    // a 16 by 15 image give offsets of 3 and 3, or 4 and 4 when pushed.
    const CPoint ptImage(rc.left + (cxFace - sizeImage.cx) / 2 + nShift,
                         rc.top + (rc.Height() - sizeImage.cy) / 2 + nShift);
    images.Draw(pDC, iImage, ptImage, ILD_TRANSPARENT);
    DrawDropArrow(pDC, nIndex, rc, nShift, bPushed || (bEnabled && bHot), bPushed ? m_crHighlight : m_crShadow);
    // Must come after the image and the arrow, because Emboss reads their pixels back from the
    // device context. The outermost pixel ring is left out.
    if (!bEnabled) {
        CRect rcEmboss = rc;
        rcEmboss.DeflateRect(1, 1);
        Emboss(pDC, rcEmboss, crBack);
    }
}

void CFlatBar::Emboss(CDC* pDC, CRect rc, COLORREF crBack) const
{
    // The mask: every pixel that is not background (face, highlight, or the light colour of a
    // checked button, which would otherwise turn into one block of shadow).
    std::vector<bool> drawn(static_cast<size_t>(rc.Width() * rc.Height()));
    for (int y = 0; y < rc.Height(); ++y) {
        for (int x = 0; x < rc.Width(); ++x) {
            const COLORREF cr = pDC->GetPixel(rc.left + x, rc.top + y);
            drawn[static_cast<size_t>(y * rc.Width() + x)] = cr != m_crFace && cr != m_crHighlight && cr != m_crLight;
        }
    }
    // The mask has to be complete by now, since this fill wipes out the image it was read from.
    pDC->FillSolidRect(&rc, crBack);
    // Highlight first, shadow second: a drawn pixel at 3,3 puts highlight at 4,4, and if 4,4 is
    // drawn as well its shadow then covers that highlight. The other order would eat into the
    // image.
    for (const auto& [nOffset, cr] : {std::pair{1, m_crHighlight}, std::pair{0, m_crShadow}}) {
        for (int y = 0; y < rc.Height(); ++y) {
            for (int x = 0; x < rc.Width(); ++x) {
                // The shifted highlight would fall outside the rectangle in the last column and
                // row, so it is dropped there.
                if (drawn[static_cast<size_t>(y * rc.Width() + x)] && x + nOffset < rc.Width()
                    && y + nOffset < rc.Height())
                    pDC->SetPixel(rc.left + x + nOffset, rc.top + y + nOffset, cr);
            }
        }
    }
}

void CFlatBar::InvalidateItem(int nIndex)
{
    CRect rc;
    GetItemRect(nIndex, &rc);
    if (!rc.IsRectEmpty())
        InvalidateRect(&rc, FALSE);
}

void CFlatBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bFlat) {
        for (int i = 0; i < GetCount(); ++i) {
            const UINT nStyle = GetButtonStyle(i);
            // Separators and disabled buttons do not become hot.
            if (nStyle & (TBBS_SEPARATOR | TBBS_DISABLED))
                continue;
            CRect rc;
            GetItemRect(i, &rc);
            if (rc.PtInRect(point)) {
                if (m_iHot != i) {
                    InvalidateItem(i);
                    m_iHot = i;
                }
            } else if (m_iHot == i) {
                InvalidateItem(i);
            }
        }
        // Restarting on each move puts the first check 250 ms after the last one.
        KillTimer(m_nHoverTimer);
        m_nHoverTimer = SetTimer(1, kHoverCheckMs);
    }
    CToolBar::OnMouseMove(nFlags, point);
}

void CFlatBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nHoverTimer || m_iHot < 0) {
        CToolBar::OnTimer(nIDEvent);
        return;
    }
    CPoint ptCursor;
    GetCursorPos(&ptCursor);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // Both the cursor and the window rectangle are in screen coordinates. While the cursor is
    // inside, the timer simply keeps running.
    if (rcWindow.PtInRect(ptCursor))
        return;
    InvalidateItem(m_iHot);
    m_iHot = -1;
    KillTimer(m_nHoverTimer);
}

void CFlatBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (!m_bFlat) {
        CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        return;
    }
    CFlatBarCmdUI state(*this);
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        if (GetButtonStyle(i) & TBBS_SEPARATOR)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = GetItemID(i);
        // The bar's own handler first; the buttons' restyling repaints them.
        if (!CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // The loop reaches the buttons, which are not windows; child controls placed in the bar get
    // their update here.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void CFlatBarCmdUI::Enable(BOOL bOn)
{
    // Tells DoUpdate that a handler has decided, so that it does not apply its own enabling for
    // commands without a handler.
    m_bEnableChanged = TRUE;
    const int nIndex = static_cast<int>(m_nIndex);
    const UINT nStyle = m_bar.GetButtonStyle(nIndex) & ~TBBS_DISABLED;
    m_bar.SetButtonStyle(nIndex, bOn ? nStyle : nStyle | TBBS_DISABLED);
}

void CFlatBarCmdUI::SetCheck(int nCheck)
{
    const int nIndex = static_cast<int>(m_nIndex);
    const UINT nOld = m_bar.GetButtonStyle(nIndex);
    UINT nStyle = nOld & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_INDETERMINATE;
    // Applies for nCheck 0 as well, so the first update of a plain button changes its style even
    // when it stays unchecked.
    if (!(nStyle & TBBS_CHECKBOX))
        nStyle |= TBBS_CHECKBOX;
    // Updates come again and again, mostly with the same state; setting an equal style would cause
    // needless repaints.
    if (nStyle != nOld)
        m_bar.SetButtonStyle(nIndex, nStyle);
}
