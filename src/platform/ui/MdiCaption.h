#pragma once
// Private to platform/ui: the subwindow that shows an MDI child with the layer's own caption
// (SystemMenu.h says what it does), and the default processing of the system keys and
// commands that CWnd::DefWindowProc hands to SystemMenu.cpp.
// Thread: user-interface thread.
#include "platform/ui/CRect.h"
#include "platform/ui/WinDefs.h"

class CWnd;
class QMdiSubWindow;
class QMenuBar;
class QWidget;
struct MSG;

// A subwindow for the child's widget pChild (window hWnd), with the layer's caption and frame.
QMdiSubWindow* CreateCaptionSubWindow(QWidget* pChild, HWND hWnd);
// Whether hWnd is shown with the layer's caption.
bool HasLayerCaption(HWND hWnd);
// Draws the caption active or inactive.
void SetCaptionActive(HWND hWnd, bool bActive);
// WM_NCHITTEST over the caption and frame of hWnd (lParam the screen point); HTNOWHERE in
// the client area, outside, or for a window without the layer's caption.
LRESULT CaptionHitTest(HWND hWnd, LPARAM lParam);
// The caption's bottom-left corner on the screen, where its system menu opens.
bool GetCaptionMenuPoint(HWND hWnd, CPoint& ptScreen);
// Starts moving (or sizing) the subwindow with the keyboard and mouse; false when it cannot
// be moved (or sized) in its state.
bool StartCaptionTracking(HWND hWnd, bool bSize);

// WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_SYSCOMMAND and WM_NCHITTEST for DefWindowProc.
LRESULT DefSystemMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Readies a frame's menu bar for the keyboard as Win32's works: Alt and F10 reach it only
// through the window layer, and a letter reaches a Russian menu by its key in a Latin layout.
void PrepareMenuBar(QMenuBar* pBar);
// Watches every key that comes in, before anything takes it, so that an Alt pressed and
// released alone selects the menu bar and one that went with another key does not.
void NoteMenuKey(const MSG& msg);
