// The audio track strip's input side: presses, drags and menus on the controls it draws itself,
// its keys and focus order, its tool tips and what its child windows report.
#include <vector>

#include "console/ui/AudioTrackStrip.h"
#include "console/ui/ZentConsoleView.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "model/Track.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudTrack.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WinDefs.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

constexpr UINT kShiftFlag = 0x0004;   // MK_SHIFT
constexpr UINT kLeftButtonFlag = 0x0001;   // MK_LBUTTON
// The read-out names the pan by the MIDI controller that pans.
constexpr int kPanController = 10;

} // namespace

// Focus ----------------------------------------------------------------------------------------

ControlInfo* CAudioTrackStrip::MarkedControl()
{
    // At most one control should carry the mark, because marking code calls ClearMarks first; if
    // several did, the first in the map's order would win. Null means no mark, and the key
    // handlers then hand the key to the view.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused)
            return pInfo.get();
    }
    return nullptr;
}

void CAudioTrackStrip::ClearMarks()
{
    // A send's three controls are painted in one cell, so a mark on its pre/post or enable button
    // is wiped by repainting the cell under the level's id. Controls outside the sends are
    // repainted under their own id.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(SendOfControl(nId) ? SendOfControl(nId)->LevelId() : static_cast<EStripControlIds>(nId));
        }
    }
}

void CAudioTrackStrip::FocusControl(int nControlId, int nHow)
{
    // Takes only a send's level id; a send's button ids and those of the strip's other controls
    // return before any mark is touched. With nHow zero the call just clears the marks. Otherwise
    // the old marks go first, so that MarkedControl finds the new one.
    CAuxSendCluster* pSend = SendOfControl(nControlId);
    if (!pSend || nControlId != pSend->LevelId())
        return;
    ClearMarks();
    if (nHow) {
        if (GetSafeHwnd())
            SetFocus();
        if (ControlInfo* pInfo = FindControlInfo(nControlId)) {
            pInfo->bFocused = TRUE;
            RepaintControl(pSend->LevelId());
            ShowSendReadout(*pSend);
        }
    }
}

void CAudioTrackStrip::ShowSendReadout(CAuxSendCluster& send)
{
    if (CZentConsoleView* pView = GetConsoleView())
        pView->ShowGainReadout(&send.level);
}

void CAudioTrackStrip::ShowMarkedSendReadout()
{
    // Does nothing unless the mark sits on a send's level, so it can be called after any focus
    // move.
    const ControlInfo* pInfo = MarkedControl();
    CAuxSendCluster* pSend = pInfo ? SendOfControl(pInfo->id) : nullptr;
    if (pSend && pInfo->id == pSend->LevelId())
        ShowSendReadout(*pSend);
}

void CAudioTrackStrip::SetFocused(BOOL bFromLeft)
{
    if (GetSafeHwnd())
        SetFocus();
    // Entering from the left lands on the first stop of FocusOrder, entering from the right on the
    // last, so tabbing across strips runs on in the same direction.
    const EStripControlIds id = bFromLeft ? kStripNameBox : kStripInputBox;
    if (ControlInfo* pInfo = FindControlInfo(id)) {
        pInfo->bFocused = TRUE;
        RepaintControl(id);
    }
}

namespace {

// The keyboard's way through an audio strip: name, bin, each send's level, pre/post and enable,
// mute, solo, arm, pan, volume, output, input. Stops a strip lacks (a send's enable button) are
// passed over.
std::vector<EStripControlIds> FocusOrder(int nSends)
{
    // The ids of send i are its three base ids plus i, the same sums CAuxSendCluster uses. Two
    // sends give 2 + 6 + 7 = 15 stops. Phase and interleave are not among them.
    std::vector<EStripControlIds> order{kStripNameBox, kStripEffectsBin};
    for (int i = 0; i < nSends; ++i) {
        order.push_back(static_cast<EStripControlIds>(kStripSendLevel + i));
        order.push_back(static_cast<EStripControlIds>(kStripSendPrePost + i));
        order.push_back(static_cast<EStripControlIds>(kStripSendEnable + i));
    }
    order.insert(order.end(), {kStripMute, kStripSolo, kStripArm, kStripPan, kStripVolume, kAudioOutputField,
                               kStripInputBox});
    return order;
}

} // namespace

BOOL CAudioTrackStrip::FocusNext(int nControlId)
{
    // The order is rebuilt on each call, so it follows the present number of sends. The read-out
    // comes after the move because the new mark may be on a send's level.
    const BOOL bInStrip = FocusAlongOrder(FocusOrder(GetSendCount()), nControlId, TRUE, FALSE);
    ShowMarkedSendReadout();
    return bInStrip;
}

BOOL CAudioTrackStrip::FocusPrevious(int nControlId)
{
    const BOOL bInStrip = FocusAlongOrder(FocusOrder(GetSendCount()), nControlId, FALSE, FALSE);
    ShowMarkedSendReadout();
    return bInStrip;
}

void CAudioTrackStrip::OnKillFocus(CWnd* pNewWnd)
{
    // Once the strip loses the keyboard no painted control may stay marked, since MarkedControl
    // decides where later keys go.
    ClearMarks();
    CTrackStrip::OnKillFocus(pNewWnd);
}

// Mouse ------------------------------------------------------------------------------------------

void CAudioTrackStrip::ToggleButton(CZentConsoleControl& button, int nControlId)
{
    // Values from 0.5 up count as on: 1.0 becomes 0.0, and 0.0 becomes 1.0.
    button.SetValue(button.GetValue() >= 0.5f ? 0.0f : 1.0f, kChangeToPush);
    FocusPaintedControl(nControlId);
}

void CAudioTrackStrip::PressSendCell(CAuxSendCluster& send, UINT nFlags, CPoint point)
{
    const CRect rcCell = send.level.GetRect();
    // Zeroed first, so a bitmap that is not loaded gives the button a size of 0 by 0 instead of
    // stray numbers.
    BITMAP pre{};
    if (CBitmap& bitmap = GetSharedBitmaps().auxPreButton; bitmap.GetSafeHandle())
        bitmap.GetBitmap(&pre);
    switch (SendAreaForPress(rcCell, point.x, point.y, pre.bmWidth, pre.bmHeight, send.bHasEnable)) {
    case ESendArea::kPrePost:
        ToggleButton(send.prePost, send.PrePostId());
        return;
    case ESendArea::kEnable:
        // A locked enable button swallows the press; it must not fall through to the fader that
        // shares its cell.
        if (!send.enable.IsLocked())
            ToggleButton(send.enable, send.EnableId());
        return;
    case ESendArea::kLevel:
        break;
    }
    if (send.level.IsLocked())
        return;
    // Opens the touch that OnLButtonUp closes with EndTouch. It comes after the lock test, so a
    // locked fader starts neither a touch nor a drag.
    send.level.BeginTouch();
    ClearMarks();
    if (ControlInfo* pInfo = FindControlInfo(send.LevelId()))
        pInfo->bFocused = TRUE;
    if (GetSafeHwnd())
        SetFocus();
    // The thumb is tested at its place before a shift press sets the default value; afterwards it
    // may have moved from under the pointer.
    const CRect rcThumb(SendThumbRect(rcCell, send.level.ValueToX()));
    m_bPressOnThumb = rcThumb.PtInRect(point);
    // From here OnMouseMove and OnLButtonUp find the dragged send by this id; EndDrag sets it back
    // to 0.
    m_nDragId = send.LevelId();
    if (nFlags & kShiftFlag)
        send.level.SetValue(send.level.GetDefaultValue(), kChangeToPush);
    // With the capture held, moves and the release still arrive when the pointer leaves the strip.
    // OnMouseMove and the fine mode both test for it.
    SetCapture();
    if (m_bPressOnThumb) {
        // Keeps the distance between thumb and pointer, so the thumb does not jump on the first
        // move. With the thumb at x 40 and a press at 43 the offset is -3, and a move to 50 puts
        // the thumb at 47. It is measured after the shift reset, so it fits the new value.
        m_nGrabOffset = send.level.ValueToX() - point.x;
    } else {
        // A press beside the thumb brings the level to the pointer at once, and the drag then
        // follows the pointer itself.
        m_nGrabOffset = 0;
        send.level.SetValueFromX(point.x);
    }
    RepaintControl(send.LevelId());
    ShowSendReadout(send);
}

void CAudioTrackStrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        OnStripLButtonDown(nFlags, point);
        return;
    }
    int nId = pInfo->id;
    CAuxSendCluster* pSend = SendOfControl(nId);
    // The three controls of a send share a cell, so the id found under the point is replaced by
    // that of the part pressed. The group gesture below then acts on the right control.
    // PressSendCell makes the same test with the same inputs, and the two must stay alike.
    if (pSend) {
        BITMAP pre{};
        if (CBitmap& bitmap = GetSharedBitmaps().auxPreButton; bitmap.GetSafeHandle())
            bitmap.GetBitmap(&pre);
        const ESendArea area =
            SendAreaForPress(pSend->level.GetRect(), point.x, point.y, pre.bmWidth, pre.bmHeight, pSend->bHasEnable);
        nId = area == ESendArea::kPrePost ? pSend->PrePostId() : area == ESendArea::kEnable ? pSend->EnableId() : pSend->LevelId();
    }
    HandleGroupGesture(nId, WM_LBUTTONDOWN, 0);
    CTrack* pTrack = GetTrack();
    switch (nId) {
    case kStripNameBox:
        EditName(-1, pTrack);
        return;
    case kStripInputBox:
        FocusPaintedControl(nId);
        ShowInputMenu();
        return;
    case kAudioOutputField:
        FocusPaintedControl(nId);
        ShowOutputMenu();
        return;
    case kStripPhase: {
        CAudTrack* pAudTrack = pTrack ? pTrack->GetAudTrack() : nullptr;
        m_phase.SetValue(pAudTrack && pAudTrack->GetPhase() ? 1.0f : 0.0f, kChangeToPush);
        FocusPaintedControl(nId);
        return;
    }
    case kStripInterleave:
        // Steps through automatic, mono and stereo and round again: 0 gives 1, 1 gives 2, and 2
        // gives (2 + 1) % 3 = 0.
        m_interleave.SetValue(InterleaveToValue((GetInterleave() + 1) % 3), kChangeToPush);
        FocusPaintedControl(nId);
        return;
    default:
        break;
    }
    if (pSend) {
        // The send's level becomes the view's context control whichever part of the cell was
        // pressed; OnLButtonUp clears it.
        if (CZentConsoleView* pView = GetConsoleView())
            pView->SetContextControl(this, pSend->LevelId());
        PressSendCell(*pSend, nFlags, point);
        return;
    }
    OnStripLButtonDown(nFlags, point);
}

void CAudioTrackStrip::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CWnd::GetCapture() != this || !(nFlags & kLeftButtonFlag))
        return;
    // The lock is tested on each move, so a fader locked in the middle of a drag stops following
    // the pointer.
    CAuxSendCluster* pSend = SendOfControl(m_nDragId);
    if (!pSend || m_nDragId != pSend->LevelId() || pSend->level.IsLocked())
        return;
    if (!m_bFineDrag) {
        pSend->level.SetValueFromX(m_nGrabOffset + point.x);
        ShowSendReadout(*pSend);
        return;
    }
    // The anchor is kept in screen coordinates, as SetCursorPos needs them.
    CPoint screen = point;
    ClientToScreen(&screen);
    // Each step is the travel since the anchor, after which the pointer is put back there. From an
    // anchor at 500, a move to 503 gives dx 3; the move message caused by putting the pointer back
    // gives dx 0 and is dropped. Without that test the value would be pushed again for no travel.
    const int dx = screen.x - m_fineAnchor.x;
    if (dx == 0)
        return;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pSend->level.GetRange(&fLow, &fHigh);
    pSend->level.SetValue(FineDragValue(pSend->level.GetValue(), fLow, fHigh, dx), kChangeToPush);
    ShowSendReadout(*pSend);
    // Where the pointer cannot be put back, the next step counts from where it is.
    if (!SetCursorPos(m_fineAnchor.x, m_fineAnchor.y))
        m_fineAnchor = screen;
}

void CAudioTrackStrip::EndDrag()
{
    // Frees the pointer from the one-pixel row that OnRButtonDown may have set for the fine mode.
    // Left in place, it would hold the pointer after the drag.
    ClipCursor(nullptr);
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    m_bFineDrag = FALSE;
    m_nGrabOffset = 0;
    // The repaint needs the drag's id, so it comes before the id is cleared.
    if (m_nDragId != 0)
        RepaintControl(m_nDragId);
    m_nDragId = 0;
}

void CAudioTrackStrip::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    // The dragged control comes before the one under the pointer, because with the capture held
    // the button may be released anywhere.
    int nId = m_nDragId;
    if (nId == 0) {
        if (const ControlInfo* pInfo = ControlFromPoint(point))
            nId = pInfo->id;
    }
    if (nId != 0)
        HandleGroupGesture(nId, WM_LBUTTONUP, 0);
    CZentConsoleView* pView = GetConsoleView();
    if (pView && SendOfControl(nId))
        pView->ClearContextControl();
    // The touch must end before EndDrag, which clears the id that leads to the send.
    if (CAuxSendCluster* pSend = SendOfControl(m_nDragId))
        pSend->level.EndTouch();
    EndDrag();
}

void CAudioTrackStrip::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const ControlInfo* pInfo = ControlFromPoint(point);
    CAuxSendCluster* pSend = pInfo ? SendOfControl(pInfo->id) : nullptr;
    if (!pSend) {
        OnStripLButtonDblClk(nFlags, point);
        return;
    }
    // The double click arrives after the first click's press and release. PressSendCell set the
    // flag for that press on the level and EndDrag leaves it alone. If the first click fell beside
    // the thumb and only pulled it over, the second does not reset the level.
    if (m_bPressOnThumb && !pSend->level.IsLocked())
        pSend->level.SetValue(pSend->level.GetDefaultValue(), kChangeToPush);
}

void CAudioTrackStrip::ShowControlMenuAt(CBaseConsoleControl* pControl, const CRect& rc, BOOL bButton)
{
    if (!GetView())
        return;
    // A menu called up from the keyboard has no pointer position to use, so it opens at the
    // control's lower left corner.
    CPoint at(rc.left, rc.bottom);
    ClientToScreen(&at);
    GetView()->ShowControlMenu(pControl, at.x, at.y, bButton);
}

void CAudioTrackStrip::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The right button pressed during a drag switches it to fine mode, which lasts until EndDrag,
    // instead of opening a menu.
    if (CWnd::GetCapture() == this) {
        // Fine mode: the pointer keeps to its row across the whole virtual screen.
        CPoint screen = point;
        ClientToScreen(&screen);
        // Lifting any clip first makes GetClipCursor return the whole screen and not a row set
        // earlier.
        ClipCursor(nullptr);
        CRect rcScreen;
        GetClipCursor(&rcScreen);
        // The bottom edge of the rectangle is exclusive: at y 300 it runs from 300 to 301 and
        // leaves the pointer one row to move along.
        const CRect rcRow(rcScreen.left, screen.y, rcScreen.right, screen.y + 1);
        ClipCursor(&rcRow);
        m_bFineDrag = TRUE;
        m_fineAnchor = screen;
        return;
    }
    const ControlInfo* pInfo = ControlFromPoint(point);
    if (!pInfo) {
        CBaseConsoleStrip::OnRButtonDown(nFlags, point);
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    CConsoleStripHost* pView = GetView();
    if (CAuxSendCluster* pSend = SendOfControl(pInfo->id)) {
        // The level's lock closes the menus of all three controls in the cell.
        if (pSend->level.IsLocked() || !pView)
            return;
        const CRect rcCell = pSend->level.GetRect();
        switch (SendAreaForMenu(rcCell, point.x, point.y, pSend->pSection->GetButtonRect(), pSend->bHasEnable)) {
        case ESendArea::kEnable: pView->ShowControlMenu(&pSend->enable, screen.x, screen.y, TRUE); break;
        case ESendArea::kPrePost: pView->ShowControlMenu(&pSend->prePost, screen.x, screen.y, TRUE); break;
        case ESendArea::kLevel: pView->ShowControlMenu(&pSend->level, screen.x, screen.y, FALSE); break;
        }
        return;
    }
    if ((pInfo->id == kStripPhase || pInfo->id == kStripInterleave) && pView) {
        pView->ShowControlMenu(GetControl(pInfo->id), screen.x, screen.y, TRUE);
        return;
    }
    CTrackStrip::OnRButtonDown(nFlags, point);
}

// Keys -----------------------------------------------------------------------------------------

void CAudioTrackStrip::PostKeyToView(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CZentConsoleView* pView = GetConsoleView();
    // Rebuilds the message's lParam, with the repeat count in the low word and the flags in the
    // high word: count 1 and flags 0x0148 give 0x01480001. The key is posted, so the view handles
    // it after this handler has returned.
    if (pView && pView->GetSafeHwnd())
        pView->PostMessage(nMessage, nChar, static_cast<LPARAM>((nFlags << 16) | nRepCnt));
}

void CAudioTrackStrip::StepSendLevel(CAuxSendCluster& send, int nSteps)
{
    if (send.level.IsLocked())
        return;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    send.level.GetRange(&fLow, &fHigh);
    // The ends are sorted first because std::clamp needs its low bound not above the high one, and
    // a range may be given the other way round. In a range of 0 to 127, a value of 120 and 10
    // steps stop at 127.
    const float fValue = std::clamp(send.level.GetValue() + static_cast<float>(nSteps), std::min(fLow, fHigh),
                                    std::max(fLow, fHigh));
    send.level.SetValue(fValue, kChangeToPush);
}

void CAudioTrackStrip::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    ControlInfo* pInfo = MarkedControl();
    if (!pInfo) {
        PostKeyToView(WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return;
    }
    const int nId = pInfo->id;
    // Comes before the strip's own handling, so the group sees Tab and Enter too, with the control
    // marked before any focus move.
    HandleGroupGesture(nId, WM_KEYDOWN, nChar);
    if (nChar == VK_TAB) {
        if (GetKeyState(VK_SHIFT) < 0)
            FocusPrevious(nId);
        else
            FocusNext(nId);
        return;
    }
    CBaseConsoleControl* pControl = GetControl(nId);
    if (nChar == VK_APPS && nId != kStripNameBox && nId != kStripInputBox && nId != kAudioOutputField) {
        CAuxSendCluster* pSend = SendOfControl(nId);
        if (!(pSend && static_cast<CZentConsoleControl*>(pControl)->IsLocked()))
            ShowControlMenuAt(pControl, pInfo->rect, !(pSend && nId == pSend->LevelId()));
        return;
    }
    CTrack* pTrack = GetTrack();
    // A send's keys end in this block: the level takes the step keys, the two buttons take Enter,
    // and the rest goes to the view without reaching the switch below.
    if (CAuxSendCluster* pSend = SendOfControl(nId)) {
        if (nId == pSend->LevelId()) {
            if (const int nStep = SendKeyStep(nChar); nStep != 0) {
                StepSendLevel(*pSend, nStep);
                ShowSendReadout(*pSend);
                return;
            }
        } else if (nChar == VK_RETURN) {
            ToggleButton(*pSend->GetControl(nId), nId);
            return;
        }
        PostKeyToView(WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return;
    }
    if (nChar == VK_RETURN && pTrack && SwitchOnEnter(nId))
        return;
    switch (nId) {
    case kStripNameBox:
        if (nChar == VK_F2)
            EditName(VK_F2, pTrack);
        return;   // characters, Enter among them, reach OnChar
    case kStripInputBox:
        if (nChar == VK_RETURN) {
            ShowInputMenu();
            return;
        }
        if (nChar == VK_UP || nChar == VK_DOWN) {
            const int nInput = GetAudioInput();
            const int nNext = StepAudioInput(nInput, CAudChannels::GetInputCount(), nChar == VK_UP);
            // At the end of the inputs the step returns the same number, and no edit is made. The
            // key counts as used either way.
            if (nNext != nInput)
                SelectAudioInput(nNext);
            return;
        }
        break;
    case kAudioOutputField:
        if (nChar == VK_RETURN) {
            ShowOutputMenu();
            return;
        }
        if ((nChar == VK_UP || nChar == VK_DOWN) && pTrack) {
            CZentConsoleView* pView = GetConsoleView();
            // Without a view or an audio document the count is 0, and the range test below then
            // lets no port through.
            const int nBuses = pView && pView->GetAudDocument() ? pView->GetAudDocument()->GetVirtualBusCount() : 0;
            const int nPort = pTrack->GetProps().GetPort();
            const int nNext = StepOutputPort(nPort, nBuses, nChar == VK_UP);
            // Only virtual buses can be reached by key. With 4 buses the ports -1 to -4 pass,
            // while 0 and -5 are refused.
            if (nNext != nPort && nNext <= -1 && nNext >= -nBuses)
                SetOutput(nNext, kPush | kShow);
            return;
        }
        break;
    default:
        break;
    }
    PostKeyToView(WM_KEYDOWN, nChar, nRepCnt, nFlags);
}

void CAudioTrackStrip::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Unlike presses, each release goes on to the view, even when the strip used the press itself.
    if (const ControlInfo* pInfo = MarkedControl())
        HandleGroupGesture(pInfo->id, WM_KEYUP, nChar);
    PostKeyToView(WM_KEYUP, nChar, nRepCnt, nFlags);
}

void CAudioTrackStrip::OnChar(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // A character typed on the marked name box is handed to EditName; on other controls it is
    // dropped.
    const ControlInfo* pInfo = MarkedControl();
    if (pInfo && pInfo->id == kStripNameBox)
        EditName(static_cast<int>(nChar), GetTrack());
}

// Commands and child notifications -------------------------------------------------------------

BOOL CAudioTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nCommand = LOWORD(wParam);
    // A zero lParam marks a menu command; child windows send their handle there. Command 49799
    // gives input -1 (none) and 49803 gives input 3.
    if (lParam == 0 && nCommand >= kInputNoneCommand && nCommand <= kLastInputCommand) {
        const int nInput = nCommand == kInputNoneCommand ? -1 : static_cast<int>(nCommand - kFirstInputCommand);
        // The command range is wider than the inputs present, so a number beyond the count is
        // ignored, though the command still counts as handled.
        if (nInput < CAudChannels::GetInputCount())
            SelectAudioInput(nInput);
        return TRUE;
    }
    if (lParam == 0 && nCommand >= kOutputCommandBase && nCommand <= kLastOutputCommand) {
        // Port 0 stands for no virtual bus, as bus ports start at -1, so such a command changes
        // nothing.
        if (const int nPort = VirtualBusPortOfCommand(nCommand); nPort != 0) {
            CBaseDocument* pDoc = GetDocument();
            // Both guards must outlive SetOutput, which may move every connection to another bus.
            // They are released in reverse order, the engine's pause first.
            CConsoleUpdateGuard updating(GetConsoleView(), this);
            CPauseEngine guard(pDoc ? pDoc->GetSeq() : nullptr);
            SetOutput(nPort, kPush | kShow);
        }
        return TRUE;
    }
    const UINT nNotification = HIWORD(wParam);
    const int nId = ControlIdFromWindow(reinterpret_cast<HWND>(lParam));
    // Focus changes and group keys are taken first; a notification used there reaches neither the
    // bin nor the fader code below.
    if (HandleFocusAndGroupKeys(wParam, nId) || HandleEffectsBinNotification(nId, nNotification, lParam))
        return TRUE;
    if (nId == kStripVolume || nId == kStripPan) {
        CZentConsoleControl& control = nId == kStripVolume ? static_cast<CZentConsoleControl&>(m_volume) : m_pan;
        // Writes with kPush alone, since the value is read from the control that already shows it.
        HandleContinuousNotification(control, nNotification, lParam, [this, nId, &control] {
            if (nId == kStripVolume)
                SetVolume(control.GetValue(), kPush);
            else
                SetPan(control.GetValue(), kPush);
        });
        FollowControlInConsole(nId, nNotification, [this, nId, &control] {
            CZentConsoleView* pView = GetConsoleView();
            CTrack* pTrack = GetTrack();
            if (!pView)
                return;
            // The volume's read-out needs only the control, while the pan's also needs the track's
            // port and channel and is left out without a track.
            if (nId == kStripVolume)
                pView->ShowGainReadout(&control);
            else if (pTrack)
                pView->ShowPatchReadout(&control, kPanController, pTrack->GetProps().GetPort(),
                                        pTrack->GetProps().GetChannel());
        });
        return TRUE;
    }
    if (nId == kStripMeter && nNotification == kCtrlNotifyDragStart) {
        // A press on one meter clears the others' held peaks.
        if (CZentConsoleView* pView = GetConsoleView()) {
            // Only the visible strips are cleared, and this one is passed over.
            for (CBaseConsoleStrip* pStrip : pView->GetVisibleStrips()) {
                if (pStrip != this)
                    pStrip->ClearMeters();
            }
        }
        return TRUE;
    }
    return CTrackStrip::OnCommand(wParam, lParam);
}
