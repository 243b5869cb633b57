#pragma once
// The pixels of an area that a sequence of drawing steps paints, gathered from the last step
// back to the first. A step whose pixels are all taken when it is reached is painted over
// wholly by the steps after it: left out, the picture stays the same. An envelope at the
// farthest zoom has many nodes to a pixel column; leaving out what is covered keeps its
// drawing to what shows, bounded by the pixels and not by the nodes.
// A step whose pixels are not known exactly (a wide pen's line) must be drawn and not given.
// Thread: any; one object per drawing.
#include <cstdint>
#include <vector>

#include "platform/ui/CRect.h"

class CCoveredPixels
{
public:
    // Starts over with no pixel taken. Pixels outside rcArea count as taken: the drawing is
    // clipped to it, so no step paints them.
    void Reset(const CRect& rcArea);

    // Each takes a step's pixels and says whether any of them was still free.
    bool CoverRect(const CRect& rc);
    // Lines as a one-pixel pen draws them across or down: from the first pixel up to, not
    // including, the last; a dotted one paints three pixels of every six, from the first.
    bool CoverColumn(int x, int yFrom, int yTo, bool bDotted);
    bool CoverRow(int y, int xFrom, int xTo, bool bDotted);

private:
    bool CoverPixel(int x, int y);

    CRect m_rcArea;
    int m_nWordsPerColumn = 0;
    // Column by column, a bit per row.
    std::vector<std::uint64_t> m_taken;
};
