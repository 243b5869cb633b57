#pragma once
// Private to platform/ui: the class behaviour of the common controls this layer draws itself
// (list, tree and tab controls), which MakeControlImpl hands out by Win32 class
// name, and what they share: notifications through WM_NOTIFY and drawing images.
// Thread: user-interface thread.
#include <memory>

#include "platform/ui/ControlImpl.h"
#include "platform/ui/CommCtrlDefs.h"

class CDC;
class QWidget;

// Fills hdr for the control and sends WM_NOTIFY to its parent; the parent's answer.
LRESULT SendNotify(HWND hControl, NMHDR& hdr, UINT nCode);
// The height of a line of text in the control's font.
int ControlLineHeight(HWND hControl, HFONT hFont);

std::unique_ptr<CControlImpl> MakeListViewImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeTreeViewImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
std::unique_ptr<CControlImpl> MakeTabImpl(HWND hWnd, DWORD dwStyle, QWidget* pHost);
