/*
 * Checks that the shared pens and brushes draw in the colours of the colour table, by drawing with
 * them into a small bitmap and reading a pixel back. It follows them from InitColorTable through a
 * changed setting to ExitColorTable. A second test checks the readout colours for the display's
 * colour depth.
 */
#include <gtest/gtest.h>

#include "foundation/RegKey.h"
#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ColorTable.h"
#include "uikit/resources.h"
#include "uikit/ui/ColorPens.h"
#include "uikit/ui/ReadoutColors.h"

namespace {

// The colour a pen draws a line with, and a brush fills with.
COLORREF DrawnWith(CPen* pPen, CBrush* pBrush)
{
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 4, 4);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    if (pPen) {
        CPen* pOldPen = dc.SelectObject(pPen);
        dc.MoveTo(0, 1);
        // LineTo leaves out its end point, so x = 4 paints columns 0 to 3 of row 1, and the pixel
        // read at (2, 1) lies on the line.
        dc.LineTo(4, 1);
        dc.SelectObject(pOldPen);
    } else {
        const CRect rc(0, 0, 4, 4);
        dc.FillRect(&rc, pBrush);
    }
    const COLORREF cr = dc.GetPixel(2, 1);
    dc.SelectObject(pOld);
    return cr;
}

} // namespace

TEST(ColorPens, TheKeptObjectsTakeTheTablesColoursAndFollowAnUpdate)
{
    InitUiForTesting();
    RegisterUikitResources();
    ASSERT_EQ(1, InitColorTable());
    EXPECT_EQ(RGB(192, 192, 192), DrawnWith(GetRulePen(), nullptr));
    EXPECT_EQ(RGB(134, 157, 200), DrawnWith(GetMajorRulePen(), nullptr));
    EXPECT_EQ(RGB(255, 0, 255), DrawnWith(GetEventPen(), nullptr));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), DrawnWith(nullptr, GetBackgroundBrush()));
    EXPECT_EQ(RGB(255, 0, 255), DrawnWith(nullptr, GetEventBrush()));

    CRegKey("Colors", TRUE).SetInt("Rules", static_cast<int>(RGB(200, 10, 10)));
    // Reloading changes the table only. The pen keeps its old grey until UpdateColorPens rebuilds
    // it, so a colour change needs both calls in this order.
    LoadColorTable();
    EXPECT_EQ(RGB(192, 192, 192), DrawnWith(GetRulePen(), nullptr));
    UpdateColorPens();
    EXPECT_EQ(RGB(200, 10, 10), DrawnWith(GetRulePen(), nullptr));

    ExitColorTable();
    // The accessors can still be called after the exit, but their objects no longer hold a GDI
    // handle.
    EXPECT_EQ(nullptr, GetRulePen()->GetSafeHandle());
    EXPECT_EQ(nullptr, GetBackgroundBrush()->GetSafeHandle());
    DeleteColorPens();
}

namespace {

// The window layer's display is true colour: the readouts take their light colours, and the
// display counts as more than 256 colours, one step above "many colours".
TEST(ReadoutColors, AreLightOnThisDisplay)
{
    InitUiForTesting();
    EXPECT_TRUE(IsHighColorDisplay());
    EXPECT_TRUE(DisplayHasManyColors());
    EXPECT_EQ(RGB(255, 255, 128), ReadoutTextColor());
    EXPECT_EQ(RGB(255, 128, 128), ReadoutAlertColor());
    EXPECT_EQ(RGB(0, 255, 0), ReadoutGreenColor());
}

} // namespace
