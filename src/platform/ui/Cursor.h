#pragma once
// Mouse cursors: the standard shapes (IDC_*) and the cursors registered in the resources by id
// (CResources::RegisterCursors). One cursor is shown at a time; windows choose it when they
// get WM_SETCURSOR. Cursor handles are shared and live for the whole run, as loaded cursors
// do on Win32. Warping (SetCursorPos) and confinement (ClipCursor) move the pointer where the
// platform lets a program do that (X11, offscreen); elsewhere the position stays the user's.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

inline const LPCTSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCTSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCTSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCTSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCTSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const LPCTSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const LPCTSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const LPCTSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const LPCTSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const LPCTSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const LPCTSTR IDC_NO = MAKEINTRESOURCE(32648);
inline const LPCTSTR IDC_HAND = MAKEINTRESOURCE(32649);
inline const LPCTSTR IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const LPCTSTR IDC_HELP = MAKEINTRESOURCE(32651);

// With a null hInstance, one of the standard IDC_ cursors; otherwise the cursor registered
// under the number in lpCursorName (MAKEINTRESOURCE(id)). Null for a name that is neither.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCTSTR lpCursorName);
// Shows hCursor (null hides it) and returns the cursor shown before.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// Adds one to the display count (bShow) or takes one away, and returns the new count; the
// cursor is hidden while the count is below 0.
int ShowCursor(BOOL bShow);
// Screen coordinates. A point outside the ClipCursor rectangle is moved to its nearest pixel.
// FALSE, the pointer left where it is, where the platform does not let a program move it.
BOOL SetCursorPos(int x, int y);
// Tests turn warping off to see how callers cope with a platform that refuses it.
void SetCursorWarpingAllowed(BOOL bAllowed);
BOOL GetCursorPos(LPPOINT lpPoint);
// Keeps the cursor inside lpRect (screen coordinates, right and bottom edges left out); null
// frees it. Mouse messages then carry points inside it.
BOOL ClipCursor(LPCRECT lpRect);
// The confining rectangle, or the whole virtual screen when the cursor is free.
BOOL GetClipCursor(LPRECT lpRect);
