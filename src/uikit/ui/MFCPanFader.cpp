/*
 * Turns cursor positions on a horizontal track into a value, draws the value back as a bitmap
 * thumb, and reports each gesture to the parent. The value is what lasts: each paint takes the
 * track ends from the client width and recomputes the thumb position, so a mouse handler's
 * position holds only until then. Before the first paint both track ends are 0 and every position
 * maps to the minimum. The derived sliders reuse this path and change the Shift-click, the
 * double-click or the drawing. The fine drag state and the send backgrounds are shared by all
 * instances.
 */
#include "uikit/ui/MFCPanFader.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// In a client area 120 pixels wide the pan track runs from 11 to 111. Thumb positions are measured
// on this track, and the bitmap is drawn 9 pixels further left.
constexpr int kPanTrackLeft = 11;
constexpr int kPanTrackRightInset = 9;
constexpr int kPanThumbHalf = 9;
constexpr int kSendTrackLeft = 6;
constexpr int kSendTrackRightInset = 7;
constexpr int kSendThumbOffset = 3;
constexpr int kPanThumbGrabReach = 10;
constexpr int kThumbTop = 2;
constexpr int kLitHeight = 8;

// The fine mode of a drag with the right button held: one for all sliders, as only one drag
// runs at a time. The anchor is in screen coordinates.
struct CFineMode
{
    bool bOn = false;
    CPoint ptAnchor;
};

CFineMode& FineMode()
{
    static CFineMode s_mode;
    return s_mode;
}

// Steps of the fine step per mouse message by how far the mouse was pushed from the anchor.
int FineSteps(int nDistance)
{
    // A push of 3 pixels gives one step and 6 pixels give ten. A message at the anchor itself
    // gives 0, so it leaves the value as it is.
    if (nDistance > 5)
        return 10;
    if (nDistance >= 1)
        return 1;
    if (nDistance < -5)
        return -10;
    if (nDistance <= -1)
        return -1;
    return 0;
}

// The send faders' three backgrounds, shared by all of them.
struct CSendGraphics
{
    // The bitmaps are loaded when Acquire returns true and deleted when Release returns true.
    CSharedGraphicsCount count;
    CBitmap backgrounds[3];
};

CSendGraphics& SendGraphics()
{
    static CSendGraphics s_graphics;
    return s_graphics;
}

} // namespace

// --- CMFC_PanFader ---------------------------------------------------------------------------

void CMFC_PanFader::Setup(float fMin, float fMax, float fValue, float fLower, float fUpper, int, COLORREF crColor,
                          LPCTSTR pszTitle)
{
    // The value is stored as given, neither clamped nor reported, and the next paint places the
    // thumb. SetColor is virtual, so a send fader fetches both of its thumbs here.
    m_fMin = fMin;
    m_fMax = fMax;
    m_fValue = fValue;
    m_fLower = fLower;
    m_fUpper = fUpper;
    m_strTitle = pszTitle ? pszTitle : "";
    SetColor(crColor);
}

void CMFC_PanFader::SetValue(float fValue, BOOL bNotifyAlways)
{
    // Without a window the value is dropped, not kept for later, so a starting value has to come
    // through Setup.
    if (!m_hWnd)
        return;
    fValue = ClampToLimits(fValue);
    const bool bChanged = fValue != m_fValue;
    if (bChanged) {
        m_fValue = fValue;
        m_nPos = PosFromValue(fValue);
        Invalidate(FALSE);
    }
    if (bChanged || bNotifyAlways)
        PostControlNotify(this, kCtrlNotifyValueChanged);
}

CBitmap* CMFC_PanFader::TintedThumbFor(COLORREF crColor, int nKind)
{
    // Setup may run before the window exists; the thumb is then requested without a DC.
    if (!m_hWnd)
        return GetTintedThumb(nullptr, crColor, nKind);
    CDC* pDC = GetDC();
    CBitmap* pThumb = GetTintedThumb(pDC, crColor, nKind);
    ReleaseDC(pDC);
    return pThumb;
}

void CMFC_PanFader::SetColor(COLORREF crColor)
{
    m_crColor = crColor;
    m_pPanThumb = TintedThumbFor(crColor, kPanThumb);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CMFC_PanFader::SetLocked(BOOL bLocked)
{
    m_bLocked = bLocked;
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CMFC_PanFader::GetRightClickPoint(CPoint& point) const
{
    // An x of -1 means no right click yet, and the caller's point is left untouched.
    if (m_ptRightClick.x == -1)
        return FALSE;
    point = m_ptRightClick;
    return TRUE;
}

void CMFC_PanFader::SetTrack(int nLeft, int nRight)
{
    m_nLeft = nLeft;
    m_nRight = nRight;
}

int CMFC_PanFader::PosFromValue(float fValue) const
{
    // An empty range would divide by zero below.
    if (m_fMax == m_fMin)
        return m_nLeft;
    // On a track from 11 to 111 with range 0 to 1, the value 0.25 gives 0.25 * 100 + 11 = 36. A
    // range with minimum above maximum works too, since both differences change sign.
    return RoundHalfUp(static_cast<double>(fValue - m_fMin) / (m_fMax - m_fMin) * (m_nRight - m_nLeft) + m_nLeft);
}

float CMFC_PanFader::ValueFromPos(int nPos, bool bIgnoreLimits) const
{
    float fValue = m_fMin;
    // The casts prevent integer division: position 36 on a track from 11 to 111 is 25 / 100, which
    // would otherwise truncate to 0.
    if (m_nRight != m_nLeft)
        fValue = m_fMin + static_cast<float>(nPos - m_nLeft) / static_cast<float>(m_nRight - m_nLeft) * (m_fMax - m_fMin);
    if (!bIgnoreLimits)
        fValue = ClampToLimits(fValue);
    return fValue;
}

bool CMFC_PanFader::IsOnThumb(CPoint point) const
{
    // Only x counts: a thumb at 36 is grabbed from 26 to 46 at any height.
    return std::abs(point.x - m_nPos) <= kPanThumbGrabReach;
}

float CMFC_PanFader::ShiftClickValue() const
{
    return ClampToLimits((m_fMin + m_fMax) / 2);
}

void CMFC_PanFader::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    m_bDragging = true;
    m_nMouseFlags = nFlags;
    m_nPressX = point.x;
    if (nFlags & MK_SHIFT) {
        // SetValue posts its report while the drag start is sent, so the parent handles the drag
        // start first.
        if (ShiftClickEndsPress()) {
            SetValue(ShiftClickValue());
            SetCapture();
            SendControlNotify(this, kCtrlNotifyDragStart);
            return;
        }
        m_fValue = ShiftClickValue();
        m_nPos = PosFromValue(m_fValue);
    } else if (IsOnThumb(point)) {
        // The thumb stays where it is, and so does the value it shows.
        m_nGrabOffset = m_nPos - point.x;
    } else {
        m_nGrabOffset = 0;
        // The track ends are reversed when the client is narrower than 20 pixels, and std::clamp
        // needs its bounds in order. If the limits then hold the value back, the next paint moves
        // the thumb from the cursor to the limit.
        m_nPos = std::clamp(point.x, std::min(m_nLeft, m_nRight), std::max(m_nLeft, m_nRight));
        m_fValue = ValueFromPos(m_nPos, (nFlags & MK_CONTROL) != 0);
    }
    Invalidate(FALSE);
    // Capture keeps moves and the release coming when the cursor leaves the slider.
    SetCapture();
    SetFocus();
    SendControlNotify(this, kCtrlNotifyDragStart);
    SendControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_PanFader::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    // With the left button up this is a plain right click, recorded and reported; with it down it
    // starts the fine mode.
    if (!(nFlags & MK_LBUTTON)) {
        m_ptRightClick = point;
        SendControlNotify(this, kCtrlNotifyRightButton);
        return;
    }
    CFineMode& fine = FineMode();
    fine.ptAnchor = point;
    ClientToScreen(&fine.ptAnchor);
    // The strip is one pixel high because a rectangle's bottom edge is exclusive. The cursor can
    // then move sideways only.
    const CRect rcStrip(0, fine.ptAnchor.y, GetSystemMetrics(SM_CXSCREEN), fine.ptAnchor.y + 1);
    ClipCursor(&rcStrip);
    // Letting go of the right button does not end the fine mode; the release of the left button
    // does.
    fine.bOn = true;
}

void CMFC_PanFader::OnMouseMove(UINT nFlags, CPoint point)
{
    // The drag flag rejects moves whose button press began outside this slider.
    if (!(nFlags & MK_LBUTTON) || !m_bDragging)
        return;
    CFineMode& fine = FineMode();
    if (fine.bOn) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        const float fRange = m_fMax - m_fMin;
        // With the default step of 0.01 and range 0 to 1, a value of 0.5 goes to 0.51 for a push
        // of 3 pixels and to 0.6 for 7.
        m_fValue = ClampToRange(m_fValue + FineSteps(ptScreen.x - fine.ptAnchor.x) * m_fFineStep * fRange);
        m_nPos = PosFromValue(m_fValue);
        // Each message is measured afresh from the anchor, so pushes add up in the value and not
        // in the distance.
        ReturnCursorToAnchor(fine.ptAnchor);
    } else {
        // The offset keeps the grabbed spot under the cursor: a thumb at 36 pressed at 40 has
        // offset -4, so moving to 50 puts it at 46.
        m_nPos = std::clamp(point.x + m_nGrabOffset, std::min(m_nLeft, m_nRight), std::max(m_nLeft, m_nRight));
        m_fValue = ValueFromPos(m_nPos, (nFlags & MK_CONTROL) != 0);
    }
    Invalidate(FALSE);
    SendControlNotify(this, kCtrlNotifyDrag);
    SendControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_PanFader::OnLButtonUp(UINT, CPoint)
{
    if (m_bLocked)
        return;
    // The clip set by the fine mode applies to the whole desktop, so it must be lifted here;
    // without a clip the call changes nothing.
    ClipCursor(nullptr);
    FineMode().bOn = false;
    m_bDragging = false;
    Invalidate(FALSE);
    if (GetCapture() == this)
        ReleaseCapture();
    SendControlNotify(this, kCtrlNotifyDragEnd);
    SendControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_PanFader::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Key changes go through SetValue, so they are clamped to the limits and posted.
    HandleControlKeyDown(this, nChar, nRepCnt, nFlags, m_fValue, m_fMax - m_fMin,
                         [this](float fValue) { SetValue(fValue); });
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMFC_PanFader::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HandleControlKeyUp(this, nChar, nRepCnt, nFlags);
}

void CMFC_PanFader::OnSetFocus(CWnd*)
{
    m_bFocus = true;
    SendControlNotify(this, kCtrlNotifyFocus);
    Invalidate(TRUE);
}

void CMFC_PanFader::OnKillFocus(CWnd*)
{
    m_bFocus = false;
    Invalidate(FALSE);
}

BOOL CMFC_PanFader::OnEraseBkgnd(CDC*)
{
    return TRUE;    // the buffer covers the whole client area
}

void CMFC_PanFader::DrawStateMarks(CDC& dc, const CRect& rcClient, COLORREF crNeutral, const CRect& rcFocus)
{
    if (m_bLocked) {
        // crNeutral is the colour that counts as untinted for the calling look; the frame then
        // takes the standard locked colour.
        CBrush frame(m_crColor == crNeutral ? kLockedFrameColor : m_crColor);
        dc.FrameRect(&rcClient, &frame);
    }
    if (m_bFocus)
        dc.DrawFocusRect(&rcFocus);
}

void CMFC_PanFader::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    const CRect& rcClient = paint.Client();
    // Set on each paint so that a resize is picked up, and before PosFromValue, which depends on
    // it.
    SetTrack(kPanTrackLeft, rcClient.Width() - kPanTrackRightInset);
    m_nPos = PosFromValue(m_fValue);

    CSharedControlBitmaps& shared = GetSharedBitmaps();
    paint.Draw(&shared.panBackground, 0, 0, SRCCOPY);
    // If the mask is not loaded, the thumb is left out.
    BITMAP mask;
    if (shared.panThumbMask.GetSafeHandle() && shared.panThumbMask.GetBitmap(&mask)) {
        // The AND with the mask clears the thumb's outline to black, then the OR puts the colours
        // in. The reverse order would let the mask wipe out the thumb.
        paint.Draw(&shared.panThumbMask, m_nPos - kPanThumbHalf, kThumbTop, SRCAND);
        paint.Draw(m_pPanThumb, m_nPos - kPanThumbHalf, kThumbTop, SRCPAINT, mask.bmWidth, mask.bmHeight);
    }
    CRect rcFocus = rcClient;
    rcFocus.DeflateRect(1, 1, 1, 0);
    DrawStateMarks(paint.DC(), rcClient, kNoColor, rcFocus);
}

// --- CMFC_PanFader2 --------------------------------------------------------------------------

CMFC_PanFader2::CMFC_PanFader2()
{
    m_fDefault = m_fMin;
}

void CMFC_PanFader2::SetDefault(float fDefault)
{
    // The clamp uses the range of this moment, and Setup leaves the default alone, so call this
    // after Setup.
    m_fDefault = ClampToRange(fDefault);
}

void CMFC_PanFader2::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    // Must be tested before the base handler, which moves the thumb under the cursor and would
    // make every press count as a hit.
    m_bPressOnThumb = IsOnThumb(point);
    CMFC_PanFader::OnLButtonDown(nFlags, point);
}

void CMFC_PanFader2::OnLButtonDblClk(UINT, CPoint)
{
    if (m_bLocked)
        return;
    // The flag dates from the first click of the pair. A double-click on the bare track leaves the
    // value alone but still reports the reset.
    if (m_bPressOnThumb)
        SetValue(m_fDefault);
    SendControlNotify(this, kCtrlNotifyReset);
}

// --- CMFC_HorzFader --------------------------------------------------------------------------

CMFC_HorzFader::CMFC_HorzFader()
{
    LoadSharedBitmaps();
    CSendGraphics& graphics = SendGraphics();
    if (graphics.count.Acquire()) {
        const bool bGradient = g_bGradientBackgrounds != FALSE;
        // The rows follow the order of EBackground, which indexes the loaded bitmaps when
        // painting.
        const LPCTSTR kNames[3][2] = {
            {"IDB_HORZ_FADER_BACKGROUND", "IDB_HORZ_FADER_BACKGROUND_24BIT"},
            {"IDB_HORZ_FADER_REVERB", "IDB_HORZ_FADER_REVERB_24BIT"},
            {"IDB_HORZ_FADER_CHORUS", "IDB_HORZ_FADER_CHORUS_24BIT"},
        };
        for (int i = 0; i < 3; ++i)
            graphics.backgrounds[i].Attach(
                LoadImage(nullptr, kNames[i][bGradient ? 1 : 0], IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
}

CMFC_HorzFader::~CMFC_HorzFader()
{
    CSendGraphics& graphics = SendGraphics();
    if (graphics.count.Release()) {
        // The bitmaps sit in a static object that outlives the controls, so they are freed
        // explicitly.
        for (CBitmap& background : graphics.backgrounds)
            background.DeleteObject();
    }
    ReleaseSharedBitmaps();
}

void CMFC_HorzFader::SetColor(COLORREF crColor)
{
    m_pHorzThumb = TintedThumbFor(crColor, kHorzFaderThumb);
    CMFC_PanFader::SetColor(crColor);
}

CMFC_HorzFader::EBackground CMFC_HorzFader::GetBackgroundKind() const
{
    // Leaving out the first letter matches both "Chorus" and "chorus"; the search is
    // case-sensitive, so "CHORUS" gets the plain look.
    if (m_strTitle.Find("horus") >= 0)
        return kChorusBackground;
    if (m_strTitle.Find("ever") >= 0)
        return kReverbBackground;
    return kPlainBackground;
}

void CMFC_HorzFader::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    const CRect& rcClient = paint.Client();
    SetTrack(kSendTrackLeft, rcClient.Width() - kSendTrackRightInset);
    m_nPos = PosFromValue(m_fValue);

    CSharedControlBitmaps& shared = GetSharedBitmaps();
    paint.Draw(&SendGraphics().backgrounds[GetBackgroundKind()], 0, 0, SRCCOPY);
    // The lit strip ends under the thumb, which is drawn over it: at position 50 it covers 2 to 53
    // and the thumb starts at 47.
    paint.Draw(&shared.horzFaderLit, 2, 2, SRCCOPY, m_nPos + 2, kLitHeight);
    paint.Draw(&shared.horzThumbMask, m_nPos - kSendThumbOffset, kThumbTop, SRCAND, kHorzThumbWidth, kHorzThumbHeight);
    paint.Draw(m_pHorzThumb, m_nPos - kSendThumbOffset, kThumbTop, SRCPAINT, kHorzThumbWidth, kHorzThumbHeight);
    DrawStateMarks(paint.DC(), rcClient, kNeutralGrey, rcClient);
}
