#pragma once
// The staff drawing's fixed colours and line width, and a pen and brush of one colour selected
// for a scope: filled shapes take the brush, outlines the null brush.
// Thread: user-interface thread. Borrows the DC, which outlives the scope.
#include <algorithm>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "uikit/ui/AutoDCRestorer.h"

inline constexpr COLORREF kStaffInk = RGB(0, 0, 0);
inline constexpr COLORREF kStaffPaper = RGB(255, 255, 255);

// Staff lines, stems, bar lines and outlines: one pixel on the screen, about 0.15 mm on paper,
// so a printer's fine resolution does not make them faint.
inline int StaffLineWidth(CDC& dc)
{
    return std::max(1, MulDiv(dc.GetDeviceCaps(LOGPIXELSY), 15, 2540));
}

class CInkScope
{
public:
    CInkScope(CDC& dc, COLORREF cr, bool bFilled)
        : m_pen(PS_SOLID, StaffLineWidth(dc), cr), m_brush(cr), m_restorer(&dc, CAutoDCRestorer::kPen | CAutoDCRestorer::kBrush)
    {
        dc.SelectObject(&m_pen);
        if (bFilled)
            dc.SelectObject(&m_brush);
        else
            dc.SelectStockObject(NULL_BRUSH);
    }
    CInkScope(const CInkScope&) = delete;
    CInkScope& operator=(const CInkScope&) = delete;

private:
    // The restorer goes first, while the pen and brush still exist.
    CPen m_pen;
    CBrush m_brush;
    CAutoDCRestorer m_restorer;
};
