#pragma once
// Private to platform/ui: the cursor steps of mouse input and of the default window procedure.
#include <QPoint>

#include "platform/ui/WinDefs.h"

// Where the cursor may be: ptScreen moved inside the ClipCursor rectangle (and the pointer
// warped there when it was outside).
QPoint ConfineCursor(QPoint ptScreen);
// Before a mouse message reaches hWnd without capture: asks hWnd its hit-test code
// (WM_NCHITTEST) and sends it WM_SETCURSOR.
void SendSetCursor(HWND hWnd, UINT nMouseMessage, QPoint ptScreen);
// DefWindowProc's WM_NCHITTEST (HTCLIENT inside the client area, else HTNOWHERE) and
// WM_SETCURSOR (a child asks its parent first; the client area shows the arrow).
LRESULT DefaultCursorMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
