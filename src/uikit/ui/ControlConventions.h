#pragma once
// What the custom controls (faders, pan sliders, knob, meters, buttons) share: the notification
// codes they report to their parent or owner with WM_COMMAND (control id in the low word, code
// in the high word, the control's window as lParam), the two colour values with a fixed
// meaning, and the keyboard convention of the faders and the knob.
// Gestures of the mouse are reported with a synchronous send, so the parent reads the new value
// before the next mouse message; keys and values set by program are posted, as is everything
// routed to the owner.
// Thread: user-interface thread.
#include <cmath>
#include <functional>

#include "platform/ui/CWnd.h"

constexpr WORD kCtrlNotifyClicked = 0x0;
constexpr WORD kCtrlNotifyDoubleClicked = 5;
constexpr WORD kCtrlNotifyFocus = 7;
constexpr WORD kCtrlNotifyRightButtonUp = 8;
constexpr WORD kCtrlNotifyKeyDown = 0x100;
constexpr WORD kCtrlNotifyKeyUp = 0x101;
constexpr WORD kCtrlNotifyChar = 0x102;
constexpr WORD kCtrlNotifyDrag = 0x200;
constexpr WORD kCtrlNotifyDragStart = 0x201;
constexpr WORD kCtrlNotifyDragEnd = 0x202;
constexpr WORD kCtrlNotifyReset = 0x203;
constexpr WORD kCtrlNotifyRightButton = 0x204;
constexpr WORD kCtrlNotifyValueChanged = 0x8000;

// No colour: nothing coloured is drawn (no stripe, an untinted thumb).
constexpr COLORREF kNoColor = 0xFF000000;
// The neutral grey, which the faders draw no stripe for and replace in their frames.
constexpr COLORREF kNeutralGrey = RGB(150, 150, 150);
// The frame colour a locked control draws in place of the neutral grey.
constexpr COLORREF kLockedFrameColor = RGB(0x33, 0xCC, 0x99);

// Pixel positions from values round half up.
inline int RoundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

// Puts the cursor back on ptAnchor (screen coordinates) after a move of a fine drag. Where the
// platform does not let a program move the pointer, the anchor follows the cursor instead, so
// the next move counts from this one.
void ReturnCursorToAnchor(CPoint& ptAnchor);

// The window set as the control's owner, else its parent; null for none.
CWnd* GetOwnerOrParent(CWnd* pControl);

// WM_COMMAND with the control's id and nCode to its parent: sent (answered before this returns)
// or posted.
void SendControlNotify(CWnd* pControl, WORD nCode);
void PostControlNotify(CWnd* pControl, WORD nCode);
// The same posted to the owner (GetOwnerOrParent).
void PostOwnerNotify(CWnd* pControl, WORD nCode);

// The keys of the faders, pan sliders and knob. "+" and "-" (numeric pad or main keyboard) step
// the value by 1.0, "]" and "[" by a tenth of fRange: setValue gets the new value (the control's
// SetValue, which clamps it), then 0x8000 is posted. Any other key is re-posted to the owner as
// WM_KEYDOWN. Every key but Ctrl then posts 0x100 to the parent.
void HandleControlKeyDown(CWnd* pControl, UINT nChar, UINT nRepCnt, UINT nFlags, float fValue, float fRange,
                          const std::function<void(float)>& setValue);
// Key release: WM_KEYUP re-posted to the owner, 0x101 posted to the parent.
void HandleControlKeyUp(CWnd* pControl, UINT nChar, UINT nRepCnt, UINT nFlags);
