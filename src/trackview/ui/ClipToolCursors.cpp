#include "trackview/ui/ClipToolCursors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "platform/resources/Resources.h"
#include "trackview/ui/CropTool.h"
#include "trackview/ui/FadeTool.h"

namespace {

constexpr int kSize = 16;
constexpr int kHotSpot = 7;

// A 16 x 16 cursor drawn as white strokes, each outlined in black where it meets the
// transparent background, so that it shows on light and dark clips alike.
class CCursorCanvas
{
public:
    CCursorCanvas() { m_pixels.fill('.'); }
    CCursorCanvas& Line(int x0, int y0, int x1, int y1)
    {
        const int nSteps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= nSteps; ++i)
            Set(x0 + (nSteps ? (x1 - x0) * i / nSteps : 0), y0 + (nSteps ? (y1 - y0) * i / nSteps : 0));
        return *this;
    }
    // An edge bar at x with its feet pointing into the clip (bStart: to the right).
    CCursorCanvas& Bracket(int x, bool bStart)
    {
        const int nFoot = bStart ? x + 2 : x - 2;
        return Line(x, 2, x, 13).Line(x, 2, nFoot, 2).Line(x, 13, nFoot, 13);
    }
    // A horizontal arrow on row 7 from x0 to x1, its head at x1.
    CCursorCanvas& Arrow(int x0, int x1)
    {
        const int d = x1 > x0 ? -1 : 1;
        return Line(x0, 7, x1, 7).Line(x1 + 2 * d, 5, x1, 7).Line(x1 + 2 * d, 9, x1, 7);
    }
    // The hold mark: a small filled block at the bottom; without hold an empty one.
    CCursorCanvas& Mark(int x, bool bFilled)
    {
        Line(x, 12, x + 3, 12).Line(x, 15, x + 3, 15).Line(x, 12, x, 15).Line(x + 3, 12, x + 3, 15);
        if (bFilled)
            Line(x + 1, 13, x + 2, 13).Line(x + 1, 14, x + 2, 14);
        return *this;
    }
    std::string Pixels() const
    {
        std::string out(m_pixels.begin(), m_pixels.end());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (At(x, y) == '.' && TouchesStroke(x, y))
                    out[y * kSize + x] = '0';
        return out;
    }

private:
    void Set(int x, int y)
    {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize)
            m_pixels[y * kSize + x] = '1';
    }
    char At(int x, int y) const
    {
        return x >= 0 && x < kSize && y >= 0 && y < kSize ? m_pixels[y * kSize + x] : '.';
    }
    bool TouchesStroke(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == '1')
                    return true;
        return false;
    }
    std::array<char, kSize * kSize> m_pixels;
};

CCursorCanvas Start()
{
    return CCursorCanvas().Bracket(7, true).Arrow(5, 1).Arrow(9, 14);
}

CCursorCanvas End()
{
    return CCursorCanvas().Bracket(8, false).Arrow(6, 1).Arrow(10, 14);
}

} // namespace

void RegisterClipToolCursors()
{
    // The images live as long as the program's resources.
    static const std::string kPixels[] = {
        Start().Pixels(),
        End().Pixels(),
        Start().Mark(11, true).Pixels(),
        End().Mark(1, true).Pixels(),
        Start().Mark(11, false).Pixels(),
        End().Mark(1, false).Pixels(),
        CCursorCanvas().Bracket(2, true).Bracket(13, false).Arrow(5, 10).Arrow(10, 5).Pixels(),
        CCursorCanvas().Line(2, 13, 13, 2).Line(2, 13, 13, 13).Arrow(5, 1).Arrow(9, 14).Pixels(),
        CCursorCanvas().Line(2, 2, 13, 13).Line(2, 13, 13, 13).Arrow(5, 1).Arrow(9, 14).Pixels(),
    };
    static const UINT kIds[] = {IDC_SLIPSTART,       IDC_SLIPEND,       IDC_SLIPSTARTHOLD, IDC_SLIPENDHOLD,
                                IDC_SLIPSTARTNOHOLD, IDC_SLIPENDNOHOLD, IDC_SLIPMIDDLE,    IDC_XFADEIN,
                                IDC_XFADEOUT};
    static_assert(std::size(kIds) == std::size(kPixels));
    CCursorResource cursors[std::size(kIds)];
    for (std::size_t i = 0; i < std::size(kIds); ++i)
        cursors[i] = {kIds[i], kSize, kSize, kHotSpot, kHotSpot, kPixels[i].c_str()};
    GetResources().RegisterCursors("trackview", cursors);
}
