#pragma once
// Drawing helpers shared by the views, strips, controls and dialogs: what the display can
// show, colour arithmetic, gradient backgrounds, flicker-free text, one-pixel 3-D edges and
// the delay before a press becomes a drag.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/CRect.h"
#include "platform/ui/Palette.h"
#include "platform/ui/WinDefs.h"

class CDC;
class CWnd;

// 2 to the power of the display's planes x bits per pixel, the exponent capped at 31; measured
// once and cached for the run.
DWORD GetDisplayColorCount();
// TRUE when the display shows at least 256 colours.
BOOL DisplayHasManyColors();
// TRUE when the display shows more than 256 colours: one step above DisplayHasManyColors, for
// the choices that a 256-colour display cannot show well.
BOOL IsHighColorDisplay();
// The desktop's work area, or the whole screen when the work area cannot be read.
void GetWorkArea(RECT* pRect);

// Each channel x nNumerator / nDenominator, rounded to nearest (halves away from zero) and
// clamped to 0..255; a zero denominator gives black.
COLORREF ScaleColor(COLORREF cr, int nNumerator, int nDenominator);
// Each channel from + (to - from) x nNumerator / nDenominator, truncated toward zero and
// clamped to 0..255; a zero denominator gives crFrom.
COLORREF BlendColor(COLORREF crFrom, COLORREF crTo, int nNumerator, int nDenominator);

// The process-wide gradient switch: TRUE at start; the application sets it from its
// "GradientBackgrounds" setting.
extern BOOL g_bGradientBackgrounds;
// The palette the gradient fills use, or null.
void SetGradientPalette(HPALETTE hPalette);

// With gradients on and a display of at least 256 colours, fills lpRect one pixel row at a
// time, top to bottom: the first row crFrom, the last crTo, each channel between them
// from + (to - from) x row / (rows - 1). Otherwise a solid fill with crSolid, or crFrom when
// crSolid is -1. The DC's background colour is left as it was.
void FillGradientRect(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, COLORREF crSolid);
// The same one pixel column at a time, left to right.
void FillGradientRectH(CDC* pDC, LPCRECT lpRect, COLORREF crFrom, COLORREF crTo, COLORREF crSolid);

// Text without flicker. With DT_WORDBREAK and a text wider than the rectangle or holding a line
// break: the rectangle is filled with the background colour and the text drawn by DrawText
// (nFormat | DT_NOCLIP | DT_NOPREFIX). Otherwise one line, clipped to the rectangle, at the top
// left, moved by DT_VCENTER (when the line's height fits), DT_CENTER, or DT_RIGHT (2 pixels
// inside the right edge); then only the parts of the rectangle around the text are filled
// with the background colour, so the text is never erased first. nCount is in bytes, -1 for
// the whole text.
void DrawTextInRect(CDC* pDC, LPCRECT lpRect, LPCTSTR pszText, int nCount, UINT nFormat);

// A one-pixel frame just inside lpRect: the shadow colour on the top and left sides, the
// highlight colour on the right and bottom sides (which also take the top-right and
// bottom-left corners). Leaves the stock black pen selected.
void DrawSunkenEdge(CDC* pDC, LPCRECT lpRect);
// The same with the two colours exchanged.
void DrawRaisedEdge(CDC* pDC, LPCRECT lpRect);

// Called on a left-button press that may start a drag: updates pWndUpdate when it is a
// window, then waits while the left button stays down until dwDelay ms have passed since the
// current message's time. Returns FALSE at once when the button comes up earlier; else posts
// pWnd a WM_MOUSEMOVE with MK_LBUTTON at the cursor (in pWnd's client coordinates), which
// starts the drag in pWnd's own mouse handling, and returns TRUE. Events are handled while it
// waits.
BOOL WaitForDragDelay(CWnd* pWnd, CWnd* pWndUpdate, DWORD dwDelay);

// Fills the rectangle between the corners (x1, y1) and (x2, y2), logical units, with black so
// that thin bars and rules come out solid on screens and printers alike. The corners may come
// in any order; equal coordinates fill one unit. On a screen in a scaled mapping mode the fill
// is widened to at least one device pixel each way, so a rule never vanishes. The result of
// the fill (nonzero on success).
BOOL FillRectPrinterAware(CDC* pDC, int x1, int y1, int x2, int y2);
