/*
 * Paints a console strip and routes its keyboard, menu and control notifications. The Handle
 * methods move the focus, open a menu or run the write action the caller passes in. Document and
 * track are looked up through the view on each call, so a strip outside a console view gets null
 * for them. Painted controls mark their focus by a flag in ControlInfo while windowed ones take
 * the system focus, and the focus methods keep the two apart. Meter sources are counted
 * references, replaced under the view's strip lock.
 */
#include "console/ui/AppStrips.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "console/ui/ZentConsoleView.h"
#include "editing/BaseDocument.h"
#include "editing/EditGuard.h"
#include "automation/ParamConnectionTemplate.h"
#include "automation/StripParamLink.h"
#include "foundation/FaderLaw.h"
#include "foundation/ParamFormat.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "platform/audioengine/AudChannels.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/AudFx.h"
#include "platform/audioengine/AudMeter.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/TextCase.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CommCtrlDefs.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/PropText.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/EffectPropsHooks.h"
#include "uikit/ui/SharedBitmaps.h"

namespace {

// The cyan of the strips' texts.
constexpr COLORREF kStripNumberColor = RGB(0, 255, 255);

} // namespace

// Sets font, colours and transparent mode for the object's lifetime and saves what each call
// replaces, for the destructor to put back. The device context must outlive the object; a null
// font falls back to g_fontDialog.
CStripTextPainting::CStripTextPainting(CDC& dc, CFont* pFont)
    : m_dc(dc), m_pOldFont(dc.SelectObject(pFont ? pFont : &g_fontDialog)),
      m_crOldBack(dc.SetBkColor(GetSysColor(COLOR_BTNFACE))), m_crOldText(dc.SetTextColor(GetSysColor(COLOR_BTNTEXT))),
      m_nOldMode(dc.SetBkMode(TRANSPARENT))
{
}

CStripTextPainting::~CStripTextPainting()
{
    m_dc.SetBkMode(m_nOldMode);
    m_dc.SetTextColor(m_crOldText);
    m_dc.SetBkColor(m_crOldBack);
    m_dc.SelectObject(m_pOldFont);
}

CMyEdit::CMyEdit(CBaseDocument* pDoc, CProperty* pProp, CZentConsoleStrip* pStrip)
    : CCellPropEditCtrl(pDoc, pProp), m_pStrip(pStrip)
{
}

BOOL CMyEdit::PreTranslateMessage(MSG* pMsg)
{
    // The field ends the edit on Tab before the key reaches it: tell the strip first.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && pMsg->hwnd == GetSafeHwnd()) {
        // Shift is read now because it may be up again by the time the posted notification is
        // handled.
        if (m_pStrip)
            m_pStrip->NoteEditTab(GetKeyState(VK_SHIFT) < 0);
        // Posted rather than sent, so this call can finish before the strip moves the focus in
        // HandleFocusAndGroupKeys.
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, MAKEWPARAM(kStripNameBox, kCtrlNotifyKeyDown),
                                 reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
    return CCellPropEditCtrl::PreTranslateMessage(pMsg);
}

CZentConsoleStrip::CZentConsoleStrip(CConsoleStripHost* pView, int nKind) : CBaseConsoleStrip(pView, nKind)
{
    m_nWidth = kStripWidth;
}

// Gives back the strip's own reference; those handed out by GetMeterSource are released by their
// receivers.
CZentConsoleStrip::~CZentConsoleStrip()
{
    if (m_pLevelSource)
        m_pLevelSource->Release();
}

BOOL CZentConsoleStrip::CreateControls(BOOL bWithNameBox)
{
    if (!CBaseConsoleStrip::CreateControls(bWithNameBox))
        return FALSE;
    // The window takes the strip's size; the view places it.
    if (GetSafeHwnd())
        MoveWindow(0, 0, m_rcStrip.Width(), m_rcStrip.Height(), FALSE);
    return TRUE;
}

// Background and name box come first because the number is drawn transparently on top, in one text
// line from the top of the controls. With an empty number text the painting ends after those two.
void CZentConsoleStrip::OnPaint()
{
    CPaintDC dc(this);
    PaintBackground(&dc);
    PaintNameBox(&dc);
    const CString strNumber = GetNumberText();
    if (strNumber.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top = GetControlsTop();
    rc.bottom = rc.top + GetLineHeightOrDefault();
    CFont* pOld = dc.SelectObject(GetViewFont() ? GetViewFont() : &g_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kStripNumberColor);
    dc.DrawText(strNumber, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOld);
}

// Adds a dotted frame when the strip's track is the document's current item. The kind is tested
// too, because the comparison is by number alone and only track strips may get the frame.
void CZentConsoleStrip::PaintBackground(CDC* pDC)
{
    CBaseConsoleStrip::PaintBackground(pDC);
    const bool bTrackStrip = GetKind() == kMidiTrackStrip || GetKind() == kAudioTrackStrip;
    CBaseDocument* pDoc = GetDocument();
    if (!bTrackStrip || !pDoc || pDoc->GetCurrentItem() != GetTrackNumber())
        return;
    CRect rc;
    GetClientRect(&rc);
    // Width 0 gives a one-pixel pen, which the dotted style needs; transparent mode lets the
    // background show in the gaps.
    CPen pen(PS_DOT, 0, GetSysColor(COLOR_BTNTEXT));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(0, 1);
    pDC->LineTo(0, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, rc.Height() - 1);
    pDC->LineTo(rc.Width() - 1, 1);
    pDC->LineTo(0, 1);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldPen);
}

// Returns a counted reference that the caller must release, or null when the strip has no level
// source.
IVUMeter* CZentConsoleStrip::GetMeterSource()
{
    if (m_pLevelSource)
        m_pLevelSource->AddRef();
    return m_pLevelSource;
}

// Null when the view, document or sequence is missing or the track number is negative.
CTrack* CZentConsoleStrip::GetTrack()
{
    CBaseDocument* pDoc = GetDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq && m_nTrackNumber >= 0 ? pSeq->GetTrack(m_nTrackNumber) : nullptr;
}

// Null when the strip's host is not a CZentConsoleView, so the result needs a test before use.
CZentConsoleView* CZentConsoleStrip::GetConsoleView() const
{
    return dynamic_cast<CZentConsoleView*>(GetView());
}

CBaseDocument* CZentConsoleStrip::GetDocument() const
{
    CZentConsoleView* pView = GetConsoleView();
    return pView ? pView->GetBaseDocument() : nullptr;
}

// The track number itself travels in the pointer argument: receivers must cast it back, not
// dereference it.
void CZentConsoleStrip::NotifyTrackHint(int nHint)
{
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->NotifyViews(GetConsoleView(), nHint, reinterpret_cast<void*>(static_cast<intptr_t>(GetTrackNumber())));
}

// The control id is mapped only after the window was created, so a failed bin leaves no entry
// behind.
BOOL CZentConsoleStrip::CreateEffectsBin(CPatchPointCtrl& bin, const CRect& rc)
{
    bin.SetOwners(GetDocument(), GetConsoleView());
    if (!bin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, this, kStripEffectsBin))
        return FALSE;
    bin.SetFont(GetViewFont());
    bin.SetMovingTextColor(RGB(255, 255, 255));
    bin.SetTextColor(RGB(0, 255, 255));
    MapControlWindow(&bin, kStripEffectsBin);
    return TRUE;
}

void CZentConsoleStrip::OnDestroy()
{
    DetachControls(FALSE);
    CBaseConsoleStrip::OnDestroy();
}

// Edits the name in place over the name box. -1, Enter and F2 start from the current name; an
// ASCII letter or digit starts a new one, so key 0x41 opens the edit with "A"; other keys return
// FALSE. An accepted edit updates the strip, marks the document modified and, when a track is
// given, renames it and tells the views.
BOOL CZentConsoleStrip::EditName(int nKey, CTrack* pTrack)
{
    const bool bCurrentName = nKey == -1 || nKey == VK_RETURN || nKey == VK_F2;
    // The range is tested before isalnum, whose behaviour is undefined for most values outside an
    // unsigned char.
    if (!bCurrentName && (nKey < 0 || nKey > 0x7F || !std::isalnum(nKey)))
        return FALSE;
    ControlInfo* pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo)
        return FALSE;
    CString strStart;
    if (bCurrentName)
        strStart = GetName();
    else
        strStart.Format("%c", nKey);
    CPropText name(strStart, 0x7FFFFFFF);
    CMyEdit edit(GetDocument(), &name, this);
    const BOOL bAccepted = edit.TrackEdit(this, pInfo->rect, WS_BORDER | ES_AUTOHSCROLL, bCurrentName ? 0 : nKey,
                                          CCellPropEditCtrl::kSpinInside, nullptr, 1);
    if (!bAccepted)
        return FALSE;
    SetName(name.Get());
    if (CBaseDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(TRUE);
    if (pTrack) {
        pTrack->SetName(name.Get());
        NotifyTrackHint(kHintTrackName);
    }
    // The rename may have ended the strip's life (a hint that rebuilds the console).
    pInfo = FindControlInfo(kStripNameBox);
    if (!pInfo || !GetSafeHwnd())
        return TRUE;
    // The old focus marks are cleared first, so that the name box is the only painted control left
    // with one.
    for (const auto& [nId, pEach] : GetControlInfos()) {
        if (pEach->bFocused) {
            pEach->bFocused = FALSE;
            InvalidateRect(&pEach->rect, FALSE);
        }
    }
    pInfo->bFocused = TRUE;
    InvalidateRect(&pInfo->rect, FALSE);
    SetFocus();
    return TRUE;
}

// TRUE means the key was used up for moving the focus. After a group gesture the result is still
// FALSE, so the caller goes on to handle the notification itself.
BOOL CZentConsoleStrip::HandleFocusAndGroupKeys(WPARAM wParam, int nControlId)
{
    const UINT nNotification = HIWORD(wParam);
    if (nControlId == 0 && LOWORD(wParam) == kStripNameBox && nNotification == kCtrlNotifyKeyDown) {
        // Tab in the rename edit: the focus moves on as from the name box.
        if (m_bEditTabShift)
            FocusPrevious(kStripNameBox);
        else
            FocusNext(kStripNameBox);
        return TRUE;
    }
    if (nNotification == kCtrlNotifyKeyDown && nControlId != 0 && HandleNavigationKey(nControlId))
        return TRUE;
    HandleGroupGesture(nControlId, nNotification, 0);
    return FALSE;
}

// A tool can be named by window handle or by number: idFrom is tried as a window first, then nId
// is taken, then idFrom as a plain id. A control without a tip gets an empty text, and the result
// is TRUE either way.
BOOL CZentConsoleStrip::FillControlTip(UINT nId, NMHDR* pNotify, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(pNotify);
    const int nWindowId = ControlIdFromWindow(reinterpret_cast<HWND>(pNotify->idFrom));
    const int nControlId = nWindowId != 0 ? nWindowId : static_cast<int>(nId != 0 ? nId : pNotify->idFrom);
    CString strText;
    if (!FormatControlTip(nControlId, strText))
        strText.Empty();
    // The notification's buffer holds 79 bytes and the terminator; a character is never cut.
    int nLength = std::min(strText.GetLength(), static_cast<int>(sizeof(pInfo->szText)) - 1);
    // Steps back only when the text was shortened. With a three-byte character at bytes 78 to 80,
    // the length drops from 79 to 78 and the whole character is left out.
    while (nLength > 0 && nLength < strText.GetLength() && IsUtf8Continuation(static_cast<BYTE>(strText[nLength])))
        --nLength;
    std::copy_n(static_cast<LPCTSTR>(strText), nLength, pInfo->szText);
    pInfo->szText[nLength] = '\0';
    pInfo->lpszText = pInfo->szText;
    if (pResult)
        *pResult = 0;
    return TRUE;
}

int CZentConsoleStrip::GetEffectOwnerKind() const
{
    return kEffectOwnerTrack;
}

// FALSE is returned only for another control's id; the bin's own notifications all count as
// handled, even those that do nothing here. Opening needs a selected effect.
BOOL CZentConsoleStrip::HandleEffectsBinNotification(int nControlId, UINT nNotification, LPARAM lParam)
{
    if (nControlId != kStripEffectsBin)
        return FALSE;
    CPatchPointCtrl* pBin = GetEffectsBin();
    if (nNotification == CPatchPointCtrl::kNotifyOpen && pBin && pBin->GetSelectedIndex() >= 0)
        ShowPlugInProps(GetDocument(), pBin->GetChain(), pBin->GetSelectedIndex(), GetEffectOwnerKind());
    else if (nNotification == CPatchPointCtrl::kNotifyLeave)
        ShowMenuOnMenuKey(lParam, nullptr);
    return TRUE;
}

// Decides when the caller's write action runs; TRUE means the notification was handled. A key
// writes unless the menu key opened the menu instead. A value change writes only when its source
// is kChangeToPush, so changes from other sources are not written back.
BOOL CZentConsoleStrip::HandleContinuousNotification(CZentConsoleControl& control, UINT nNotification,
                                                     LPARAM lParam, const std::function<void()>& write)
{
    switch (nNotification) {
    case kCtrlNotifyKeyDown:
        if (!ShowMenuOnMenuKey(lParam, &control))
            write();
        return TRUE;
    case kCtrlNotifyDragStart:
    case kCtrlNotifyDrag:
    case kCtrlNotifyReset:
        write();
        return TRUE;
    case kCtrlNotifyValueChanged:
        if (control.GetChangeSource() == kChangeToPush)
            write();
        return TRUE;
    default:
        return FALSE;
    }
}

// A drag makes the control the view's context control until the drag ends or a key goes up. The
// readout is skipped while the menu key is down, since that key opens a menu.
void CZentConsoleStrip::FollowControlInConsole(int nControlId, UINT nNotification,
                                               const std::function<void()>& showReadout)
{
    CZentConsoleView* pView = GetConsoleView();
    if (!pView)
        return;
    switch (nNotification) {
    case kCtrlNotifyDragStart:
        pView->SetContextControl(this, nControlId);
        showReadout();
        break;
    case kCtrlNotifyDragEnd:
    case kCtrlNotifyKeyUp:
        pView->ClearContextControl();
        break;
    case kCtrlNotifyKeyDown:
        if (GetKeyState(VK_APPS) >= 0)
            showReadout();
        break;
    case kCtrlNotifyFocus:
    case kCtrlNotifyDrag:
    case kCtrlNotifyReset:
        showReadout();
        break;
    default:
        break;
    }
}

// nBus counts from zero but the name counts from one: with a format like "Bus %d", nBus 0 gives
// "Bus 1".
void CZentConsoleStrip::SetupBusControl(CZentConsoleControl& control, EStripControlIds id, UINT nNameId, int nBus,
                                        int nRole)
{
    CString strName;
    strName.Format(LoadResString(nullptr, nNameId), nBus + 1);
    control.SetName(strName);
    control.SetRole(nRole);
    control.SetStrip(this);
    control.SetControlId(id);
}

// lParam must hold the handle of an existing control window, whose screen rectangle places the
// menu. FALSE means the menu key is up and the notification is still the caller's to handle.
BOOL CZentConsoleStrip::ShowMenuOnMenuKey(LPARAM lParam, CBaseConsoleControl* pControl)
{
    if (GetKeyState(VK_APPS) >= 0)
        return FALSE;
    CRect rc;
    CWnd::FromHandle(reinterpret_cast<HWND>(lParam))->GetWindowRect(&rc);
    ShowMenuForControl(rc, pControl, FALSE);
    return TRUE;
}

// Ctrl with a mouse press or a gesture key suspends the control's group. Any release resumes it
// without asking for Ctrl, so letting go of Ctrl first does not leave the group suspended. nKey 0
// stands for no particular key and passes as a gesture key.
void CZentConsoleStrip::HandleGroupGesture(int nControlId, UINT nNotification, UINT nKey)
{
    auto* pControl = dynamic_cast<CZentConsoleControl*>(GetControl(nControlId));
    if (!pControl)
        return;
    const bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    const bool bGestureKey = nKey == 0 || nKey == VK_ADD || nKey == VK_SUBTRACT || nKey == VK_OEM_PLUS ||
                             nKey == VK_OEM_MINUS || nKey == VK_OEM_4 || nKey == VK_OEM_6;
    if ((nNotification == WM_LBUTTONDOWN && bCtrl) || (nNotification == WM_KEYDOWN && bCtrl && bGestureKey))
        pControl->SuspendGroup();
    else if (nNotification == WM_LBUTTONUP || nNotification == WM_KEYUP)
        pControl->ResumeGroup();
}

int CZentConsoleStrip::GetLineHeightOrDefault()
{
    return GetView() ? GetView()->GetLineHeight() : g_nFontLineHeight;
}

void CZentConsoleStrip::RepaintControl(int nControlId)
{
    if (ControlInfo* pInfo = FindControlInfo(nControlId); pInfo && GetSafeHwnd())
        InvalidateRect(&pInfo->rect, FALSE);
}

// A painted control has no window to receive keys, so the strip's window takes the system focus
// and the flag tells which control is meant.
void CZentConsoleStrip::FocusPaintedControl(int nControlId)
{
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    if (ControlInfo* pInfo = FindControlInfo(nControlId)) {
        pInfo->bFocused = TRUE;
        RepaintControl(nControlId);
    }
    if (GetSafeHwnd())
        SetFocus();
}

// Moves the focus to the nearest control in the order that exists, as a window or painted. With
// three entries, going forward from index 1 tries index 2; going on from there reaches 3, leaves
// the range, hands the focus to the next strip and returns FALSE. An id outside the order starts
// at the first entry going forward and at the last going back.
BOOL CZentConsoleStrip::FocusAlongOrder(std::span<const EStripControlIds> order, int nControlId, BOOL bForward,
                                        BOOL bInGroup)
{
    const auto windowOf = [this](EStripControlIds id) -> CWnd* {
        if (id == kStripEffectsBin)
            return GetEffectsBin();
        return dynamic_cast<CWnd*>(GetControl(id));
    };
    const int nCount = static_cast<int>(order.size());
    const int nStep = bForward ? 1 : -1;
    const auto it = std::find(order.begin(), order.end(), nControlId);
    int nIndex = it != order.end() ? static_cast<int>(it - order.begin()) + nStep : (bForward ? 0 : nCount - 1);
    while (nIndex >= 0 && nIndex < nCount && !windowOf(order[static_cast<size_t>(nIndex)]) &&
           !FindControlInfo(order[static_cast<size_t>(nIndex)]))
        nIndex += nStep;
    // Cleared on every path, so no painted mark stays behind when the focus goes to a window or to
    // another strip.
    for (const auto& [nId, pInfo] : GetControlInfos()) {
        if (pInfo->bFocused) {
            pInfo->bFocused = FALSE;
            RepaintControl(nId);
        }
    }
    if (nIndex < 0 || nIndex >= nCount) {
        if (CZentConsoleView* pView = GetConsoleView(); pView && bForward)
            pView->FocusNextStrip(this, bInGroup);
        else if (pView)
            pView->FocusPreviousStrip(this, bInGroup);
        return FALSE;
    }
    const EStripControlIds id = order[static_cast<size_t>(nIndex)];
    if (CWnd* pWnd = windowOf(id))
        pWnd->SetFocus();
    else
        FocusPaintedControl(id);
    return TRUE;
}

// Section 1 is accepted without any change. In section 0, state 0 hides and state 2 shows; a state
// that already holds, or any other number, returns FALSE, so the layout runs only after a real
// change.
BOOL CZentConsoleStrip::ChangePatchSection(CPatchSection* pSection, int nSection, int nState)
{
    if (nSection == 1)
        return TRUE;
    if (nSection != 0 || !pSection)
        return FALSE;
    if (nState == 0 && pSection->IsVisible())
        pSection->Hide();
    else if (nState == 2 && !pSection->IsVisible())
        pSection->Show();
    else
        return FALSE;
    pSection->Relayout();
    Move(m_rcStrip.left, m_rcStrip.top, FALSE);
    return TRUE;
}

CString CZentConsoleStrip::GetParameterName(REFGUID paramId)
{
    return GetParamKindName(&paramId);
}

// The slot takes over the caller's reference to pNew, as none is added here; null empties the
// slot.
void CZentConsoleStrip::ReplaceMeterSource(IVUMeter*& slot, IVUMeter* pNew)
{
    CZentConsoleView* pView = GetConsoleView();
    if (pView)
        pView->EnterStripLock();
    // Only the swap happens under the lock. Releasing the old source may run its destructor, so
    // that waits until the lock is left.
    IVUMeter* pOld = std::exchange(slot, pNew);
    if (pView)
        pView->LeaveStripLock();
    if (pOld)
        pOld->Release();
}

// Lists the virtual buses as ports -1 down to -nBuses, but not while recording. Subtracting the
// negative port gives commands above the base: port -3 becomes base + 3, which
// VirtualBusPortOfCommand turns back into -3.
void CZentConsoleStrip::ShowVirtualBusMenu(const CRect& rcField, int nCurrentPort)
{
    CZentConsoleView* pView = GetConsoleView();
    CAudDocument* pAudio = pView ? pView->GetAudDocument() : nullptr;
    if (CTransport::IsRecording() || !pAudio || !GetSafeHwnd())
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CBaseDocument* pDoc = GetDocument();
    const int nBuses = pAudio->GetVirtualBusCount();
    for (int nPort = -1; nPort >= -nBuses; --nPort)
        menu.AppendMenu(MF_STRING | (nPort == nCurrentPort ? MF_CHECKED : 0u), kOutputBusCommandBase - nPort,
                        GetOutPortName(nPort, pDoc ? pDoc->GetSeq() : nullptr));
    CPoint at(rcField.left, rcField.bottom);
    ClientToScreen(&at);
    // TPM_RETURNCMD makes the choice the return value, 0 when the menu is dismissed; the choice is
    // then sent on to the strip as an ordinary command.
    const UINT nCommand = static_cast<UINT>(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this));
    if (nCommand != 0)
        SendMessage(WM_COMMAND, nCommand, 0);
}

// 0 means no bus. Base + 2 gives port -2, but only while the audio document has at least two
// buses; the base itself and commands beyond the present count give 0.
int CZentConsoleStrip::VirtualBusPortOfCommand(UINT nCommand)
{
    if (nCommand < kOutputBusCommandBase || nCommand > kLastOutputBusCommand)
        return 0;
    CZentConsoleView* pView = GetConsoleView();
    const int nPort = static_cast<int>(kOutputBusCommandBase) - static_cast<int>(nCommand);
    const int nBuses = pView && pView->GetAudDocument() ? pView->GetAudDocument()->GetVirtualBusCount() : 0;
    return nPort <= -1 && nPort >= -nBuses ? nPort : 0;
}
