/*
 * Draws a value as a filled bar and lets the user change it by dragging, by stepping with end
 * buttons, by keys or in a larger pop-up. Drawing, dragging and the zoomed pop-up share one
 * mapping between a value and a position from 0 to 1: GetPositionOf and its inverse ValueAt. A
 * press posts a start notice to the owner, and value notices follow until the gesture ends. A
 * pop-up takes the capture, sets the value in its fader directly and posts its notices to the
 * fader, whose OnCommand destroys it when the pop-up reports its end or a cancel.
 */
#include "uikit/ui/ZoomFader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ResString.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/ControlDrawing.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT_PTR kStepTimer = 1;
// Milliseconds. A held end button steps at once, again after half a second, and from then on 20
// times a second.
constexpr UINT kFirstStepDelay = 500;
constexpr UINT kStepDelay = 50;
constexpr int kMargin = 1;
constexpr int kToolTipTextMax = 79;

// Pop-up geometry.
constexpr int kPopupLength = 200;
constexpr int kPopupThickness = 40;
constexpr int kPopupMinWidth = 50;
// Along a horizontal pop-up the travel runs from x 16 to 184, which leaves 16 pixels at both ends
// of its 200.
constexpr int kHorzTravelStart = 16;
constexpr int kHorzTravelLength = 168;
constexpr int kHorzTrackCentre = 20;
constexpr int kHorzMarkTextY = 27;
constexpr int kVertTrackCentre = 15;
constexpr int kVertMarkTextX = 25;
constexpr int kVertTickX = 10;

// The zoom font, shared by every zoom fader.
struct CZoomGraphics
{
    // Decides when the font is made and deleted: the constructor creates it when Acquire answers
    // true, the destructor deletes it when Release does.
    CSharedGraphicsCount count;
    CFont font;
};

CZoomGraphics& ZoomGraphics()
{
    static CZoomGraphics s_graphics;
    return s_graphics;
}

// The screen the pop-ups stay on: the primary screen, the only monitor the layer knows.
CRect ScreenRect()
{
    return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// A rectangle moved (not resized) to lie within rcBounds where it fits.
CRect KeepInside(CRect rc, const CRect& rcBounds)
{
    if (rc.right > rcBounds.right)
        rc.OffsetRect(rcBounds.right - rc.right, 0);
    if (rc.bottom > rcBounds.bottom)
        rc.OffsetRect(0, rcBounds.bottom - rc.bottom);
    // Left and top are corrected last, so they win when the rectangle is too large. One 300 wide
    // in bounds from 0 to 200 is first moved to -100 and then back to 0, overhanging on the right.
    if (rc.left < rcBounds.left)
        rc.OffsetRect(rcBounds.left - rc.left, 0);
    if (rc.top < rcBounds.top)
        rc.OffsetRect(0, rcBounds.top - rc.top);
    return rc;
}

} // namespace

// --- CZoomFader -------------------------------------------------------------------------------

CZoomFader::CZoomFader(float fMin, float fMax, float fLower, float fUpper, float fValue, float fDefault,
                       BOOL bLogarithmic, BOOL bHorizontal, LPCTSTR pszLabel, LPCTSTR pszText2, BOOL bPopup,
                       COLORREF crExtra, COLORREF crBar, BOOL bBipolar, BOOL bSwapAxis, BOOL bEndButtons,
                       BOOL bToolTip, float fStep, int nPlacement, BOOL bRefocusOnRelease, COLORREF crLabelText,
                       BOOL bShowLabel)
    : m_fMin(fMin), m_fMax(fMax), m_fLower(fLower), m_fUpper(fUpper), m_fValue(fValue), m_fStartValue(fValue),
      m_fDefault(fDefault), m_fStep(fStep != 0.0f ? fStep : 0.05f * (fMax - fMin)),
      m_bLogarithmic(bLogarithmic && fMin > 0.0f && fMax > 0.0f), m_bHorizontal(bHorizontal), m_bSwapAxis(bSwapAxis),
      m_bPopup(bPopup), m_bEndButtons(bEndButtons), m_bBipolar(bBipolar), m_bToolTip(bToolTip),
      m_bShowLabel(bShowLabel), m_bRefocusOnRelease(bRefocusOnRelease), m_nPlacement(std::clamp(nPlacement, 0, 4)),
      m_crBar(crBar), m_crLabelText(crLabelText), m_crExtra(crExtra), m_strLabel(pszLabel ? pszLabel : ""),
      m_strText2(pszText2 ? pszText2 : "")
{
    // Two arguments have been adjusted by the initialisers. A step of zero became a twentieth of
    // the range, so 0 to 200 steps by 10, and the logarithmic scale is on only when both ends are
    // above zero, since it divides by the minimum and takes logarithms.
    if (ZoomGraphics().count.Acquire())
        ZoomGraphics().font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
}

CZoomFader::~CZoomFader()
{
    // The pop-up goes first, because it reads the fader through m_pFader for as long as it exists.
    DestroyPopup();
    if (m_hWnd)
        DestroyWindow();
    if (ZoomGraphics().count.Release())
        ZoomGraphics().font.DeleteObject();
}

BOOL CZoomFader::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CC:ZoomFader", CS_DBLCLKS, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

int CZoomFader::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    GetClientRect(&m_rcClient);
    if (m_bToolTip && m_toolTip.Create(this, TTS_ALWAYSTIP))
        m_toolTip.AddWindowTool(this, GetToolTipText());
    return 0;
}

void CZoomFader::OnDestroy()
{
    // Timer and pop-up end while the window still exists; KillTimer needs its handle.
    EndStepLoop();
    DestroyPopup();
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    CWnd::OnDestroy();
}

void CZoomFader::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Painting and cursor placement work from this cached rectangle, so it has to follow each
    // change of size.
    GetClientRect(&m_rcClient);
}

CString CZoomFader::GetToolTipText() const
{
    return m_strLabel.GetLength() > kToolTipTextMax ? m_strLabel.Left(kToolTipTextMax) : m_strLabel;
}

// The value is stored as given, so a caller that wants the lower and upper limits kept has to
// clamp first. Before the window exists nothing is posted or painted.
void CZoomFader::SetValue(float fValue, BOOL bNotify)
{
    m_fValue = fValue;
    if (!m_hWnd)
        return;
    if (bNotify)
        PostOwnerNotify(this, kZoomNotifyValue);
    Invalidate(TRUE);
}

// Value, limits and step are left as they are. A range that reaches zero or below switches the
// logarithmic scale off, and a later positive range does not switch it on again.
void CZoomFader::SetMinMax(float fMin, float fMax)
{
    m_fMin = fMin;
    m_fMax = fMax;
    m_bLogarithmic = m_bLogarithmic && fMin > 0.0f && fMax > 0.0f;
}

void CZoomFader::SetBarColor(COLORREF crBar)
{
    m_crBar = crBar;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CZoomFader::SetTextColor(COLORREF crText)
{
    m_crLabelText = crText;
    if (m_hWnd)
        Invalidate(TRUE);
}

float CZoomFader::GetPosition() const
{
    return GetPositionOf(m_fValue);
}

// The logarithmic forms are ln(value / minimum) / ln(maximum / minimum) and its inverse.
float CZoomFader::GetPositionOf(float fValue) const
{
    // An empty range has no scale to divide by and counts as position 0. On a linear scale from 0
    // to 100, 25 is at 0.25. On a logarithmic one from 20 to 20000, 200 is at ln 10 / ln 1000, a
    // third. Values outside the range give positions outside 0 to 1.
    if (m_fMax == m_fMin)
        return 0.0f;
    if (!m_bLogarithmic)
        return (fValue - m_fMin) / (m_fMax - m_fMin);
    // A logarithm needs a positive value; zero and below count as the start of the bar.
    if (fValue <= 0.0f)
        return 0.0f;
    return static_cast<float>(std::log(static_cast<double>(fValue) / m_fMin) /
                              std::log(static_cast<double>(m_fMax) / m_fMin));
}

float CZoomFader::ValueAt(float fPosition) const
{
    // The inverse of GetPositionOf: a third of the way from 20 to 20000 on the logarithmic scale
    // gives 20 times 1000 to the power of a third, which is 200. The position is not clamped here.
    if (!m_bLogarithmic)
        return m_fMin + fPosition * (m_fMax - m_fMin);
    return static_cast<float>(m_fMin * std::pow(static_cast<double>(m_fMax) / m_fMin, static_cast<double>(fPosition)));
}

CWnd* CZoomFader::GetPopup() const
{
    return m_pPopup;
}



// The buttons are squares as wide as the bar is thick, at both ends of it. Minus is left or at the
// bottom, plus right or at the top. For a horizontal bar 100 long and 16 thick, x from 0 to 16 is
// minus, 84 to 100 is plus and 50 is neither. On a bar too short for two squares the minus button
// is tested first.
CZoomFader::EButton CZoomFader::HitButton(CPoint point) const
{
    if (!m_bEndButtons)
        return kNoButton;
    const int L = Length();
    const int T = Thickness();
    if (m_bHorizontal) {
        if (point.y < 0 || point.y > T)
            return kNoButton;
        if (point.x >= 0 && point.x <= T)
            return kMinusButton;
        if (point.x >= L - T && point.x <= L)
            return kPlusButton;
        return kNoButton;
    }
    if (point.x < 0 || point.x > T)
        return kNoButton;
    if (point.y >= L - T && point.y <= L)
        return kMinusButton;
    if (point.y >= 0 && point.y <= T)
        return kPlusButton;
    return kNoButton;
}

// Only the top left corner of the result counts, since CreatePopup gives the pop-up its own size
// and then moves it onto the screen.
CRect CZoomFader::PopupStartRect() const
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const bool bVertical = IsVerticalDragAxis();
    const CRect rcScreen = ScreenRect();
    int dx = 0;
    int dy = 0;
    switch (m_nPlacement) {
    case 0:
        dx = dy = -40;
        break;
    case 1:
        dx = 20;
        break;
    case 2:
        dy = 20;
        break;
    case 3:
        dx = -20;
        break;
    default:
        // Opens towards the middle of the screen. On a screen 1600 wide, a fader with its left
        // edge at 900 and a horizontal drag axis gets its pop-up at 690; being 200 wide, it ends
        // at 890, 10 pixels before the fader. At 300 the pop-up starts at 310.
        dx = rcWindow.left > rcScreen.Width() / 2 ? (bVertical ? -50 : -210) : 10;
        dy = rcWindow.top > rcScreen.Height() / 2 ? (bVertical ? -210 : -50) : 10;
        break;
    }
    rcWindow.OffsetRect(dx, dy);
    return rcWindow;
}

void CZoomFader::OpenPopup()
{
    DestroyPopup();
    CZoomPopup* pPopup = m_bJog ? static_cast<CZoomPopup*>(new CJogFader(this)) : new CZoomedFader(this);
    m_pPopup = pPopup;
    if (!pPopup->CreatePopup(PopupStartRect())) {
        // A pop-up without a window deletes itself only once it had one.
        m_pPopup = nullptr;
        delete pPopup;
    }
}

void CZoomFader::DestroyPopup()
{
    CZoomPopup* pPopup = m_pPopup;
    // Cleared before the window goes, because destroying it deletes the object and may send
    // messages back here. Notices the old pop-up has already posted then no longer match in
    // OnCommand.
    m_pPopup = nullptr;
    if (pPopup && pPopup->m_hWnd)
        pPopup->DestroyWindow();   // deletes itself
}

void CZoomFader::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The value that Escape or a cancelled pop-up puts back.
    m_fStartValue = m_fValue;
    if (!m_bPopup) {
        SetFocus();
        SetCapture();
        Invalidate(TRUE);
    }
    // Together with m_ptPress this makes a drag relative: the bar moves on from where it stood and
    // does not jump to the pressed point.
    m_fStartPosition = GetPosition();
    m_bDragging = true;
    // Posted before the value changes, so the owner hears of the start ahead of the first value
    // notice.
    PostOwnerNotify(this, kZoomNotifyStart);
    const EButton button = HitButton(point);
    // With Shift a press jumps instead of stepping or dragging: to the lower limit on minus, the
    // upper limit on plus, and the default elsewhere.
    if (nFlags & MK_SHIFT) {
        m_fValue = m_fDefault;
        if (button == kMinusButton) {
            m_fValue = m_fLower;
            m_bMinusPressed = true;
        } else if (button == kPlusButton) {
            m_fValue = m_fUpper;
            m_bPlusPressed = true;
        }
        Invalidate(TRUE);
        PostOwnerNotify(this, kZoomNotifyValue);
    } else if (button != kNoButton) {
        SetFocus();
        StartStepLoop(button, false);
    } else if (m_bPopup) {
        OpenPopup();
    } else {
        SetCapture();
        SetFocus();
        m_ptPress = point;
    }
}

// The common end of a left-button gesture, reached from the release, from the timer when the
// cursor has left the buttons, and from OnCommand when a pop-up has finished. The end notice is
// posted last, after the capture is given back.
void CZoomFader::HandleLeftUp()
{
    if (m_bRefocusOnRelease) {
        SetFocus();
        SetCapture();
        Invalidate(TRUE);
    }
    if (m_bMinusPressed || m_bPlusPressed) {
        m_bMinusPressed = m_bPlusPressed = false;
        Invalidate(TRUE);
    }
    m_bDragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
    PostOwnerNotify(this, kZoomNotifyEnd);
}

void CZoomFader::OnLButtonUp(UINT, CPoint)
{
    if (m_stepButton != kNoButton) {
        // A loop started with the right button goes on until that button is released; a left
        // release in between is ignored.
        if (m_bStepRight)
            return;
        EndStepLoop();
    }
    HandleLeftUp();
}

void CZoomFader::OnRButtonDown(UINT, CPoint point)
{
    // Without end buttons a right press is left to the owner. With them it starts the stepping,
    // unless a loop is already running.
    if (!m_bEndButtons) {
        PostOwnerNotify(this, kCtrlNotifyRightButton);
        return;
    }
    const EButton button = HitButton(point);
    if (button != kNoButton && m_stepButton == kNoButton)
        StartStepLoop(button, true);
}

void CZoomFader::HandleRightUp()
{
    if (m_bMinusPressed || m_bPlusPressed) {
        m_bMinusPressed = m_bPlusPressed = false;
        Invalidate(TRUE);
    }
    PostOwnerNotify(this, kZoomNotifyRightUp);
}

void CZoomFader::OnRButtonUp(UINT, CPoint)
{
    if (m_stepButton != kNoButton) {
        // The mirror of OnLButtonUp: a right release does not end a loop that the left button
        // holds.
        if (!m_bStepRight)
            return;
        EndStepLoop();
        if (GetCapture() == this)
            ReleaseCapture();
    }
    HandleRightUp();
}

// The loop holds the capture so that the release reaches the fader wherever it happens.
void CZoomFader::StartStepLoop(EButton button, bool bRightButton)
{
    m_stepButton = button;
    m_bStepRight = bRightButton;
    m_bMinusPressed = button == kMinusButton;
    m_bPlusPressed = button == kPlusButton;
    // Marks that the mouse has not moved since the press, so OnTimer does not test for a cursor
    // off the buttons until a move has been seen.
    m_ptLastMove = CPoint(-1, -1);
    if (GetCapture() != this)
        SetCapture();
    // The first step comes with the press itself, so a short click changes the value without
    // waiting for the timer.
    Step();
    m_bStepFirstDelay = true;
    SetTimer(kStepTimer, kFirstStepDelay);
}

void CZoomFader::Step()
{
    // The right button steps five times as far. With a step of 0.5 and an upper limit of 10, a
    // right step from 9 would reach 11.5 and is held at 10.
    const float fMultiple = m_bStepRight ? 5.0f : 1.0f;
    if (m_stepButton == kPlusButton) {
        if (m_fValue != m_fUpper)
            m_fValue = std::min(m_fUpper, m_fValue + fMultiple * m_fStep);
    } else {
        m_fValue = std::max(m_fLower, m_fValue - fMultiple * m_fStep);
    }
    Invalidate(TRUE);
    // Left and right steps announce themselves with different codes, and the value notice follows
    // in both cases, even when the value already stood at its limit.
    PostOwnerNotify(this, m_bStepRight ? kZoomNotifyRightStep : kZoomNotifyStart);
    PostOwnerNotify(this, kZoomNotifyValue);
}

void CZoomFader::EndStepLoop()
{
    // Callable at all times: without a loop it does nothing. Capture and pressed buttons are left
    // for the caller to clear.
    if (m_stepButton == kNoButton)
        return;
    m_stepButton = kNoButton;
    if (m_hWnd)
        KillTimer(kStepTimer);
}

void CZoomFader::OnTimer(UINT_PTR nIDEvent)
{
    // KillTimer does not remove a timer message already in the queue, so one can still arrive
    // after the loop has ended and must not step.
    if (nIDEvent != kStepTimer || m_stepButton == kNoButton) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The cursor left both buttons: the held button's release ends the gesture.
    if (m_ptLastMove.x != -1 && HitButton(m_ptLastMove) == kNoButton) {
        const bool bRight = m_bStepRight;
        EndStepLoop();
        if (GetCapture() == this)
            ReleaseCapture();
        if (bRight)
            HandleRightUp();
        else
            HandleLeftUp();
        return;
    }
    Step();
    if (m_bStepFirstDelay) {
        m_bStepFirstDelay = false;
        // Setting a timer under the same id replaces the long first delay with the short one.
        SetTimer(kStepTimer, kStepDelay);
    }
}

void CZoomFader::OnMouseMove(UINT nFlags, CPoint point)
{
    HandleMove(&point, nFlags);
}

void CZoomFader::HandleMove(const CPoint* pPoint, UINT nFlags)
{
    // Recorded ahead of the return below, because OnTimer needs the point while a button is held.
    // The pointer is null when the move happened in a pop-up, and then a move notice is posted at
    // most.
    if (pPoint)
        m_ptLastMove = *pPoint;
    if (m_bMinusPressed || m_bPlusPressed)
        return;
    PostOwnerNotify(this, kZoomNotifyMove);
    if (m_bPopup || !pPoint || !m_bDragging || !(nFlags & MK_LBUTTON) || GetCapture() != this)
        return;
    // Dragging in place: three bar lengths cover the range, through the scale's mapping.
    const int nDistance = IsVerticalDragAxis() ? m_ptPress.y - pPoint->y : pPoint->x - m_ptPress.x;
    // On a bar 100 pixels long, a drag of 60 pixels moves the position by 60 / 300, or 0.2; on a
    // linear scale from 0 to 10 a start at 5 becomes 7. Upward counts as positive on a vertical
    // axis. The length is at least 1 so that a bar without extent does not divide by zero.
    const int L = std::max(1, Length());
    const float fPosition = std::clamp(m_fStartPosition + static_cast<float>(nDistance) / (3.0f * L), 0.0f, 1.0f);
    const float fValue = ClampBetween(ValueAt(fPosition), m_fLower, m_fUpper);
    // Moves that leave the value as it is post no value notice.
    if (fValue != m_fValue)
        SetValue(fValue, TRUE);
}

BOOL CZoomFader::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    if (HitButton(point) != kNoButton)
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    else
        ::SetCursor(LoadCursor(nullptr, IsVerticalDragAxis() ? IDC_SIZENS : IDC_SIZEWE));
    (void)pWnd;
    (void)nHitTest;
    (void)message;
    // TRUE stops further handling, which would otherwise set the class cursor over this one.
    return TRUE;
}

// Does nothing unless the fader holds the capture. The value is not put back here: Escape and a
// cancelled pop-up restore m_fStartValue before they call, while WM_CANCELMODE keeps the value
// reached.
void CZoomFader::HandleCancel()
{
    if (GetCapture() != this)
        return;
    EndStepLoop();
    ReleaseCapture();
    m_bDragging = false;
    m_bMinusPressed = m_bPlusPressed = false;
    Invalidate(TRUE);
    PostOwnerNotify(this, kZoomNotifyCancel);
}

void CZoomFader::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Plus and minus move the value by 1, the two bracket keys of a US keyboard by a tenth of the
    // range: 5 for a range from 0 to 50.
    const float fTenth = std::fabs(m_fMax - m_fMin) / 10.0f;
    float fDelta = 0.0f;
    switch (nChar) {
    case VK_ESCAPE:
        m_fValue = m_fStartValue;
        // The restored value is announced before the cancel, so an owner acting on the cancel
        // already has it.
        PostOwnerNotify(this, kZoomNotifyValue);
        HandleCancel();
        return;
    case VK_TAB:
        PostControlNotify(this, GetKeyState(VK_SHIFT) < 0 ? kZoomNotifyShiftTab : kZoomNotifyTab);
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
        fDelta = 1.0f;
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        fDelta = -1.0f;
        break;
    case VK_OEM_6:
        fDelta = fTenth;
        break;
    case VK_OEM_4:
        fDelta = -fTenth;
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // Tab leaves the difference at zero, so it changes no value but still reaches the notices
    // below.
    if (fDelta > 0.0f)
        SetValue(std::min(m_fUpper, m_fValue + fDelta), TRUE);
    else if (fDelta < 0.0f)
        SetValue(std::max(m_fLower, m_fValue + fDelta), TRUE);
    PostControlNotify(this, kZoomNotifyValue);
    PostControlNotify(this, kCtrlNotifyKeyDown);
}

void CZoomFader::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    m_bFocus = true;
    Invalidate(TRUE);
}

void CZoomFader::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_bFocus = false;
    Invalidate(TRUE);
}

BOOL CZoomFader::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A pop-up is known by its window handle in lParam. Notices still queued from one that has
    // been destroyed do not match and go to the base class.
    if (!m_pPopup || reinterpret_cast<HWND>(lParam) != m_pPopup->m_hWnd)
        return CWnd::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case kZoomNotifyEnd: {
        DestroyPopup();
        // The cursor goes back on the bar at the new value, across it at the middle.
        const int L = Length();
        const int T = Thickness();
        const float fPosition = GetPosition();
        // With end buttons the bar lies between two squares. For a length of 200, a thickness of
        // 20 and a position of 0.5, the point is 0.5 * 160 + 20 = 100 along. A vertical bar counts
        // this from the bottom, since y grows downwards.
        const int nAlong = m_bEndButtons ? static_cast<int>(fPosition * (L - 2 * T)) + T : static_cast<int>(fPosition * L);
        CPoint point = m_bHorizontal ? CPoint(nAlong, m_rcClient.bottom - T / 2) : CPoint(T / 2, m_rcClient.bottom - nAlong);
        ClientToScreen(&point);
        SetCursorPos(point.x, point.y);
        // The button was released over the pop-up, which held the capture, so the gesture begun in
        // OnLButtonDown is ended here.
        HandleLeftUp();
        break;
    }
    case kZoomNotifyValue:
        Invalidate(TRUE);
        // Paints at once; during a quick drag the paint message would otherwise wait behind the
        // queued mouse moves.
        UpdateWindow();
        PostOwnerNotify(this, kZoomNotifyValue);
        break;
    case kZoomNotifyMove:
        HandleMove(nullptr, 0);
        break;
    case kZoomNotifyCancel:
        DestroyPopup();
        m_fValue = m_fStartValue;
        PostOwnerNotify(this, kZoomNotifyValue);
        HandleCancel();
        break;
    default:
        break;
    }
    return TRUE;
}

LRESULT CZoomFader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CANCELMODE) {
        HandleCancel();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CZoomFader::OnEraseBkgnd(CDC*)
{
    // OnPaint draws the whole client area through a buffer, and erasing it first would only make
    // it flicker.
    return TRUE;
}

void CZoomFader::OnPaint()
{
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    CDC& dc = paint.DC();
    CFont* pOldFont = dc.SelectObject(&ZoomGraphics().font);
    // Worked out at the first paint, when the font can be measured, and kept. The width is an
    // estimate from the average character: 5 characters of 6 pixels in a client 100 wide start at
    // 50 - 15 - 1 = 34.
    if (!m_bLabelPlaced) {
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        m_ptLabel = CPoint(m_rcClient.Width() / 2 - m_strLabel.GetLength() * tm.tmAveCharWidth / 2 - 1,
                           m_rcClient.Height() / 2 - tm.tmHeight / 2);
        m_bLabelPlaced = true;
    }
    if (m_bHorizontal)
        DrawHorizontal(dc);
    else
        DrawVertical(dc);
    dc.SelectObject(pOldFont);
    if (!m_bPopup && m_bFocus) {
        CRect rcFocus = m_rcClient;
        rcFocus.DeflateRect(1, 1);
        dc.DrawFocusRect(&rcFocus);
    }
}

// The square made odd-sized, raised or sunken, with its sign drawn from 2 pixels inside its
// edges through the centre.
void CZoomFader::DrawButton(CDC& dc, CRect rcButton, bool bPressed, bool bPlus)
{
    // An odd size has a true centre pixel. A width of 16 becomes 15 with the centre at 7, and the
    // stroke covers pixels 2 to 12, five on both sides of it.
    if (rcButton.Width() % 2 == 0)
        --rcButton.right;
    if (rcButton.Height() % 2 == 0)
        --rcButton.bottom;
    if (bPressed)
        DrawSunkenEdge(&dc, &rcButton);
    else
        DrawRaisedEdge(&dc, &rcButton);
    const CPoint centre(rcButton.left + rcButton.Width() / 2, rcButton.top + rcButton.Height() / 2);
    dc.FillSolidRect(rcButton.left + 2, centre.y, rcButton.Width() - 4, 1, RGB(0, 0, 0));
    if (bPlus)
        dc.FillSolidRect(centre.x, rcButton.top + 2, 1, rcButton.Height() - 4, RGB(0, 0, 0));
}

void CZoomFader::DrawHorizontal(CDC& dc)
{
    const int L = Length();
    const int T = Thickness();
    const float fPosition = GetPosition();
    int nEnd = 0;
    int nStart = 1;
    int nTop = 1;
    int nBottom = T - 1;
    if (m_bEndButtons) {
        const CRect rcBar(T, 0, L - T, T);
        DrawRaisedEdge(&dc, &rcBar);
        DrawButton(dc, CRect(0, 0, T, T), m_bMinusPressed, false);
        DrawButton(dc, CRect(L - T, 0, L, T), m_bPlusPressed, true);
        // For a length of 200 and a thickness of 20 the fill ends at 21 for position 0 and at 157
        // + 21 = 178 for position 1, just inside the raised edge of the bar, which spans 20 to
        // 180.
        nEnd = static_cast<int>((L - 2 * (kMargin + T) - 1) * fPosition) + kMargin + T;
        nStart = T + 1;
        nTop = 2;
        nBottom = T - 2;
    } else {
        DrawRaisedEdge(&dc, &m_rcClient);
        nEnd = static_cast<int>((L - 2 * kMargin - 1) * fPosition) + kMargin;
    }
    // A bipolar bar grows from the middle. In the same example position 0.25 gives an end of 60,
    // and the swap turns 100 to 60 into a fill from 60 to 100. Both end pixels count, hence the 1
    // added to the width.
    int nFrom = m_bBipolar ? L / 2 : nStart;
    int nTo = nEnd;
    if (nFrom > nTo)
        std::swap(nFrom, nTo);
    if (m_crBar != kNoColor)
        dc.FillSolidRect(nFrom, nTop, nTo - nFrom + 1, nBottom - nTop, m_crBar);
    if (m_bShowLabel && !m_strLabel.IsEmpty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_crLabelText);
        dc.ExtTextOut(m_ptLabel.x, m_ptLabel.y, ETO_CLIPPED, &m_rcClient, m_strLabel, m_strLabel.GetLength());
    }
}

void CZoomFader::DrawVertical(CDC& dc)
{
    const int L = Length();
    const int T = Thickness();
    const float fPosition = GetPosition();
    int nEdge = 0;
    int nStart = L - 1;
    int nLeft = 1;
    int nRight = T - 1;
    if (m_bEndButtons) {
        const CRect rcBar(0, T, T, L - T);
        DrawRaisedEdge(&dc, &rcBar);
        DrawButton(dc, CRect(0, 0, T, T), m_bPlusPressed, true);
        DrawButton(dc, CRect(0, L - T, T, L), m_bMinusPressed, false);
        // Counted from the bottom, so a larger value gives a smaller y. For a length of 200 and a
        // thickness of 20, position 0 is at y 178 and position 1 at 178 - 157 = 21.
        nEdge = (L - kMargin - T - 1) - static_cast<int>((L - 2 * kMargin - 2 * T - 1) * fPosition);
        nStart = L - T - 1;
        nLeft = 2;
        nRight = T - 2;
    } else {
        DrawRaisedEdge(&dc, &m_rcClient);
        nEdge = (L - kMargin - 1) - static_cast<int>((L - 2 * kMargin - 1) * fPosition);
    }
    int nFrom = nEdge;
    // The larger y is the start here, so for a one-sided bar the fill runs from the value's edge
    // down to the bottom.
    int nTo = m_bBipolar ? L / 2 : nStart;
    if (nFrom > nTo)
        std::swap(nFrom, nTo);
    if (m_crBar != kNoColor)
        dc.FillSolidRect(nLeft, nFrom, nRight - nLeft, nTo - nFrom + 1, m_crBar);
}

// --- The pop-ups -----------------------------------------------------------------------------

CSize CZoomPopup::PopupSize() const
{
    if (!m_pFader->IsVerticalDragAxis())
        return CSize(kPopupLength, kPopupThickness);
    // The width is guessed from the label at half the font height a character: 10 characters at
    // height 12 ask for 60 pixels, and a short label gets the minimum.
    return CSize(std::max(kPopupMinWidth, m_pFader->GetLabel().GetLength() * FontHeight() / 2), kPopupLength);
}

int CZoomPopup::TravelStart() const
{
    // On a vertical axis this is the bottom of the travel. With a font height of 12 it is y 186,
    // and the travel of 181 - 24 = 157 pixels ends at y 29, below the label.
    return m_pFader->IsVerticalDragAxis() ? kPopupLength - (FontHeight() + 2) : kHorzTravelStart;
}

int CZoomPopup::TravelLength() const
{
    return m_pFader->IsVerticalDragAxis() ? 181 - 2 * FontHeight() : kHorzTravelLength;
}

BOOL CZoomPopup::CreatePopup(const CRect& rcStart)
{
    m_font.CreateFont(FontHeight(), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                      LoadResString(nullptr, IDS_FONT_SMALL_FACE));
    const CSize size = PopupSize();
    const CRect rc = KeepInside(CRect(rcStart.TopLeft(), size), ScreenRect());
    // On failure the object is not deleted here; OpenPopup does that, because PostNcDestroy runs
    // only for a window that existed.
    if (!Create(nullptr, "", WS_POPUP, rc, m_pFader, 0))
        return FALSE;
    ShowWindow(SW_SHOWNOACTIVATE);
    const CRect rcConfine = Confinement();
    ClipCursor(&rcConfine);
    // The press went to the fader, so the pop-up has to take the capture to receive the moves and
    // the release. The focus brings it the Escape key.
    SetCapture();
    SetFocus();
    // Last, because the jog pop-up moves the cursor here and needs the finished window to convert
    // its coordinates.
    OnStarted();
    return TRUE;
}

CRect CZoomPopup::Confinement() const
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    return rcWindow;
}

void CZoomPopup::PostNcDestroy()
{
    // Makes the window own the object: it has to come from new, and nothing may use it after
    // DestroyWindow.
    delete this;
}

// Posted, not sent: the fader destroys the pop-up on an end or cancel notice, and that must not
// happen while a method of the pop-up is still running.
void CZoomPopup::PostToFader(WORD nCode)
{
    if (m_pFader->m_hWnd)
        m_pFader->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_pFader->GetDlgCtrlID()), nCode),
                              reinterpret_cast<LPARAM>(m_hWnd));
}

void CZoomPopup::Finish(WORD nCode)
{
    // Lets one closing notice through. Releasing the capture or a later button release can lead
    // here again, so the flag is set before anything else. The pop-up then stays until the fader
    // handles the notice, ignoring mouse moves.
    if (m_bFinished)
        return;
    m_bFinished = true;
    ClipCursor(nullptr);
    if (GetCapture() == this)
        ReleaseCapture();
    PostToFader(nCode);
}

void CZoomPopup::OnLButtonUp(UINT, CPoint)
{
    Finish(kZoomNotifyEnd);
}

void CZoomPopup::OnRButtonUp(UINT, CPoint)
{
    Finish(kZoomNotifyEnd);
}

void CZoomPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE)
        Finish(kZoomNotifyCancel);
    else
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CZoomPopup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CANCELMODE) {
        Finish(kZoomNotifyCancel);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Two nested raised frames on the face, the label, the sunken slot around the travel and the
// filled part between two pixels along it.
void CZoomPopup::DrawFrameAndSlot(CDC& dc, int nFilledFrom, int nFilledTo)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawRaisedEdge(&dc, &rcClient);
    rcClient.DeflateRect(1, 1);
    DrawRaisedEdge(&dc, &rcClient);
    CFont* pOldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    dc.TextOut(5, 2, m_pFader->GetLabel());
    DrawMarks(dc);
    dc.SelectObject(pOldFont);

    const int nStart = TravelStart();
    const int nLength = TravelLength();
    // On a vertical axis the value's pixel lies above the start, so the two arrive in reverse
    // order.
    if (nFilledFrom > nFilledTo)
        std::swap(nFilledFrom, nFilledTo);
    if (m_pFader->IsVerticalDragAxis()) {
        const int nEnd = nStart - nLength;
        const CRect rcOuter(kVertTrackCentre - 6, nEnd - 3, kVertTrackCentre + 6, nStart + 4);
        const CRect rcInner(kVertTrackCentre - 4, nEnd - 1, kVertTrackCentre + 4, nStart + 2);
        DrawSunkenEdge(&dc, &rcOuter);
        DrawSunkenEdge(&dc, &rcInner);
        dc.FillSolidRect(kVertTrackCentre - 2, nFilledFrom, 5, nFilledTo - nFilledFrom + 1, m_pFader->GetBarColor());
    } else {
        const int nEnd = nStart + nLength;
        const CRect rcOuter(nStart - 3, kHorzTrackCentre - 6, nEnd + 4, kHorzTrackCentre + 6);
        const CRect rcInner(nStart - 1, kHorzTrackCentre - 4, nEnd + 2, kHorzTrackCentre + 4);
        DrawSunkenEdge(&dc, &rcOuter);
        DrawSunkenEdge(&dc, &rcInner);
        dc.FillSolidRect(nFilledFrom, kHorzTrackCentre - 2, nFilledTo - nFilledFrom + 1, 5, m_pFader->GetBarColor());
    }
}

void CZoomPopup::OnPaint()
{
    // Clamped for the drawing alone, so that a value outside the range does not fill beyond the
    // slot. Position 0.5 on a horizontal axis is pixel 16 + 84 = 100.
    const float fPosition = std::clamp(m_pFader->GetPosition(), 0.0f, 1.0f);
    const bool bVertical = m_pFader->IsVerticalDragAxis();
    const int nStart = TravelStart();
    const int nPixel = bVertical ? nStart - static_cast<int>(fPosition * TravelLength())
                                 : nStart + static_cast<int>(fPosition * TravelLength());
    CBufferedPaint paint(this, GetSysColor(COLOR_BTNFACE));
    DrawFrameAndSlot(paint.DC(), nStart, nPixel);
}

// The zoomed pop-up.

BOOL CZoomedFader::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CC:ZoomedFader", 0, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

CPoint CZoomedFader::StartCursor() const
{
    // The point where the present value stands on the travel, so the first small move changes the
    // value by little.
    const float fPosition = m_pFader->GetPosition();
    if (m_pFader->IsVerticalDragAxis())
        return CPoint(kVertTrackCentre, TravelStart() - static_cast<int>(fPosition * TravelLength()));
    return CPoint(TravelStart() + static_cast<int>(fPosition * TravelLength()), kHorzTrackCentre);
}

void CZoomedFader::OnPaint()
{
    // The first paint puts the cursor on the present value and then lets moves count. Before that,
    // OnMouseMove would take the place of the original press for a new value.
    if (!m_bReady) {
        m_bReady = true;
        CPoint point = StartCursor();
        ClientToScreen(&point);
        SetCursorPos(point.x, point.y);
    }
    CZoomPopup::OnPaint();
}

// The marks stand where a linear scale puts them, whatever the fader's scale.
void CZoomedFader::DrawMarks(CDC& dc)
{
    const float fRange = m_pFader->GetMax() - m_pFader->GetMin();
    // An empty range has no places for marks, and the division below needs it to differ from zero.
    if (fRange == 0.0f)
        return;
    const bool bVertical = m_pFader->IsVerticalDragAxis();
    for (const CMarkings::CMark& mark : m_pFader->GetMarks()) {
        const int nOffset = static_cast<int>((mark.fValue - m_pFader->GetMin()) / fRange * TravelLength());
        if (bVertical) {
            const int y = TravelStart() - nOffset;
            dc.FillSolidRect(kVertTickX, y, 2, 1, GetSysColor(COLOR_BTNTEXT));
            dc.TextOut(kVertMarkTextX, y - FontHeight() / 2, mark.strText);
        } else {
            const int x = TravelStart() + nOffset;
            const CSize size = dc.GetTextExtent(mark.strText);
            dc.TextOut(x - size.cx / 2, kHorzMarkTextY, mark.strText);
        }
    }
}

void CZoomedFader::OnMouseMove(UINT, CPoint point)
{
    if (!m_bReady || m_bFinished)
        return;
    // The reverse of StartCursor: x 100 is (100 - 16) / 168 = 0.5 along the travel. Points beyond
    // the travel give positions outside 0 to 1, which the clamp brings back to the limits.
    const float fAlong = m_pFader->IsVerticalDragAxis() ? static_cast<float>(TravelStart() - point.y)
                                                        : static_cast<float>(point.x - TravelStart());
    const float fValue = ClampBetween(m_pFader->ValueAt(fAlong / TravelLength()), m_pFader->GetLower(), m_pFader->GetUpper());
    // The value is in the fader before the notices are posted, so the fader paints the new one
    // when it handles them.
    m_pFader->SetValue(fValue, TRUE);
    PostToFader(kZoomNotifyValue);
    PostToFader(kZoomNotifyMove);
    Invalidate(FALSE);
}

// The jog pop-up.

BOOL CJogFader::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = RegisterControlClass("CC:JogFader", 0, nullptr, nullptr, nullptr);
    return CWnd::PreCreateWindow(cs);
}

CRect CJogFader::Strip() const
{
    // With a font height of 12 the vertical strip runs from y 29 to 186, the same 157 pixels as
    // the travel of the drawn slot.
    const CSize size = PopupSize();
    if (m_pFader->IsVerticalDragAxis())
        return CRect(kVertTrackCentre - 3, FontHeight() + 17, kVertTrackCentre + 3, size.cy - (FontHeight() + 2));
    // From 31 pixels below the top to 16 above the bottom of a 40-pixel pop-up: empty.
    return CRect(20 - 3, 31, 20 + 3, std::max(31, size.cy - 16));
}

CRect CJogFader::Confinement() const
{
    CRect rcStrip = Strip();
    // The strip of a horizontal pop-up is empty and would pin the cursor to one spot, so the whole
    // window is used. ClipCursor takes screen coordinates, hence the conversion.
    if (rcStrip.IsRectEmpty())
        return CZoomPopup::Confinement();
    ClientToScreen(&rcStrip);
    return rcStrip;
}

CPoint CJogFader::StartCursor() const
{
    return Strip().CenterPoint();
}

void CJogFader::OnStarted()
{
    // The cursor starts in the middle of the strip whatever the value is, and moves count from
    // here on without waiting for a paint.
    CPoint ptStart = StartCursor();
    ClientToScreen(&ptStart);
    SetCursorPos(ptStart.x, ptStart.y);
    m_bReady = true;
}

void CJogFader::OnMouseMove(UINT, CPoint point)
{
    if (!m_bReady || m_bFinished)
        return;
    const CRect rcStrip = Strip();
    // The height of the strip stands for the whole range, linear even on a logarithmic fader: for
    // 0 to 10 and a strip from y 29 to 186, y 186 gives 0 and y 29 gives 10. An empty strip leaves
    // the value alone.
    if (rcStrip.Height() > 0) {
        const float fValue = m_pFader->GetMin() + static_cast<float>(rcStrip.bottom - point.y) / rcStrip.Height() *
                                                      (m_pFader->GetMax() - m_pFader->GetMin());
        m_pFader->SetValue(fValue, TRUE);
    }
    PostToFader(kZoomNotifyValue);
    PostToFader(kZoomNotifyMove);
    Invalidate(FALSE);
}
