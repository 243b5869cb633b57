#pragma once
// A bitmap to draw on and read back, and the colours painted on it, for the drawing helpers'
// tests.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/TestColors.h"

// A ground unlike every pure colour, so the pixels a helper leaves alone stand apart from
// those it paints.
inline constexpr COLORREF kGround = RGB(10, 20, 30);

// A memory DC on a cx x cy bitmap filled with crFill.
class CCanvas
{
public:
    CCanvas(int cx, int cy, COLORREF crFill)
        : m_cx(cx), m_cy(cy)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, cx, cy);
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, crFill);
        m_dc.SetBkColor(RGB(255, 255, 255));
    }
    CDC& dc() { return m_dc; }
    COLORREF Pixel(int x, int y) const { return m_dc.GetPixel(x, y); }
    // Every pixel, row by row.
    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_cy; ++y) {
            for (int x = 0; x < m_cx; ++x)
                pixels.push_back(m_dc.GetPixel(x, y));
        }
        return pixels;
    }
    // The smallest rectangle holding every pixel of colour cr; empty when there is none.
    CRect BoundsOf(COLORREF cr) const
    {
        CRect bounds(m_cx, m_cy, 0, 0);
        for (int y = 0; y < m_cy; ++y) {
            for (int x = 0; x < m_cx; ++x) {
                if (m_dc.GetPixel(x, y) == cr) {
                    bounds.left = std::min<LONG>(bounds.left, x);
                    bounds.top = std::min<LONG>(bounds.top, y);
                    bounds.right = std::max<LONG>(bounds.right, x + 1);
                    bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
                }
            }
        }
        return bounds.left < bounds.right ? bounds : CRect();
    }

private:
    int m_cx;
    int m_cy;
    CDC m_dc;
    CBitmap m_bitmap;
};

inline void PrintTo(const CRect& rect, std::ostream* pOut)
{
    *pOut << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

class DrawTest : public testing::Test
{
protected:
    void SetUp() override { InitUiForTesting(); }
};
