#pragma once
// Scroll bars: the "ScrollBar" control (CScrollBar) and the two bars any window shows while
// its style has WS_HSCROLL or WS_VSCROLL. Both keep a range, a page and a position as Win32
// does and never move by themselves: a click or drag asks the owner through WM_HSCROLL or
// WM_VSCROLL (SB_LINEDOWN, SB_PAGEUP, SB_THUMBTRACK ... then SB_ENDSCROLL), and the owner sets
// the new position. A window's bars go to the window itself (lParam null), a control's to
// its parent (lParam the control). A window's bars sit on its right and bottom edges and
// take their strips off its client area.
// Thread: user-interface thread.
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrlDefs.h"

// nBar is SB_HORZ or SB_VERT for hWnd's own bars, SB_CTL for a scroll-bar control hWnd.
// SetScrollInfo takes the fields lpsi->fMask names and answers the new position (kept within
// nMin .. nMax - nPage + 1). A window's bar shows while its range is more than a page
// (always, disabled when not, with SIF_DISABLENOSCROLL).
int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw);
// Fills the fields lpsi->fMask names; FALSE for a window without that bar's state.
BOOL GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO lpsi);
int GetScrollPos(HWND hWnd, int nBar);
// Returns the position before.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, int* lpMinPos, int* lpMaxPos);
// Shows or hides a window's bars (SB_BOTH for both), changing WS_HSCROLL / WS_VSCROLL.
BOOL ShowScrollBar(HWND hWnd, int nBar, BOOL bShow);

class CScrollBar : public CWnd
{
public:
    // SBS_HORZ or SBS_VERT.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // The largest position: nMax - nPage + 1 (nMax without a page).
    int GetScrollLimit();
};
