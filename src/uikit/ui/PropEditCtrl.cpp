/*
 * Edits a property's value as text and leaves the property itself alone while the user types. Key
 * steps, spin steps and played notes work on a clone of the property, whose formatted value then
 * replaces the text. The cell editor adds a nested message loop: TrackEdit creates the window and
 * runs the loop, while keys, focus changes and messages for other windows all end it through
 * Finish. Finish is where the text is parsed into the real property, and its m_bDone flag keeps
 * the later focus and destroy messages from ending the edit twice.
 */
#include "uikit/ui/PropEditCtrl.h"

#include <algorithm>
#include <memory>

#include "editing/BaseDocument.h"
#include "engine/EngineStartup.h"
#include "platform/base/CodePage.h"
#include "platform/base/Variant.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/ModalLoop.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"
#include "uikit/ui/ActiveObjects.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/MarkerPickDlg.h"

namespace {

constexpr UINT_PTR kNotePollTimer = 1;
constexpr UINT kNotePollMs = 200;

// One flag serves all fields: when the focus moves between two of them, the old one's WM_KILLFOCUS
// comes before the new one's WM_SETFOCUS, so it ends up TRUE.
BOOL g_bPropEditFocused = FALSE;

bool IsCtrlDown()
{
    return GetKeyState(VK_CONTROL) < 0;
}

// The clipboard command a Ctrl key gives an edit field, or 0.
UINT ClipboardCommandOf(UINT nVirtKey)
{
    // Virtual key codes of letters equal their capitals, so Shift and Caps Lock make no difference
    // here.
    switch (nVirtKey) {
    case 'C': return WM_COPY;
    case 'V': return WM_PASTE;
    case 'X': return WM_CUT;
    case 'Z': return WM_UNDO;
    default: return 0;
    }
}

// A typed character of the basic plane as the text of the field.
CString Utf8OfChar(int ch)
{
    const auto wch = static_cast<WCHAR>(ch);
    char sz[8] = {};
    // A character of the basic plane takes at most three bytes in UTF-8, so the zeroed buffer
    // always keeps its terminator.
    WideCharToMultiByte(CP_UTF8, 0, &wch, 1, sz, sizeof sz - 1, nullptr, nullptr);
    return CString(sz);
}

CString TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

} // namespace

BOOL IsPropEditFocused()
{
    return g_bPropEditFocused;
}

CPropEditCtrl::CPropEditCtrl(CProperty* pProp, BOOL bFormatOnKillFocus)
    : m_pProp(pProp), m_bFormatOnKillFocus(bFormatOnKillFocus)
{
}

CPropEditCtrl::~CPropEditCtrl() = default;

CSeq* CPropEditCtrl::GetContextSeq() const
{
    return GetActiveSeq();
}

BOOL CPropEditCtrl::CreateSpin(BOOL bShrink)
{
    CWnd* pParent = GetParent();
    if (!pParent)
        return FALSE;
    const int cxSpin = 2 * g_nFontAveCharWidth;
    CRect rcEdit;
    GetWindowRect(&rcEdit);
    pParent->ScreenToClient(&rcEdit);
    // Narrowing comes first because the spin starts at the edit's right edge. With a spin 14 wide
    // and an edit ending at 100, the spin covers 86 to 100 when shrinking and 100 to 114
    // otherwise.
    if (bShrink) {
        rcEdit.right -= cxSpin;
        MoveWindow(&rcEdit);
    }
    CRect rcSpin(rcEdit.right, rcEdit.top, rcEdit.right + cxSpin, rcEdit.bottom);
    const int cyMin = g_nFontLineHeight * 3 / 2;
    // With a line height of 14 the minimum is 21; an edit 16 tall at 100 then gets a spin from 100
    // - 5 / 2 = 98 to 119.
    if (rcSpin.Height() < cyMin) {
        // Centred on the edit, then kept inside the parent's client area.
        rcSpin.top = rcEdit.top - (cyMin - rcEdit.Height()) / 2;
        rcSpin.bottom = rcSpin.top + cyMin;
        CRect rcParent;
        pParent->GetClientRect(&rcParent);
        if (rcSpin.top < rcParent.top)
            rcSpin.OffsetRect(0, rcParent.top - rcSpin.top);
        else if (rcSpin.bottom > rcParent.bottom)
            rcSpin.OffsetRect(0, rcParent.bottom - rcSpin.bottom);
    }
    return m_spin.Create(this, rcSpin, pParent);
}

void CPropEditCtrl::ShowSelected(const CString& text)
{
    SetWindowText(text);
    SetSel(0, -1);
}

// Starts from the text in the field, not from the property's stored value, so repeated steps add
// up although each uses a new clone. A text that Parse refuses does not stop the step.
void CPropEditCtrl::Step(int chKey)
{
    if (!m_pProp->IsNumeric())
        return;
    std::unique_ptr<CProperty> pClone = m_pProp->Clone();
    CSeq* pSeq = GetContextSeq();
    pClone->Parse(TextOf(*this), pSeq);
    pClone->Nudge(chKey, pSeq);
    CString text;
    pClone->Format(text, pSeq);
    ShowSelected(text);
    if (m_bNotifySteps) {
        if (CWnd* pParent = GetParent()) {
            // Sent after the new text is in place, so a parent that reads the field while handling
            // the message sees the stepped value.
            const UINT nCode = chKey == kNudgeSmallUp ? SB_LINEUP
                : chKey == kNudgeSmallDown        ? SB_LINEDOWN
                : chKey == kNudgeLargeDown        ? SB_PAGEDOWN
                                                  : SB_PAGEUP;
            pParent->SendMessage(WM_VSCROLL, MAKEWPARAM(nCode, 0), reinterpret_cast<LPARAM>(m_hWnd));
        }
    }
}

BOOL CPropEditCtrl::PickMarker(CBaseDocument* pDoc)
{
    if (!m_pProp->IsTime() || !pDoc)
        return FALSE;
    CMarkerPickDlg dlg(pDoc, this);
    if (dlg.DoModal() != IDOK || dlg.GetPickedTime() < 0)
        return FALSE;
    // Rounds a time with 16 fraction bits to whole ticks: 98304 (1.5) gives 2, 98303 gives 1. The
    // limit below keeps the cast to int from wrapping.
    const LONGLONG nTicks = (dlg.GetPickedTime() + 0x8000) >> 16;
    CPropTime time(static_cast<int>(std::min<LONGLONG>(nTicks, 2147483647)), 0, 2147483647);
    CString text;
    time.Format(text, pDoc->GetSeq());
    ShowSelected(text);
    return TRUE;
}

BOOL CPropEditCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Returning TRUE consumes the key, so it is not translated into a control character that
    // OnChar would then see.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && IsCtrlDown()) {
        if (const UINT nCommand = ClipboardCommandOf(static_cast<UINT>(pMsg->wParam))) {
            SendMessage(nCommand);
            return TRUE;
        }
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CPropEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ADD:
        Step(kNudgeSmallUp);
        return;
    case VK_SUBTRACT:
        Step(kNudgeSmallDown);
        return;
    case VK_F5:
        if (m_pProp->IsTime())
            PickMarker(GetActiveBaseDocument());
        break;
    case VK_OEM_PLUS:
    case VK_OEM_MINUS: {
        // '+' (Shift with '=') and '-' only where the property takes a sign; the character
        // that follows is dropped either way.
        const bool bShift = GetKeyState(VK_SHIFT) < 0;
        const int ch = nChar == VK_OEM_PLUS ? '+' : '-';
        // True for Shift with the plus key and for the minus key without Shift. The other two
        // combinations go on to the edit as ordinary keys.
        if ((ch == '+') == bShift) {
            if (m_pProp->IsValidChar(ch))
                ReplaceSel(ch == '+' ? "+" : "-", TRUE);
            return;
        }
        break;
    }
    default:
        break;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPropEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Backspace arrives as a character too; it skips the property's test, which could otherwise
    // refuse it.
    if (nChar == VK_BACK) {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    // OnKeyDown has already stepped the value or inserted the sign; letting the character through
    // would enter it a second time.
    if (nChar == '+' || nChar == '-')
        return;
    if (nChar == static_cast<UINT>(kNudgeLargeUp) || nChar == static_cast<UINT>(kNudgeLargeDown)) {
        Step(static_cast<int>(nChar));
        return;
    }
    if (m_pProp->IsValidChar(static_cast<int>(nChar)))
        CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CPropEditCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    g_bPropEditFocused = TRUE;
    if (dynamic_cast<CPropPitch*>(m_pProp)) {
        // Only notes played from now on count.
        PollMidiInputNote(nullptr);
        SetTimer(kNotePollTimer, kNotePollMs);
    }
}

void CPropEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    g_bPropEditFocused = FALSE;
    // Harmless in fields that are not pitch fields, where no timer was started.
    KillTimer(kNotePollTimer);
    if (m_bFormatOnKillFocus) {
        std::unique_ptr<CProperty> pClone = m_pProp->Clone();
        CSeq* pSeq = GetContextSeq();
        // A text that does not parse stays as typed, so the user can still correct it.
        if (pClone->Parse(TextOf(*this), pSeq)) {
            CString text;
            pClone->Format(text, pSeq);
            SetWindowText(text);
        }
    }
}

void CPropEditCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kNotePollTimer) {
        CEdit::OnTimer(nIDEvent);
        return;
    }
    LONG nKey = 0;
    if (!PollMidiInputNote(&nKey))
        return;
    std::unique_ptr<CProperty> pClone = m_pProp->Clone();
    VARIANT var;
    var.vt = VT_I4;
    var.lVal = nKey;
    // A note the property refuses leaves the text as it was.
    if (!pClone->SetValue(var))
        return;
    CString text;
    pClone->Format(text, GetContextSeq());
    ShowSelected(text);
}

// The spin's scroll codes end in the same Step as the keys; other codes, such as the end of
// scrolling, are ignored.
void CPropEditCtrl::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    switch (nSBCode) {
    case SB_LINEUP: Step(kNudgeSmallUp); break;
    case SB_LINEDOWN: Step(kNudgeSmallDown); break;
    case SB_PAGEUP: Step(kNudgeLargeUp); break;
    case SB_PAGEDOWN: Step(kNudgeLargeDown); break;
    default: break;
    }
}

void CPropEditCtrl::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CEdit::OnShowWindow(bShow, nStatus);
    // The spin is a child of the parent, not of the edit, so it has to be shown, hidden and
    // destroyed along with the edit by hand.
    if (m_spin.m_hWnd)
        m_spin.ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
}

void CPropEditCtrl::OnDestroy()
{
    if (m_spin.m_hWnd)
        m_spin.DestroyWindow();
    if (GetFocus() == this)
        g_bPropEditFocused = FALSE;
    CEdit::OnDestroy();
}

// --- The cell editor -------------------------------------------------------------------------

CCellPropEditCtrl::CCellPropEditCtrl(CBaseDocument* pDoc, CProperty* pProp)
    : CPropEditCtrl(pProp, FALSE), m_pDoc(pDoc), m_pSeq(pDoc ? pDoc->GetSeq() : nullptr)
{
}

CCellPropEditCtrl::~CCellPropEditCtrl() = default;

bool CCellPropEditCtrl::IsLyric() const
{
    return dynamic_cast<const CPropLyric*>(m_pProp) != nullptr;
}

BOOL CCellPropEditCtrl::TrackEdit(CWnd* pParent, const RECT& rcCell, DWORD dwStyle, int chFirst, int nSpinMode,
                                  CFont* pFont, UINT nID)
{
    pParent->SendMessage(WM_CANCELMODE);
    const bool bParentHadFocus = CWnd::GetFocus() == pParent;
    const DWORD dwExStyle = (dwStyle & WS_BORDER) ? WS_EX_CLIENTEDGE : 0;
    // Created hidden, so that font, text and spin are in place before ShowWindow makes the editor
    // appear.
    if (!CreateEx(dwExStyle, "Edit", "", (dwStyle | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_VISIBLE, rcCell, pParent,
                  nID))
        return FALSE;
    if (nSpinMode != kNoSpin && m_pProp->IsNumeric())
        CreateSpin(nSpinMode == kSpinInside);
    SetFont(pFont ? pFont : &g_fontDialog);
    CString text;
    m_pProp->Format(text, m_pSeq);
    ShowSelected(text);
    // A refused first character leaves the old value fully selected. An accepted one puts the
    // caret behind it, so the next key appends instead of replacing it.
    if (chFirst && m_pProp->IsValidChar(chFirst)) {
        const CString strFirst = Utf8OfChar(chFirst);
        SetWindowText(strFirst);
        SetSel(strFirst.GetLength(), strFirst.GetLength());
    }

    // Reset before the window gets the focus, because losing it again at once already calls
    // Finish. In that case the loop has been told to end before it ran and is skipped.
    m_bDone = false;
    m_bCommitted = false;
    m_nEndKey = 0;
    CModalLoop loop;
    if (m_pDoc)
        loop.AddBusyOwner(dynamic_cast<const CCmdTarget*>(m_pDoc));
    loop.SetMessageFilter([this](MSG* pMsg) { return FilterMessage(pMsg); });
    m_pLoop = &loop;
    ShowWindow(SW_SHOW);
    SetFocus();
    if (!m_bDone)
        loop.Run();
    // The loop lives in this call's frame; Finish tests the pointer before using it.
    m_pLoop = nullptr;

    // The keys go back to the cell's window, which had them, rather than to whichever control
    // the toolkit picks when the focused editor goes (a tool bar's text box would take Ctrl+Z).
    if (bParentHadFocus && CWnd::GetFocus() == this && pParent->m_hWnd)
        pParent->SetFocus();
    DestroyWindow();
    CRect rcInvalid(rcCell);
    rcInvalid.bottom += 2;
    // A message that ended the edit may also have closed the parent's window, so its handle is
    // tested. The parent object itself must still exist.
    if (pParent->m_hWnd)
        pParent->InvalidateRect(&rcInvalid);
    return m_bCommitted;
}

// Decides how an edit ends. Text that parses commits, and a cancel ends without parsing. Refused
// text keeps the edit open when the user pressed a key in the field, such as Tab, but ends it
// uncommitted when another window is about to act. Only an edit that really ends sets m_bDone and
// stops the loop, so callers must not assume it is over after this returns.
void CCellPropEditCtrl::Finish(bool bCommit, int nEndKey, bool bFromOutside)
{
    if (m_bDone)
        return;
    m_bEndShift = GetKeyState(VK_SHIFT) < 0;
    bool bAccepted = false;
    if (bCommit) {
        bAccepted = m_pProp->Parse(TextOf(*this), m_pSeq) != FALSE;
        if (!bAccepted && !bFromOutside) {
            // The user corrects the entry or cancels.
            SetSel(0, -1);
            return;
        }
    }
    m_bDone = true;
    m_bCommitted = bAccepted;
    m_nEndKey = nEndKey;
    if (m_pLoop)
        m_pLoop->End(0);
}

BOOL CCellPropEditCtrl::FilterMessage(MSG* pMsg)
{
    // Messages for the field and its spin are part of the edit and reach their own handlers.
    if (m_bDone || pMsg->hwnd == m_hWnd || (GetSpin().m_hWnd && pMsg->hwnd == GetSpin().m_hWnd))
        return FALSE;
    bool bEnds = false;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Plus and minus keys headed for another window leave the edit open; any other key there
        // ends it.
        bEnds = pMsg->wParam != VK_ADD && pMsg->wParam != VK_SUBTRACT && pMsg->wParam != VK_OEM_PLUS
            && pMsg->wParam != VK_OEM_MINUS;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_INITMENUPOPUP:
        bEnds = true;
        break;
    default:
        break;
    }
    // The message goes on to its window once the entry is committed or dropped.
    if (bEnds)
        Finish(true, 0, true);
    return FALSE;
}

BOOL CCellPropEditCtrl::PreTranslateMessage(MSG* pMsg)
{
    // Taken before the base class and the window see them. TRUE is returned even if Finish refuses
    // the text, so the key goes no further.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        switch (pMsg->wParam) {
        case VK_TAB:
            Finish(true, VK_TAB);
            return TRUE;
        case VK_RETURN:
            if (!IsCtrlDown()) {
                Finish(true, VK_RETURN);
                return TRUE;
            }
            // Ctrl+Enter is a line feed: a line break in a lyric, the end of any other edit.
            if (IsLyric())
                ReplaceSel("\xC2\xB6", TRUE);
            else
                Finish(true, 10);
            return TRUE;
        case VK_ESCAPE:
            Finish(false, 0);
            return TRUE;
        default:
            break;
        }
    }
    return CPropEditCtrl::PreTranslateMessage(pMsg);
}

void CCellPropEditCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    int nStart = 0;
    int nEnd = 0;
    GetSel(nStart, nEnd);
    switch (nChar) {
    case VK_ESCAPE:
        Finish(false, 0);
        return;
    case VK_LEFT:
        // Left ends the edit only with the caret at the start and nothing selected, Right only
        // with it at the end. A new edit of "1.50" has 0 to 4 selected, so the first Right merely
        // drops the selection and the second, at 4, moves on. In an empty field either key ends
        // the edit at once.
        if (nStart == 0 && nEnd == 0) {
            Finish(true, VK_LEFT);
            return;
        }
        break;
    case VK_UP:
    case VK_DOWN:
        Finish(true, static_cast<int>(nChar));
        return;
    case VK_RIGHT:
        if (nStart == GetWindowTextLength()) {
            Finish(true, VK_RIGHT);
            return;
        }
        break;
    case VK_F5: {
        // The marker list takes the focus while it is open; that does not end the edit.
        m_bPicking = true;
        // Uses the edit's own document, where the base class would take the active one.
        const BOOL bPicked = PickMarker(m_pDoc);
        m_bPicking = false;
        // A picked time is committed as if Enter had been pressed; otherwise the field takes the
        // focus back, provided its window still exists.
        if (bPicked)
            Finish(true, VK_RETURN);
        else if (m_hWnd)
            SetFocus();
        return;
    }
    default:
        break;
    }
    CPropEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCellPropEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // The character is not inserted but reported as the end key, so the caller can tell a space
    // from a dash.
    if (IsLyric() && !m_bAllowSpaceDash && (nChar == ' ' || nChar == '-')) {
        Finish(true, static_cast<int>(nChar));
        return;
    }
    CPropEditCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CCellPropEditCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CPropEditCtrl::OnKillFocus(pNewWnd);
    // Losing the focus cancels. A mouse press elsewhere still commits, because FilterMessage sees
    // the queued press and calls Finish before the press is dispatched and can move the focus;
    // m_bDone is then already set here.
    if (!m_bDone && !m_bPicking)
        Finish(false, 0);
}

LRESULT CCellPropEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancels before the base class handles the message; once the edit is done, the message simply
    // passes through.
    if (message == WM_CANCELMODE && !m_bDone)
        Finish(false, 0);
    return CPropEditCtrl::WindowProc(message, wParam, lParam);
}

BOOL EditControlValue(CWnd* pParent, CBaseDocument* pDoc, CProperty* pValue, const RECT& rcCell, CFont* pFont)
{
    // The editor can live on the stack because TrackEdit returns only after the edit has ended and
    // its window is destroyed.
    CCellPropEditCtrl edit(pDoc, pValue);
    const BOOL bCommitted =
        edit.TrackEdit(pParent, rcCell, WS_BORDER | ES_AUTOHSCROLL, 0, CCellPropEditCtrl::kNoSpin, pFont, 1);
    if (pParent->m_hWnd)
        pParent->SetFocus();
    return bCommitted;
}
