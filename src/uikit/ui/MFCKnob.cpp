/*
 * Turns mouse movement into a value in two ways: a press in the outer half of the radius follows
 * the cursor's angle, and a press nearer the centre counts vertical pixels from a fixed anchor.
 * Both write m_fValue, from which UpdatePointer derives the pointer's tip, and its result decides
 * whether to repaint. The press chooses the mode, moves apply it, and the release lifts the
 * cursor's confinement and clears the drag state. Mode, offset and anchor of the vertical drag are
 * shared by all knobs, as are the counted bitmaps. Drag and value reports are posted, focus and
 * reset are sent.
 */
#include "uikit/ui/MFCKnob.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlBitmaps.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/ControlDrawing.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

constexpr LPCTSTR kKnobClassName = "CC:MFC_Knob2";
constexpr double kQuarterTurn = 1.57079632675;
constexpr double kHalfTurn = 3.1415926535;
constexpr double kThreeQuarterTurn = 4.71238898025;
// Straight down in the pointer's angles, which start at the right and grow anticlockwise. AngleOf
// has its 0 at this same spot but grows clockwise.
constexpr double kPointerZero = 4.7123889803850005;
constexpr double kFullTurn = 6.28318530718;
constexpr double kVerticalStep = 0.005;        // of the range per pixel
constexpr COLORREF kPointerForNeutral = RGB(0xE7, 0xE7, 0xD6);

// The program's resources are the only module; any non-null handle names them.
const HINSTANCE kProgramModule = reinterpret_cast<HINSTANCE>(1);

// What every knob shares: made with the first, freed with the last; and the vertical drag,
// of which one runs at a time.
struct CKnobShared
{
    CSharedGraphicsCount count;
    HCURSOR hDragVertical = nullptr;
    CBitmap knob;
    CBitmap mask;
    bool bVerticalMode = false;
    int nOffset = 0;          // pixels moved up since the press
    CPoint ptAnchor;          // screen coordinates of the press
};

CKnobShared& Shared()
{
    static CKnobShared s_shared;
    return s_shared;
}

// 0 straight below the centre, growing clockwise: pi/2 at the left, pi at the top.
double AngleOf(CPoint point, CPoint ptCentre)
{
    // A point 10 to the right gives atan2(10, 0) = pi/2, negated to -pi/2, and the line below
    // lifts it to 3*pi/2. Swapping the usual argument order is what puts 0 at the bottom.
    const double a = -std::atan2(static_cast<double>(point.x - ptCentre.x), static_cast<double>(point.y - ptCentre.y));
    return a < 0 ? a + 2 * kHalfTurn : a;
}

} // namespace

CMFC_Knob2::CMFC_Knob2() : m_crBack(GetSysColor(COLOR_BTNFACE))
{
    CKnobShared& shared = Shared();
    if (shared.count.Acquire()) {
        shared.hDragVertical = LoadCursor(kProgramModule, MAKEINTRESOURCE(IDC_DRAG_VERTICAL));
        shared.knob.Attach(LoadImage(nullptr, "IDB_KNOB_BASE", IMAGE_BITMAP, 0, 0, 0));
        shared.mask.Attach(LoadImage(nullptr, "IDB_KNOB_BASE_ALPHA", IMAGE_BITMAP, 0, 0, 0));
    }
}

CMFC_Knob2::~CMFC_Knob2()
{
    CKnobShared& shared = Shared();
    if (shared.count.Release()) {
        // The cursor is not destroyed with the bitmaps: LoadCursor hands out a shared one.
        shared.knob.DeleteObject();
        shared.mask.DeleteObject();
        shared.bVerticalMode = false;
    }
}

BOOL CMFC_Knob2::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without CS_DBLCLKS Windows would send a second plain press, and OnLButtonDblClk would not
    // run.
    cs.lpszClass = RegisterControlClass(kKnobClassName, CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

// Stores without clamping or repainting, and ignores the unnamed arguments. The radius given here
// is replaced when UpdatePointer first measures the window; after that measurement it is used as
// given.
void CMFC_Knob2::Setup(float fMin, float fMax, float fValue, float, float fLower, float fUpper, int nRadius, int, int,
                       int, BOOL bOwnerFlag, COLORREF crBack, COLORREF crPointer)
{
    m_fMin = fMin;
    m_fMax = fMax;
    m_fValue = fValue;
    m_fLower = fLower;
    m_fUpper = fUpper;
    m_nRadius = nRadius;
    m_bOwnerFlag = bOwnerFlag;
    m_crBack = crBack;
    m_crPointer = crPointer;
    m_bDragging = false;
    m_bFocus = false;
}

BOOL CMFC_Knob2::GetRightClickPoint(CPoint& point) const
{
    if (m_ptRightClick.x == -1)
        return FALSE;
    point = m_ptRightClick;
    return TRUE;
}

void CMFC_Knob2::SetDefault(float fDefault)
{
    m_fDefault = ClampToRange(fDefault);
}

float CMFC_Knob2::GetDefault() const
{
    return m_fDefault;
}

// Raising the minimum pushes the value and the maximum up with it: 5 on a range of 0 to 3 gives 5
// to 5. The limits and the default stay as they are, and nothing is repainted.
void CMFC_Knob2::SetMin(float fMin)
{
    m_fMin = fMin;
    m_fValue = std::max(m_fValue, fMin);
    m_fMax = std::max(m_fMax, fMin);
}

float CMFC_Knob2::GetMin() const
{
    return m_fMin;
}

// The mirror of SetMin: the value and the minimum are pulled down, so the range cannot turn over.
void CMFC_Knob2::SetMax(float fMax)
{
    m_fMax = fMax;
    m_fValue = std::min(m_fValue, fMax);
    m_fMin = std::min(m_fMin, fMax);
}

float CMFC_Knob2::GetMax() const
{
    return m_fMax;
}

// The current value is not clamped; the new limit counts from the next SetValue or drag.
void CMFC_Knob2::SetLower(float fLower)
{
    m_fLower = fLower;
}

float CMFC_Knob2::GetLower() const
{
    return m_fLower;
}

void CMFC_Knob2::SetUpper(float fUpper)
{
    m_fUpper = fUpper;
}

float CMFC_Knob2::GetUpper() const
{
    return m_fUpper;
}

// Works before the window exists, when the value is stored but not reported.
void CMFC_Knob2::SetValue(float fValue, BOOL bNotifyAlways)
{
    fValue = ClampToLimits(fValue);
    const bool bChanged = fValue != m_fValue;
    m_fValue = fValue;
    if (m_hWnd && (bChanged || bNotifyAlways))
        PostControlNotify(this, kCtrlNotifyValueChanged);
    // UpdatePointer comes first in the test so that the tip is kept current even without a window.
    if (UpdatePointer() && m_hWnd)
        Invalidate(FALSE);
}

float CMFC_Knob2::GetValue() const
{
    return m_fValue;
}

void CMFC_Knob2::SetRadius(int nRadius)
{
    m_nRadius = nRadius;
}

int CMFC_Knob2::GetRadius() const
{
    return m_nRadius;
}

void CMFC_Knob2::SetText(LPCTSTR)
{
}

CString CMFC_Knob2::GetText() const
{
    return CString();
}

void CMFC_Knob2::SetColor(COLORREF crPointer)
{
    m_crPointer = crPointer;
    if (m_hWnd)
        Invalidate(FALSE);
}

COLORREF CMFC_Knob2::GetColor() const
{
    return m_crPointer;
}

// Shows at the next paint; unlike SetColor, this asks for none.
void CMFC_Knob2::SetBackColor(COLORREF crBack)
{
    m_crBack = crBack;
}

COLORREF CMFC_Knob2::GetBackColor() const
{
    return m_crBack;
}

UINT CMFC_Knob2::GetMouseFlags() const
{
    return m_nMouseFlags;
}

void CMFC_Knob2::SetPalette(HPALETTE hPalette)
{
    m_hPalette = hPalette;
}

HPALETTE CMFC_Knob2::GetPalette() const
{
    return m_hPalette;
}

void CMFC_Knob2::SetLocked(BOOL bLocked)
{
    m_bLocked = bLocked;
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CMFC_Knob2::GetLocked() const
{
    return m_bLocked;
}

float CMFC_Knob2::ClampToRange(float fValue) const
{
    return ClampBetween(fValue, m_fMin, m_fMax);
}

float CMFC_Knob2::ClampToLimits(float fValue) const
{
    return ClampBetween(fValue, m_fLower, m_fUpper);
}

BOOL CMFC_Knob2::DragVertical(CPoint, BOOL bIgnoreLimits)
{
    // Counted from the value at the press, not from the current one, so rounding does not add up
    // over many moves. With a range of 0 to 100 and 30 at the press, 40 pixels up give 30 + 40 *
    // 0.005 * 100 = 50.
    float fValue = ClampToRange(m_fPressValue + static_cast<float>(Shared().nOffset * kVerticalStep * (m_fMax - m_fMin)));
    if (!bIgnoreLimits)
        fValue = ClampToLimits(fValue);
    m_fValue = fValue;
    return UpdatePointer();
}

BOOL CMFC_Knob2::DragCircular(CPoint point, BOOL bIgnoreLimits)
{
    const double a = AngleOf(point, m_ptCentre);
    // The two flags remember at which end the cursor crossed the bottom, and while one is set the
    // other cannot be. At 5.5 the high flag is set; moving on to 0.5 and 2.0 changes nothing, and
    // at 3.5, back in the upper right quarter, the flag clears and the knob follows again.
    if (a > kThreeQuarterTurn && !m_bWrapLow)
        m_bWrapHigh = true;
    if (a < kQuarterTurn && !m_bWrapHigh)
        m_bWrapLow = true;
    if (a > kHalfTurn && a < kThreeQuarterTurn)
        m_bWrapHigh = false;
    if (a > kQuarterTurn && a < kHalfTurn)
        m_bWrapLow = false;
    // Across the bottom the knob stays at its end until the cursor comes back by the side.
    if ((a < kThreeQuarterTurn && m_bWrapHigh) || (a > kQuarterTurn && m_bWrapLow))
        return FALSE;
    float fValue;
    // Within the dead angle on either side of the bottom, the value goes straight to a limit,
    // whatever bIgnoreLimits says.
    if (a < m_dDeadAngle) {
        fValue = m_fLower;
    } else if (a > kFullTurn - m_dDeadAngle) {
        fValue = m_fUpper;
    } else {
        // Spreads the range over the circle less both dead angles. The top, pi, is half way
        // whatever the dead angle, so it gives 50 on a range of 0 to 100.
        fValue = ClampToRange(
            m_fMin + static_cast<float>((a - m_dDeadAngle) / (kFullTurn - 2 * m_dDeadAngle)) * (m_fMax - m_fMin));
        if (!bIgnoreLimits)
            fValue = ClampToLimits(fValue);
    }
    m_fValue = fValue;
    return UpdatePointer();
}

BOOL CMFC_Knob2::UpdatePointer()
{
    // Measured once, when a window first exists. The width serves both coordinates, so the knob is
    // taken as a square at the client's top.
    if (!m_bPointerKnown && m_hWnd) {
        CRect rcClient;
        GetClientRect(&rcClient);
        m_nRadius = rcClient.Width() / 2;
        m_ptCentre = CPoint(rcClient.Width() / 2, rcClient.Width() / 2);
        m_bPointerKnown = true;
    }
    const double dFraction = m_fMax == m_fMin ? 0.0 : static_cast<double>(m_fValue - m_fMin) / (m_fMax - m_fMin);
    // The reverse of DragCircular's mapping: a fraction of 0.5 gives pi/2, straight up. An empty
    // range counts as fraction 0, which also avoids dividing by zero.
    const double theta = kPointerZero - m_dDeadAngle - dFraction * (kFullTurn - 2 * m_dDeadAngle);
    const CPoint ptTip(RoundHalfUp(m_ptCentre.x + std::cos(theta) * (m_nRadius - 3)),
                       RoundHalfUp(m_ptCentre.y - std::sin(theta) * (m_nRadius - 3)));
    // Compares whole pixels, so a change too small to move the tip asks for no repaint.
    if (ptTip == m_ptTip)
        return FALSE;
    m_ptTip = ptTip;
    return TRUE;
}

bool CMFC_Knob2::IsInOuterRing(CPoint point) const
{
    const double dx = point.x - m_ptCentre.x;
    const double dy = point.y - m_ptCentre.y;
    // With a radius of 20, a point 10 pixels from the centre is already in the ring. A radius of 0
    // gives false before the division, which leaves the vertical drag.
    return m_nRadius > 0 && std::sqrt(dx * dx + dy * dy) / m_nRadius >= 0.5;
}

void CMFC_Knob2::RepaintIfMoved(BOOL bMoved)
{
    if (bMoved)
        Invalidate(FALSE);
}

void CMFC_Knob2::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    // The ring test needs the centre and radius, which may not have been measured yet.
    UpdatePointer();
    m_nMouseFlags = nFlags;
    m_fPressValue = m_fValue;
    CKnobShared& shared = Shared();
    BOOL bMoved = TRUE;
    if (IsInOuterRing(point)) {
        shared.bVerticalMode = false;
        // A press in the ring turns the knob to the cursor at once, before any move.
        bMoved = DragCircular(point, FALSE);
    } else {
        shared.ptAnchor = point;
        ClientToScreen(&shared.ptAnchor);
        // The right edge of a rectangle is exclusive, so this one is a single pixel wide and the
        // clipped cursor can move only up and down.
        const CRect rcLine(shared.ptAnchor.x, 0, shared.ptAnchor.x + 1, GetSystemMetrics(SM_CYSCREEN));
        ClipCursor(&rcLine);
        shared.nOffset = 0;
        shared.bVerticalMode = true;
    }
    SetFocus();
    SetCapture();
    m_bDragging = true;
    RepaintIfMoved(bMoved);
    PostControlNotify(this, kCtrlNotifyDragStart);
    PostControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_Knob2::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        return;
    // Picks the cursor that shows which drag a press here would start; OnSetCursor leaves the
    // client area to this code.
    if (!m_bDragging) {
        UpdatePointer();
        SetCursor(IsInOuterRing(point) ? LoadCursor(nullptr, IDC_ARROW) : Shared().hDragVertical);
        return;
    }
    if (!(nFlags & MK_LBUTTON))
        return;
    CKnobShared& shared = Shared();
    BOOL bMoved = FALSE;
    if (shared.bVerticalMode) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        if (ptScreen.y != shared.ptAnchor.y) {
            SetCursor(shared.hDragVertical);
            // Adds the distance from the anchor at each move. The sum is right only if the cursor
            // is back on the anchor before the next one, hence the return after the value is set.
            shared.nOffset += shared.ptAnchor.y - ptScreen.y;
            bMoved = DragVertical(point, FALSE);
            ReturnCursorToAnchor(shared.ptAnchor);
            // Pushed past a limit, the offset restarts from it, so turning back acts at once.
            const float fStep = static_cast<float>(kVerticalStep) * (m_fMax - m_fMin);
            const float fHigh = std::max(m_fLower, m_fUpper);
            const float fLow = std::min(m_fLower, m_fUpper);
            // On a range of 0 to 100 a pixel is worth 0.5. From 30 with an upper limit of 60, an
            // offset of 100 is cut back to (60 - 30) / 0.5 = 60, so the next pixel down gives 59.5
            // at once. The test for a zero step covers an empty range.
            if (fStep != 0.0f && (m_fValue >= fHigh || m_fValue <= fLow))
                shared.nOffset = static_cast<int>(((m_fValue >= fHigh ? fHigh : fLow) - m_fPressValue) / fStep);
        }
    } else {
        bMoved = DragCircular(point, FALSE);
    }
    RepaintIfMoved(bMoved);
    // Both are posted for each move of the drag, even if the value stayed the same, so a receiver
    // must not take them as proof of a change.
    PostControlNotify(this, kCtrlNotifyDrag);
    PostControlNotify(this, kCtrlNotifyValueChanged);
}

void CMFC_Knob2::OnLButtonUp(UINT, CPoint)
{
    if (m_bLocked)
        return;
    // Lifts the one-pixel confinement set by a vertical press, which would otherwise outlast the
    // drag.
    ClipCursor(nullptr);
    if (GetCapture() == this)
        ReleaseCapture();
    m_bDragging = false;
    // A flag left set would hold the next circular drag at an end it never reached.
    m_bWrapLow = false;
    m_bWrapHigh = false;
    Shared().bVerticalMode = false;
    PostControlNotify(this, kCtrlNotifyDragEnd);
}

void CMFC_Knob2::OnLButtonDblClk(UINT, CPoint)
{
    if (m_bLocked)
        return;
    SetValue(m_fDefault);
    // Sent while SetValue posts, so the parent hears of the reset before the value change.
    SendControlNotify(this, kCtrlNotifyReset);
}

void CMFC_Knob2::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bLocked || (nFlags & MK_LBUTTON))
        return;
    m_ptRightClick = point;
    PostControlNotify(this, kCtrlNotifyRightButton);
}

void CMFC_Knob2::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HandleControlKeyDown(this, nChar, nRepCnt, nFlags, m_fValue, m_fMax - m_fMin,
                         [this](float fValue) { SetValue(fValue); });
}

void CMFC_Knob2::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    HandleControlKeyUp(this, nChar, nRepCnt, nFlags);
}

void CMFC_Knob2::OnSetFocus(CWnd*)
{
    m_bFocus = true;
    SendControlNotify(this, kCtrlNotifyFocus);
    Invalidate(TRUE);
}

void CMFC_Knob2::OnKillFocus(CWnd*)
{
    m_bFocus = false;
    Invalidate(FALSE);
}

BOOL CMFC_Knob2::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The mouse-move handling chooses the cursor.
    if (nHitTest == HTCLIENT)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CMFC_Knob2::OnEraseBkgnd(CDC*)
{
    return TRUE;    // the buffer covers the whole knob
}

void CMFC_Knob2::OnPaint()
{
    // Makes sure that centre and tip are known for a knob that has not moved yet. The result is
    // not needed, as everything is drawn below.
    UpdatePointer();
    CBufferedPaint paint(this, m_crBack);
    CDC& dc = paint.DC();
    const CRect& rcClient = paint.Client();

    // What lies behind the knob: the parent's retained image under it.
    if (CWnd* pParent = GetParent()) {
        CRect rcInParent;
        GetWindowRect(&rcInParent);
        // The copy reads from the parent's DC, so the knob's corner is needed in the parent's
        // client coordinates.
        pParent->ScreenToClient(&rcInParent);
        CDC* pParentDC = pParent->GetDC();
        dc.BitBlt(0, 0, kKnobSize, kKnobSize, pParentDC, rcInParent.left, rcInParent.top, SRCCOPY);
        pParent->ReleaseDC(pParentDC);
    }
    CKnobShared& shared = Shared();
    // The AND blackens the knob's shape and keeps the background where the mask is white; the OR
    // then adds the knob into the black. The order matters, and the knob bitmap has to be black
    // outside its shape.
    paint.Draw(&shared.mask, 0, 0, SRCAND, kKnobSize, kKnobSize);
    paint.Draw(&shared.knob, 0, 0, SRCPAINT, kKnobSize, kKnobSize);

    CPen pointer(PS_SOLID, 1, m_crPointer == kNeutralGrey ? kPointerForNeutral : m_crPointer);
    CPen* pOldPen = dc.SelectObject(&pointer);
    // The same line three times, shifted one pixel left and one pixel up, makes the pointer
    // thicker than its 1-pixel pen.
    const POINT kLines[][2] = {
        {{m_ptTip.x - 1, m_ptTip.y}, {m_ptCentre.x - 1, m_ptCentre.y}},
        {{m_ptTip.x, m_ptTip.y - 1}, {m_ptCentre.x, m_ptCentre.y - 1}},
        {{m_ptTip.x, m_ptTip.y}, {m_ptCentre.x, m_ptCentre.y}},
    };
    for (const auto& line : kLines) {
        dc.MoveTo(line[0]);
        dc.LineTo(line[1]);
    }
    if (m_bLocked) {
        // Leaves the frame of a locked knob hollow; it is drawn with the pointer's pen, which is
        // still selected.
        CBrush* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
        dc.Rectangle(8, 8, rcClient.Width() - 10, rcClient.Height() - 9);
        dc.SelectObject(pOldBrush);
    }
    dc.SelectObject(pOldPen);
}
