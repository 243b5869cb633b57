/*
 * Paints notes on small white canvases and reads single pixels back, so shape, outline, bevel and
 * fill are checked point by point. In each test the painter lives in an inner block and is gone
 * before the first pixel it drew is read.
 */
#include <gtest/gtest.h>

#include "midiviews/ui/NotePainter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/TestCanvas.h"
#include "uikit/ColorTable.h"

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kFill = RGB(200, 40, 40);

class NotePainter : public ::testing::Test
{
protected:
    void SetUp() override { InitUiForTesting(); }
};

}  // namespace

TEST_F(NotePainter, ABlockHasAnOutlineAndABevelWhenTallEnough)
{
    CCanvas canvas(60, 30, kPaper);
    {
        CNotePainter painter(&canvas.dc, CNotePainter::kBlock);
        painter.SetFillColor(kFill);
        painter.Draw(10, 5, 50, 17);   // 12 high: bevelled
        painter.Draw(10, 20, 50, 24);  // 4 high: plain
    }
    const COLORREF crText = GetSysColor(COLOR_WINDOWTEXT);
    // The right and bottom edges are exclusive: Draw(10, 5, 50, 17) ends at column 49 and row 16,
    // so column 50 is still paper.
    EXPECT_EQ(crText, canvas.dc.GetPixel(10, 5));
    EXPECT_EQ(crText, canvas.dc.GetPixel(49, 16));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), canvas.dc.GetPixel(20, 6)) << "top bevel";
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), canvas.dc.GetPixel(11, 10)) << "left bevel";
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), canvas.dc.GetPixel(48, 10)) << "right bevel";
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), canvas.dc.GetPixel(20, 15)) << "bottom bevel";
    EXPECT_EQ(kFill, canvas.dc.GetPixel(30, 10));
    EXPECT_EQ(kFill, canvas.dc.GetPixel(30, 21)) << "no bevel in a short block";
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(50, 10));
}

TEST_F(NotePainter, DiamondsAndRecordedNotes)
{
    CCanvas canvas(60, 30, kPaper);
    {
        CNotePainter painter(&canvas.dc, CNotePainter::kDiamond);
        painter.SetFillColor(kFill);
        painter.Draw(0, 0, 20, 20);
    }
    EXPECT_EQ(kFill, canvas.dc.GetPixel(10, 10));
    // Summed over both axes, (2, 2) and (18, 18) lie 8 + 8 = 16 from the centre (10, 10), past the
    // diamond's reach of 10.
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(2, 2)) << "the corners stay empty";
    EXPECT_EQ(kPaper, canvas.dc.GetPixel(18, 18));
    {
        CNotePainter painter(&canvas.dc, CNotePainter::kPlain);
        painter.SetFillColor(kFill);
        painter.Draw(30, 5, 55, 25);
    }
    EXPECT_EQ(GetAppColor(kColorEvents), canvas.dc.GetPixel(30, 15)) << "outlined in the events colour";
    EXPECT_EQ(kFill, canvas.dc.GetPixel(40, 15));
}

TEST_F(NotePainter, FarCoordinatesAreClampedToSixteenBits)
{
    CCanvas canvas(40, 20, kPaper);
    {
        CNotePainter painter(&canvas.dc, CNotePainter::kBlock);
        painter.SetFillColor(kFill);
        painter.Draw(-5000000, 2, 5000000, 18);
    }
    // Both x edges lie outside the 16-bit range of -32768 to 32767 and far off the 40 pixel
    // canvas, so the middle shows only fill.
    EXPECT_EQ(kFill, canvas.dc.GetPixel(20, 10));
}
