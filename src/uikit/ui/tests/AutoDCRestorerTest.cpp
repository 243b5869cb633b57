/*
 * Checks that CAutoDCRestorer, on leaving its scope, puts back the device-context states its mask
 * selects and leaves the others changed. The fixture supplies a memory device context with a
 * bitmap selected, and ChangeAll alters its colours, modes and selected objects. The test does
 * this twice, first with a wide mask and then with two flags; the second round starts from what
 * the first restored, so the values saved at the top serve both.
 */
#include <gtest/gtest.h>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/AutoDCRestorer.h"

namespace {

class AutoDCRestorer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, 8, 8));
        m_dc.SelectObject(&m_bitmap);
    }
    // Changes every state the restorer knows.
    void ChangeAll()
    {
        m_dc.SetBkColor(RGB(1, 2, 3));
        m_dc.SetTextColor(RGB(4, 5, 6));
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.SetROP2(R2_XORPEN);
        m_dc.SetStretchBltMode(HALFTONE);
        m_dc.SetMapMode(MM_LOMETRIC);
        m_dc.SelectObject(&m_pen);
        m_dc.SelectObject(&m_brush);
        m_dc.SelectObject(&m_otherBitmap);
    }

    // The drawing objects need the window layer up.
    struct CUi
    {
        // Members are constructed in declaration order, so standing first makes this run before
        // the pen and brush below are built.
        CUi() { InitUiForTesting(); }
    } m_ui;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap m_otherBitmap;
    CPen m_pen{PS_SOLID, 3, RGB(255, 0, 0)};
    CBrush m_brush{RGB(0, 255, 0)};
};

TEST_F(AutoDCRestorer, TheStatesOfTheMaskComeBackAndTheOthersStayChanged)
{
    // ChangeAll selects this bitmap, so it must exist before the first round.
    ASSERT_TRUE(m_otherBitmap.CreateCompatibleBitmap(&m_dc, 4, 4));
    const COLORREF crBk = m_dc.GetBkColor(), crText = m_dc.GetTextColor();
    const int nBkMode = m_dc.GetBkMode(), nRop2 = m_dc.GetROP2(), nStretch = m_dc.GetStretchBltMode();
    const int nMapMode = m_dc.GetMapMode();
    const HGDIOBJ hPen = m_dc.GetCurrentObject(OBJ_PEN), hBrush = m_dc.GetCurrentObject(OBJ_BRUSH);
    {
        CAutoDCRestorer all(&m_dc, 0x77F);
        ChangeAll();
    }
    EXPECT_EQ(crBk, m_dc.GetBkColor());
    EXPECT_EQ(crText, m_dc.GetTextColor());
    EXPECT_EQ(nBkMode, m_dc.GetBkMode());
    EXPECT_EQ(nRop2, m_dc.GetROP2());
    EXPECT_EQ(nStretch, m_dc.GetStretchBltMode());
    EXPECT_EQ(nMapMode, m_dc.GetMapMode());
    EXPECT_EQ(hPen, m_dc.GetCurrentObject(OBJ_PEN));    // the stock pen
    EXPECT_EQ(hBrush, m_dc.GetCurrentObject(OBJ_BRUSH));
    EXPECT_EQ(m_bitmap.m_hObject, m_dc.GetCurrentObject(OBJ_BITMAP));

    {
        // With two states in the mask, the text colour, map mode, brush and bitmap must still hold
        // what ChangeAll set.
        CAutoDCRestorer colours(&m_dc, CAutoDCRestorer::kBkColor | CAutoDCRestorer::kPen);
        ChangeAll();
    }
    EXPECT_EQ(crBk, m_dc.GetBkColor());
    EXPECT_EQ(hPen, m_dc.GetCurrentObject(OBJ_PEN));
    EXPECT_EQ(RGB(4, 5, 6), m_dc.GetTextColor());
    EXPECT_EQ(MM_LOMETRIC, m_dc.GetMapMode());
    EXPECT_EQ(m_brush.m_hObject, m_dc.GetCurrentObject(OBJ_BRUSH));
    EXPECT_EQ(m_otherBitmap.m_hObject, m_dc.GetCurrentObject(OBJ_BITMAP));
}

} // namespace
