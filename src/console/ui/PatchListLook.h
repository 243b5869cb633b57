#pragma once
// What the console's two insert lists share, the effects bin (PatchPointCtrl.h) and the
// hardware insert list (PatchPointCtrlEx.h): the black well with its small glint and sunken
// frame, rows one text line high under one another from the first visible row, the dotted focus
// mark, names cut to the row, the scroll buttons at the right edge, and the frame's pens, made
// by the first list and deleted with the last.
// Thread: user-interface thread.
#include <functional>
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CChkBit;
class CDC;
class CFont;
class CWnd;

namespace PatchListLook {

constexpr UINT kScrollDownCommand = 32768;
constexpr UINT kScrollUpCommand = 32769;
constexpr UINT kScrollDownBitmap = 393;
constexpr UINT kScrollUpBitmap = 402;
// Tool ids: the tip over an empty list, and the first row's (the rows follow on).
constexpr UINT kEmptyListTool = 1;
constexpr UINT kFirstItemTool = 0x8000;

// A list window calls these from its creation and destruction: the shared pens and pictures.
void Acquire();
void Release();

// The font's line height plus external leading plus 1; nFallback without a font.
int MeasureLineHeight(CFont* pFont, int nFallback);

// Black, the glint at (left + 1, top + 2) and the sunken frame.
void PaintWell(CDC& dc, const RECT& rcClient);
void DrawFocus(CDC& dc, const RECT& rc);
// The longest prefix of strText (whole characters) that fits nWidth pixels: halved until it
// fits, then grown one character at a time while it still fits.
CString FitText(CDC& dc, const CString& strText, int nWidth);

// Lays nItems rows out in the client area (2 pixels down, 1 in on each side, nLineHeight + 1
// high); rows above nFirstVisible get an empty rectangle. When all rows fit, nFirstVisible goes
// back to 0. Returns whether all fit.
bool LayoutRows(const RECT& rcClient, int nLineHeight, int nItems, int& nFirstVisible,
                const std::function<RECT&(int)>& rowOf);

// Shows the two scroll buttons at the right edge when not all rows fit, else removes them.
void PlaceScrollButtons(CWnd& list, bool bAllFit, std::unique_ptr<CChkBit>& pDown, std::unique_ptr<CChkBit>& pUp);

}   // namespace PatchListLook
