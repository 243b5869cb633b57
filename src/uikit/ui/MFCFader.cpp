/*
 * Converts between a value and a pixel position on a vertical track, and keeps the two in step as
 * the mouse, the keys or a caller change the value. A press fixes the grab offset, moves apply it
 * and the release ends the drag; these handlers write the value directly, while keys go through
 * SetValue. The derived fader's OnPaint sets the track from the client height and recomputes the
 * thumb from the value, so turning pixels into values depends on an earlier paint. The thumb
 * bitmap and the fonts are shared by the faders and counted in constructors and destructors.
 */
#include "uikit/ui/MFCFader.h"

#include <algorithm>
#include <cmath>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

constexpr int kTrackInset = 18;          // from each end of the client area to the track
constexpr int kVertThumbGrabReach = 17;      // pixels above and below the thumb's position
constexpr int kVertThumbGrabWidth = 20;      // pixels left of the centre
// Reach above and below a thumb position. It has to cover half the thumb's height, or SetValue
// would leave part of the old thumb on the screen.
constexpr int kRepaintBand = 15;
constexpr int kThumbLeft = 3;

// The vertical thumb and the symbol font, shared by every vertical fader.
struct CVertFaderGraphics
{
    CSharedGraphicsCount count;
    CBitmap thumb;
    CFont symbolFont;
};

CVertFaderGraphics& VertGraphics()
{
    static CVertFaderGraphics s_graphics;
    return s_graphics;
}

} // namespace

// --- CMFC_Fader ------------------------------------------------------------------------------

CMFC_Fader::CMFC_Fader()
{
    // Paired with the release in the destructor; DrawScale takes its scale font from this shared
    // set.
    LoadSharedBitmaps();
}

CMFC_Fader::~CMFC_Fader()
{
    ReleaseSharedBitmaps();
}

// The value is not clamped to the limits here, and m_nPos keeps its old pixel until the next paint
// or changing SetValue. On a visible fader the caller has to invalidate.
void CMFC_Fader::SetRange(float fMin, float fMax, float fValue, float fLower, float fUpper)
{
    m_fMin = fMin;
    m_fMax = fMax;
    m_fValue = fValue;
    m_fLower = fLower;
    m_fUpper = fUpper;
}

void CMFC_Fader::SetValue(float fValue, BOOL bNotifyAlways)
{
    // Before the window exists, the starting value has to come in through SetRange.
    if (!m_hWnd)
        return;
    fValue = ClampToLimits(fValue);
    // Compared after clamping: at an upper limit of 10, a call with 12 counts as no change.
    if (fValue == m_fValue) {
        if (bNotifyAlways)
            PostControlNotify(this, kCtrlNotifyValueChanged);
        return;
    }
    m_fValue = fValue;
    const int nOldPos = m_nPos;
    m_nPos = PosFromValue(fValue);
    // A change too small to move the thumb by a pixel repaints nothing, but is still reported
    // below.
    if (m_nPos != nOldPos) {
        CRect rcClient;
        GetClientRect(&rcClient);
        for (int nPos : {nOldPos, m_nPos}) {
            const CRect rcBand(rcClient.left, nPos - kRepaintBand, rcClient.right, nPos + kRepaintBand);
            InvalidateRect(&rcBand, FALSE);
        }
    }
    PostControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_Fader::SetColor(COLORREF crColor)
{
    m_crColor = crColor;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFC_Fader::SetLocked(BOOL bLocked)
{
    m_bLocked = bLocked;
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CMFC_Fader::GetRightClickPoint(CPoint& point) const
{
    // An x of -1 is the mark for no click yet; y is not looked at.
    if (m_ptRightClick.x == -1)
        return FALSE;
    point = m_ptRightClick;
    return TRUE;
}

void CMFC_Fader::SetTrack(int nTop, int nBottom)
{
    m_nTop = nTop;
    m_nBottom = nBottom;
}

int CMFC_Fader::PosFromValue(float fValue) const
{
    if (m_fMax == m_fMin)
        return m_nBottom;
    // On a track from 18 to 218 with a range of 0 to 10, the value 2.5 gives 218 + 0.25 * (18 -
    // 218) = 168. The test above keeps an empty range from dividing by zero.
    return RoundHalfUp(m_nBottom + static_cast<double>(fValue - m_fMin) / (m_fMax - m_fMin) * (m_nTop - m_nBottom));
}

float CMFC_Fader::ValueFromPos(int nPos, bool bIgnoreLimits) const
{
    // Remains the result when the track has no length, as before the first paint, where the
    // division would be by zero.
    float fValue = m_fMin;
    if (m_nBottom != m_nTop)
        fValue = m_fMin + static_cast<float>(m_nBottom - nPos) / static_cast<float>(m_nBottom - m_nTop) * (m_fMax - m_fMin);
    // With the limits ignored the value still stays in the range, because the mouse handlers clamp
    // the position to the track before they call.
    if (!bIgnoreLimits)
        fValue = ClampToLimits(fValue);
    return fValue;
}

bool CMFC_Fader::IsOnThumb(CPoint point) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int nCentre = rcClient.Width() / 2;
    // In a client 40 wide the centre is 20, so x from 1 to 20 counts as the thumb.
    return std::abs(point.y - m_nPos) <= kVertThumbGrabReach && point.x > nCentre - kVertThumbGrabWidth && point.x <= nCentre;
}

void CMFC_Fader::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    m_bDragging = true;
    m_nMouseFlags = nFlags;
    m_nPressY = point.y;
    const float fOldValue = m_fValue;
    if (IsOnThumb(point)) {
        // The thumb stays where it is, and so does the value it shows.
        m_nGrabOffset = m_nPos - point.y;
    } else {
        m_nGrabOffset = 0;
        // std::clamp needs its low bound not above its high one. A client 30 pixels high gives a
        // track with top 18 and bottom 12, hence the min and max.
        m_nPos = std::clamp(point.y, std::min(m_nTop, m_nBottom), std::max(m_nTop, m_nBottom));
        m_fValue = ValueFromPos(m_nPos, (nFlags & MK_CONTROL) != 0);
    }
    SetFocus();
    SetCapture();
    // Sent ahead of the value change, so the parent knows a drag has begun before it sees the
    // first new value.
    SendControlNotify(this, kCtrlNotifyDragStart);
    if (m_fValue != fOldValue) {
        Invalidate(FALSE);
        SendControlNotify(this, kCtrlNotifyValueChanged);
    }
}

void CMFC_Fader::OnMouseMove(UINT nFlags, CPoint point)
{
    // Shift freezes the value during a drag. The Shift press of CMFC_Fader2 takes the capture
    // without setting m_bDragging, so moves after it stop here too.
    if (!(nFlags & MK_LBUTTON) || !m_bDragging || (nFlags & MK_SHIFT))
        return;
    // A thumb at 100 grabbed at 95 has the offset 5, so a move to 115 puts it at 120. In the fine
    // mode below, with a factor of 4, the same move gives 20 / 4 + 95 + 5 = 105.
    int nPos = point.y + m_nGrabOffset;
    // With the right button held too, a range wider than the track in pixels moves finer.
    if ((nFlags & MK_RBUTTON) && m_fMax - m_fMin > static_cast<float>(std::abs(m_nBottom - m_nTop)))
        nPos = static_cast<int>((point.y - m_nPressY) / m_fFineFactor + m_nPressY + m_nGrabOffset);
    m_nPos = std::clamp(nPos, std::min(m_nTop, m_nBottom), std::max(m_nTop, m_nBottom));
    const float fValue = ValueFromPos(m_nPos, (nFlags & MK_CONTROL) != 0);
    if (fValue == m_fValue)
        return;
    m_fValue = fValue;
    Invalidate(FALSE);
    SendControlNotify(this, kCtrlNotifyDrag);
    SendControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_Fader::OnLButtonUp(UINT, CPoint)
{
    if (m_bLocked)
        return;
    m_bDragging = false;
    Invalidate(FALSE);
    if (GetCapture() == this)
        ReleaseCapture();
    // Also closes the drag start that CMFC_Fader2 sends for a Shift press.
    SendControlNotify(this, kCtrlNotifyDragEnd);
}

void CMFC_Fader::OnRButtonDown(UINT nFlags, CPoint point)
{
    // While the left button is down, the right one selects the fine drag and is not a click of its
    // own.
    if (m_bLocked || (nFlags & MK_LBUTTON))
        return;
    m_ptRightClick = point;
    SendControlNotify(this, kCtrlNotifyRightButton);
}

void CMFC_Fader::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The new value comes back through SetValue, so a key's result is clamped, repainted and
    // posted like a caller's.
    HandleControlKeyDown(this, nChar, nRepCnt, nFlags, m_fValue, m_fMax - m_fMin,
                         [this](float fValue) { SetValue(fValue); });
}

void CMFC_Fader::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HandleControlKeyUp(this, nChar, nRepCnt, nFlags);
}

void CMFC_Fader::OnSetFocus(CWnd*)
{
    m_bFocus = true;
    SendControlNotify(this, kCtrlNotifyFocus);
    Invalidate(TRUE);
}

void CMFC_Fader::OnKillFocus(CWnd*)
{
    m_bFocus = false;
    Invalidate(FALSE);
}

// --- CMarkings -------------------------------------------------------------------------------

void CMarkings::SetMarkCount(int nCount)
{
    // A negative count becomes 0, since the cast would turn it into a huge size. Marks below the
    // new count keep their contents.
    m_marks.resize(static_cast<size_t>(std::max(nCount, 0)));
}

void CMarkings::SetMark(int nIndex, LPCTSTR pszText, float fValue, int nStyle)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_marks.size()))
        return;
    CMark& mark = m_marks[static_cast<size_t>(nIndex)];
    mark.strText = pszText ? pszText : "";
    mark.fValue = fValue;
    mark.nStyle = nStyle;
}

// --- CMFC_Fader2 -----------------------------------------------------------------------------

CMFC_Fader2::CMFC_Fader2()
{
    m_fDefault = m_fMin;
    CVertFaderGraphics& graphics = VertGraphics();
    // One object loads for all; the destructor's Release tells which one frees.
    if (graphics.count.Acquire()) {
        // The reverse of the shared bitmaps' rule, kept as the faders have always chosen.
        graphics.thumb.Attach(LoadImage(nullptr,
                                        GetDisplayColorCount() < 256 ? "IDB_VERT_FADER_THUMB_GREY_24BIT"
                                                                     : "IDB_VERT_FADER_THUMB_GREY",
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        graphics.symbolFont.CreateFont(12, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                       LoadResString(nullptr, IDS_FONT_SYMBOL_FACE));
    }
}

CMFC_Fader2::~CMFC_Fader2()
{
    CVertFaderGraphics& graphics = VertGraphics();
    if (graphics.count.Release()) {
        graphics.thumb.DeleteObject();
        graphics.symbolFont.DeleteObject();
    }
}

// Clamped to the range of this moment. SetRange does not touch the default, so set the range first
// and the default after it.
void CMFC_Fader2::SetDefault(float fDefault)
{
    m_fDefault = ClampToRange(fDefault);
}

void CMFC_Fader2::SetBackground(CBitmap* pBackground)
{
    m_pBackground = pBackground;
    // Makes the next paint draw the title and marks, so they should be set by then; later changes
    // to them show only after another call. Passing the same bitmap again draws over the scale
    // already on it.
    m_bScaleDrawn = false;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFC_Fader2::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    SetFocus();
    // Has to be read before the base moves the thumb under the cursor, after which a press
    // anywhere on the track would seem to be on it. The double click uses this answer from its
    // first press.
    m_bPressOnThumb = IsOnThumb(point);
    if (nFlags & MK_SHIFT) {
        SetValue(m_fDefault);
        SetCapture();
        SendControlNotify(this, kCtrlNotifyDragStart);
        return;
    }
    CMFC_Fader::OnLButtonDown(nFlags, point);
}

void CMFC_Fader2::OnLButtonDblClk(UINT, CPoint)
{
    if (m_bLocked)
        return;
    if (m_bPressOnThumb)
        SetValue(m_fDefault);
    // Sent, while SetValue posts, so the parent hears of the reset before the value change. It
    // goes out even when the press was off the thumb and the value stayed.
    SendControlNotify(this, kCtrlNotifyReset);
}

BOOL CMFC_Fader2::OnEraseBkgnd(CDC*)
{
    return TRUE;    // the buffer covers the whole client area
}

void CMFC_Fader2::DrawScale(CDC* pDC, int nClientRight, int nBackgroundWidth)
{
    const int nEdge = GetSystemMetrics(SM_CXSCREEN) > 800 ? 2 : 5;
    CFont* pScaleFont = &GetSharedBitmaps().scaleFont;
    CFont* pOldFont = pScaleFont->GetSafeHandle() ? pDC->SelectObject(pScaleFont) : nullptr;
    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(230, 230, 230));
    // With right alignment the x given to TextOut is the text's right edge, so title and marks end
    // at one margin whatever their length.
    const UINT nOldAlign = pDC->SetTextAlign(TA_RIGHT | TA_TOP);
    pDC->TextOut(nClientRight - nEdge, 2, m_strTitle);
    CPen tickPen(PS_SOLID, 1, RGB(200, 200, 204));
    CPen* pOldPen = pDC->SelectObject(&tickPen);
    for (const CMark& mark : m_marks) {
        const int nPos = PosFromValue(mark.fValue);
        pDC->MoveTo(2, nPos);
        pDC->LineTo(nBackgroundWidth / 2 + 2, nPos);
        // Without a symbol font the mark is still written, in the scale font.
        const bool bSymbol = mark.nStyle == 1 && VertGraphics().symbolFont.GetSafeHandle();
        CFont* pMarkFont = bSymbol ? &VertGraphics().symbolFont : nullptr;
        CFont* pBefore = pMarkFont ? pDC->SelectObject(pMarkFont) : nullptr;
        // Centres the text on its tick by the scale font's height. For a tick at 100 and a height
        // of 12, the top is 96, or 94 for style 1.
        pDC->TextOut(nClientRight - nEdge, nPos - tm.tmHeight / 2 + (mark.nStyle == 1 ? 0 : 2), mark.strText);
        if (pBefore)
            pDC->SelectObject(pBefore);
    }
    // Deselected before tickPen goes out of scope, as a pen must not be deleted while a DC holds
    // it.
    pDC->SelectObject(pOldPen);
    pDC->SetTextAlign(nOldAlign);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CMFC_Fader2::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    CDC& dc = paint.DC();
    const CRect& rcClient = paint.Client();
    // Set again at each paint, so the track follows the window's size: a height of 236 gives 18 to
    // 218.
    SetTrack(kTrackInset, rcClient.Height() - kTrackInset);
    // Derived from the value, so a thumb dragged past a limit is drawn back at the limit.
    m_nPos = PosFromValue(m_fValue);

    BITMAP background;
    if (m_pBackground && m_pBackground->GetSafeHandle() && m_pBackground->GetBitmap(&background)) {
        // The marks are placed for the track of this paint and then stay in the owner's bitmap; a
        // later resize does not move them.
        if (!m_bScaleDrawn) {
            CDC dcBackground;
            dcBackground.CreateCompatibleDC(&dc);
            CBitmap* pOldBackground = dcBackground.SelectObject(m_pBackground);
            DrawScale(&dcBackground, rcClient.right, background.bmWidth);
            // A bitmap can be selected into one DC at a time, so it is freed here for the drawing
            // below.
            dcBackground.SelectObject(pOldBackground);
            m_bScaleDrawn = true;
        }
        paint.Draw(m_pBackground, 0, 0, SRCCOPY, rcClient.Width(), rcClient.Height());
    }
    paint.Draw(&VertGraphics().thumb, kThumbLeft, m_nPos - kVertThumbHeight / 2, SRCCOPY);
    if (m_crColor != kNeutralGrey && m_crColor != kNoColor) {
        CPen stripe(PS_SOLID, 3, m_crColor);
        CPen* pOldPen = dc.SelectObject(&stripe);
        // Two lines of a 3-pixel pen, one pixel apart, make a stripe 4 pixels high.
        for (int y : {m_nPos, m_nPos + 1}) {
            dc.MoveTo(4, y);
            dc.LineTo(16, y);
        }
        dc.SelectObject(pOldPen);
    }
    if (m_bLocked) {
        CPen frame(PS_SOLID, 2, m_crColor == kNeutralGrey ? kLockedFrameColor : m_crColor);
        CPen* pOldPen = dc.SelectObject(&frame);
        // Keeps the rectangle hollow; a filled one would cover the fader.
        CBrush* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        dc.Rectangle(&rcClient);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
    if (m_bFocus) {
        CRect rcFocus = rcClient;
        rcFocus.DeflateRect(2, 2);
        dc.DrawFocusRect(&rcFocus);
    }
}
