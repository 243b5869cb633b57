/*
 * Carries a control's events to the windows around it. The notifying functions share one packing
 * of WM_COMMAND and differ only in the receiver, parent or owner, and in whether they wait for the
 * answer. The key handlers build on them: a key press is first tried as a value step, and only
 * when it is none does it travel on to the owner. A control with no window to receive a message
 * simply sends nothing.
 */
#include "uikit/ui/ControlConventions.h"

#include "platform/ui/Cursor.h"

namespace {

WPARAM CommandParam(CWnd* pControl, WORD nCode)
{
    return MAKEWPARAM(static_cast<WORD>(pControl->GetDlgCtrlID()), nCode);
}

// The step a key gives, as a fraction of 1.0 (bPerRange false) or of the range; 0 for none.
bool KeyStep(UINT nChar, float& fStep, bool& bPerRange)
{
    // On a false return fStep keeps the caller's value, so it may be used only after true.
    bPerRange = false;
    switch (nChar) {
    // Virtual key codes carry no Shift state, so the main keyboard's plus key steps the value
    // shifted or not.
    case VK_ADD:
    case VK_OEM_PLUS:
        fStep = 1.0f;
        return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        fStep = -1.0f;
        return true;
    case VK_OEM_6:
        fStep = 0.1f;
        bPerRange = true;
        return true;
    case VK_OEM_4:
        fStep = -0.1f;
        bPerRange = true;
        return true;
    default:
        return false;
    }
}

} // namespace

void ReturnCursorToAnchor(CPoint& ptAnchor)
{
    // The position is read back because only that shows whether the move took effect. If it cannot
    // be read, the anchor stays as it was.
    SetCursorPos(ptAnchor.x, ptAnchor.y);
    CPoint ptCursor;
    if (GetCursorPos(&ptCursor) && ptCursor != ptAnchor)
        ptAnchor = ptCursor;
}

CWnd* GetOwnerOrParent(CWnd* pControl)
{
    return pControl ? pControl->GetOwner() : nullptr;
}

void SendControlNotify(CWnd* pControl, WORD nCode)
{
    if (CWnd* pParent = pControl->GetParent())
        pParent->SendMessage(WM_COMMAND, CommandParam(pControl, nCode), reinterpret_cast<LPARAM>(pControl->m_hWnd));
}

void PostControlNotify(CWnd* pControl, WORD nCode)
{
    if (CWnd* pParent = pControl->GetParent())
        pParent->PostMessage(WM_COMMAND, CommandParam(pControl, nCode), reinterpret_cast<LPARAM>(pControl->m_hWnd));
}

void PostOwnerNotify(CWnd* pControl, WORD nCode)
{
    if (CWnd* pOwner = GetOwnerOrParent(pControl))
        pOwner->PostMessage(WM_COMMAND, CommandParam(pControl, nCode), reinterpret_cast<LPARAM>(pControl->m_hWnd));
}

void HandleControlKeyDown(CWnd* pControl, UINT nChar, UINT nRepCnt, UINT nFlags, float fValue, float fRange,
                          const std::function<void(float)>& setValue)
{
    float fStep = 0.0f;
    bool bPerRange = false;
    if (KeyStep(nChar, fStep, bPerRange)) {
        // With a value of 0.5 and a range of 2, "]" gives 0.5 + 0.1 * 2 = 0.7, while "+" gives 1.5
        // whatever the range. The result may lie outside the range here; limiting it is left to
        // setValue.
        setValue(fValue + (bPerRange ? fStep * fRange : fStep));
        PostControlNotify(pControl, kCtrlNotifyValueChanged);
    } else if (CWnd* pOwner = GetOwnerOrParent(pControl)) {
        // Repeat count in the low word and flags in the high word rebuild the lParam layout of a
        // key message, so the owner can handle it like its own.
        pOwner->PostMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    }
    // This comes after the step, so the parent gets the value change before the key notification.
    if (nChar != VK_CONTROL)
        PostControlNotify(pControl, kCtrlNotifyKeyDown);
}

void HandleControlKeyUp(CWnd* pControl, UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Releases of the step keys go to the owner too, although their presses did not.
    if (CWnd* pOwner = GetOwnerOrParent(pControl))
        pOwner->PostMessage(WM_KEYUP, nChar, MAKELPARAM(nRepCnt, nFlags));
    PostControlNotify(pControl, kCtrlNotifyKeyUp);
}
