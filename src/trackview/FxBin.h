#pragma once
// The window-free part of a track-view strip's effects bin: where its label, boxes, bypass
// lamps and arrows lie for a given width and scroll position. Its drags carry the block of
// plugins/FxDragBlock.h under the format kTrackViewFormatName.
// Thread: any; plain values.
#include "platform/base/Types.h"
#include "plugins/FxDragBlock.h"

// The row of a bin: "FX" label at the left, one box per shown effect, two arrows at the right.
struct CFxBinLayout
{
    RECT rcLabel{};
    RECT rcArrows{};
    int nShown = 0;          // boxes that fit; 0 when the bin is narrower than one box
    int nBoxWidth = 0;
    int nFirst = -1;         // the effect in the leftmost box; -1 for an empty chain
    BOOL bLeftArrow = 0;
    BOOL bRightArrow = 0;

    // The layout of a bin at rc with the box unit nUnit (eight average character widths)
    // showing nCount effects from nFirst on. The first shown effect is pulled back so that no
    // empty box trails (at least 0; -1 stays for an empty chain).
    static CFxBinLayout Compute(const RECT& rc, int nUnit, int nCount, int nFirst);

    // Whether effect nIndex has a box in the row, and the box (one pixel in at top and bottom).
    bool IsShown(int nIndex) const
    {
        return nShown > 0 && nFirst >= 0 && nIndex >= nFirst && nIndex < nFirst + nShown && nIndex < nCount;
    }
    RECT GetBox(int nIndex) const;
    // The bypass lamp of a box: the square at its left end, 2 pixels in on every side.
    RECT GetLamp(int nIndex) const;
    // The shown effect whose box holds pt, -1 for none (also over the empty boxes after the
    // last effect).
    int EffectAt(POINT pt) const;

    int nCount = 0;          // effects in the chain
    int nLeft = 0;           // the control's left edge
    int nUnitHalf = 0;       // half the box unit
    int nTop = 0;
    int nBottom = 0;
};
