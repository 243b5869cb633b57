#pragma once
// A memory DC on a bitmap of its own, filled with one colour, to draw on and read back.
#include <algorithm>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

struct CCanvas
{
    CCanvas(int cx, int cy, COLORREF crFill) : m_cx(cx), m_cy(cy)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, cx, cy);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, crFill);
    }
    std::vector<COLORREF> Row(int y) const
    {
        std::vector<COLORREF> row;
        for (int x = 0; x < m_cx; ++x)
            row.push_back(dc.GetPixel(x, y));
        return row;
    }
    // The bounding box of the pixels that are not crPaper.
    CRect Ink(COLORREF crPaper) const
    {
        CRect box(m_cx, m_cy, -1, -1);
        for (int y = 0; y < m_cy; ++y) {
            for (int x = 0; x < m_cx; ++x) {
                if (dc.GetPixel(x, y) != crPaper) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
            }
        }
        return box;
    }
    int m_cx;
    int m_cy;
    CDC dc;
    CBitmap bitmap;
};
