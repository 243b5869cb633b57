#pragma once
// Bitmaps whose greys follow the system colours, the owner-drawn bitmap button drawn with one,
// and tinting a bitmap with a colour.
// Thread: user-interface thread.
#include "platform/base/Types.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/WinDefs.h"

class CDC;

// A new screen bitmap of the 16-colour bitmap resource nIDResource, its colour table mapped:
// black, RGB(128, 128, 128), RGB(192, 192, 192) and white become the system colours of
// nBlackIndex, nDarkGrayIndex, nLightGrayIndex and nWhiteIndex; other entries stay. With
// bSingleColor, light grey becomes nLightGrayIndex's colour and every other entry
// nDarkGrayIndex's (a flat, disabled look). The program is the only module, so hModule is not
// consulted. Null when there is no such resource; the caller deletes the bitmap.
HBITMAP LoadMappedBitmap(HMODULE hModule, UINT nIDResource, BOOL bSingleColor, int nBlackIndex,
                         int nDarkGrayIndex, int nLightGrayIndex, int nWhiteIndex);

// Draws an owner-drawn push button showing bitmap nIDBitmap mapped to the button colours:
// nothing for a focus-only redraw; else the face colour, the bitmap centred (shrunk to the
// item when larger), one pixel right and down while pressed (ODS_SELECTED), then a raised
// soft edge, or when pressed a sunken soft top-left edge and a raised outer bottom-right edge.
void DrawBitmapButtonItem(HMODULE hModule, UINT nIDBitmap, const DRAWITEMSTRUCT* lpDrawItem);

// Mixes crColor over the whole bitmap with the constant alpha nAlpha (0 leaves it, 255 paints
// it over). pDC's palette matters not on the true-colour display. FALSE for a null bitmap or
// when the blend fails.
BOOL TintBitmap(HBITMAP hBitmap, CDC* pDC, COLORREF crColor, int nAlpha);
