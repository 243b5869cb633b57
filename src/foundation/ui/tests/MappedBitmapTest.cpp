/*
 * Tests bitmaps whose greys are replaced by system colours, the owner-drawn button built on them,
 * and the tinting of a whole bitmap. Small bitmaps with known pixels are registered as resources
 * before each test, then loaded or drawn and read back pixel by pixel. Red is not one of the greys
 * to be mapped, so in the button tests it marks where the picture landed.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/ui/MappedBitmap.h"
#include "foundation/ui/tests/DrawTestSupport.h"
#include "platform/resources/Resources.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr UINT kIdGreys = 61001;
constexpr UINT kIdRedBlock = 61002;

// Black, dark grey, light grey, white and red, one pixel each.
constexpr std::array<COLORREF, 16> kColors = {
    RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255), kRed,
};

void RegisterTestBitmaps()
{
    // Each character of a picture is an index into kColors, row after row: '2' is light grey and
    // '4' is red.
    static const CBitmapResource kBitmaps[] = {
        {kIdGreys, 5, 1, kColors, "01234"},
        // An 8 x 6 block of red inside a light-grey (button face) border of one pixel.
        {kIdRedBlock, 10, 8, kColors,
         "2222222222"
         "2444444442"
         "2444444442"
         "2444444442"
         "2444444442"
         "2444444442"
         "2444444442"
         "2222222222"},
    };
    GetResources().RegisterBitmaps("foundation tests", kBitmaps);
}

class MappedBitmap : public DrawTest
{
protected:
    void SetUp() override
    {
        DrawTest::SetUp();
        RegisterTestBitmaps();
    }
    // The pixels of a bitmap handle, read through a memory DC.
    static std::vector<COLORREF> Row(HBITMAP hBitmap, int nWidth)
    {
        CBitmap bitmap;
        // The handle is only borrowed. Detach gives it back at the end, so the CBitmap destructor
        // does not delete it and the caller still has to.
        bitmap.Attach(hBitmap);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        std::vector<COLORREF> pixels;
        for (int x = 0; x < nWidth; ++x)
            pixels.push_back(dc.GetPixel(x, 0));
        bitmap.Detach();
        return pixels;
    }
};

TEST_F(MappedBitmap, GreysBecomeTheSystemColoursOfTheirIndices)
{
    // The four indices stand for black, dark grey, light grey and white, in that order. The red
    // pixel has no index and must come through unchanged.
    const HBITMAP hBitmap = LoadMappedBitmap(nullptr, kIdGreys, FALSE, COLOR_HIGHLIGHT, COLOR_INFOBK, COLOR_HOTLIGHT, COLOR_BACKGROUND);
    ASSERT_NE(nullptr, hBitmap);
    const std::vector<COLORREF> expected = {GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_INFOBK),
                                            GetSysColor(COLOR_HOTLIGHT), GetSysColor(COLOR_BACKGROUND), kRed};
    EXPECT_EQ(expected, Row(hBitmap, 5));
    EXPECT_TRUE(DeleteObject(hBitmap));
}

TEST_F(MappedBitmap, SingleColourKeepsOnlyTheLightGreyApart)
{
    const HBITMAP hBitmap = LoadMappedBitmap(nullptr, kIdGreys, TRUE, COLOR_HIGHLIGHT, COLOR_INFOBK, COLOR_HOTLIGHT, COLOR_BACKGROUND);
    ASSERT_NE(nullptr, hBitmap);
    const COLORREF flat = GetSysColor(COLOR_INFOBK);
    // With the single-colour flag set, every pixel except the light grey one takes the second
    // index's colour, the red one included.
    const std::vector<COLORREF> expected = {flat, flat, GetSysColor(COLOR_HOTLIGHT), flat, flat};
    EXPECT_EQ(expected, Row(hBitmap, 5));
    DeleteObject(hBitmap);
}

TEST_F(MappedBitmap, AMissingResourceGivesNoBitmap)
{
    EXPECT_EQ(nullptr, LoadMappedBitmap(nullptr, 61999, FALSE, 0, 0, 0, 0));
}

// Derives from MappedBitmap so that its SetUp registers the red block before each button test.
class BitmapButton : public MappedBitmap
{
protected:
    // Draws the red-block button into a 30 x 24 item on a fresh canvas.
    CRect DrawButton(CCanvas& canvas, UINT nAction, UINT nState)
    {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.itemAction = nAction;
        item.itemState = nState;
        item.hDC = canvas.dc().GetSafeHdc();
        item.rcItem = CRect(0, 0, 30, 24);
        DrawBitmapButtonItem(nullptr, kIdRedBlock, &item);
        // The bounds cover the red block alone, which starts one pixel inside the bitmap on each
        // side.
        return canvas.BoundsOf(kRed);
    }
};

TEST_F(BitmapButton, ThePictureIsCentredAndMovesOnePixelRightAndDownWhenPressed)
{
    CCanvas up(40, 30, kGround);
    CCanvas down(40, 30, kGround);
    const CRect picture = DrawButton(up, ODA_DRAWENTIRE, 0);
    // The 10 x 8 bitmap is centred in the 30 x 24 item: (30 - 10) / 2 = 10 across and (24 - 8) / 2
    // = 8 down. Its one-pixel border puts the red at 11, 9, and its 8 x 6 size ends it at 19, 15.
    EXPECT_EQ(CRect(11, 9, 19, 15), picture);
    const CRect pressed = DrawButton(down, ODA_SELECT, ODS_SELECTED);
    EXPECT_EQ(CRect(12, 10, 20, 16), pressed);
    // The bitmap's light grey is the face colour, as is the rest of the face.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), up.Pixel(10, 8));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), up.Pixel(5, 12));
    // The item's right edge is exclusive, so x 30 is the first column outside it and keeps the
    // ground colour.
    EXPECT_EQ(kGround, up.Pixel(30, 12));
}

TEST_F(BitmapButton, EdgesRiseOrSink)
{
    CCanvas up(40, 30, kGround);
    CCanvas down(40, 30, kGround);
    DrawButton(up, ODA_DRAWENTIRE, 0);
    DrawButton(down, ODA_SELECT, ODS_SELECTED);
    struct CEdgeCase { const char* szName; CCanvas* pCanvas; CPoint pt; int nColor; };
    // The edges are two pixels deep and the item's last pixel is (29, 23). A pressed button is not
    // a plain mirror of a raised one: at the bottom right the outer line stays dark and the inner
    // one is plain face.
    const CEdgeCase cases[] = {
        {"raised outer top left", &up, CPoint(0, 0), COLOR_3DHIGHLIGHT},
        {"raised inner top left", &up, CPoint(1, 1), COLOR_3DLIGHT},
        {"raised outer bottom right", &up, CPoint(29, 23), COLOR_3DDKSHADOW},
        {"raised inner bottom right", &up, CPoint(28, 22), COLOR_3DSHADOW},
        {"sunken outer top left", &down, CPoint(0, 0), COLOR_3DDKSHADOW},
        {"sunken inner top left", &down, CPoint(1, 1), COLOR_3DSHADOW},
        {"pressed outer bottom right", &down, CPoint(29, 23), COLOR_3DDKSHADOW},
        {"pressed inner bottom right is face", &down, CPoint(28, 22), COLOR_3DFACE},
    };
    for (const CEdgeCase& c : cases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(GetSysColor(c.nColor), c.pCanvas->Pixel(c.pt.x, c.pt.y));
    }
}

TEST_F(BitmapButton, AFocusOnlyRedrawDrawsNothing)
{
    CCanvas canvas(40, 30, kGround);
    const std::vector<COLORREF> before = canvas.Pixels();
    DrawButton(canvas, ODA_FOCUS, ODS_FOCUS);
    // The whole canvas is compared, so a redrawn edge or face would fail the test as surely as a
    // redrawn picture.
    EXPECT_EQ(before, canvas.Pixels());
}

TEST_F(BitmapButton, APictureLargerThanTheItemIsShrunkIntoIt)
{
    CCanvas canvas(40, 30, kGround);
    DRAWITEMSTRUCT item;
    item.itemAction = ODA_DRAWENTIRE;
    item.hDC = canvas.dc().GetSafeHdc();
    item.rcItem = CRect(5, 5, 13, 11);      // 8 x 6, the bitmap 10 x 8
    DrawBitmapButtonItem(nullptr, kIdRedBlock, &item);
    EXPECT_EQ(kRed, canvas.Pixel(8, 8));
    // The red fills the item less its two-pixel edges: 5 + 2 = 7 to 13 - 2 = 11 across, and 7 to 9
    // down.
    EXPECT_EQ(CRect(7, 7, 11, 9), canvas.BoundsOf(kRed));
    EXPECT_EQ(kGround, canvas.Pixel(13, 11));
}

TEST_F(MappedBitmap, TintMixesTheColourOverTheWholeBitmap)
{
    struct CTintCase { const char* szName; int nAlpha; COLORREF expected; };
    // The colour is mixed over black by alpha / 255. At 128 the red part is 255 * 128 / 255 = 128
    // and the blue part 128 * 128 / 255, about 64. An alpha above 255 counts as 255.
    const CTintCase cases[] = {
        {"none", 0, RGB(0, 0, 0)},
        {"half", 128, RGB(128, 0, 64)},
        {"full", 255, RGB(255, 0, 128)},
        {"beyond full is full", 300, RGB(255, 0, 128)},
    };
    for (const CTintCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // All four greys are mapped to the button text colour, so the pixels start out alike. The
        // expected values need that colour to be black.
        const HBITMAP hBitmap = LoadMappedBitmap(nullptr, kIdGreys, FALSE, COLOR_BTNTEXT, COLOR_BTNTEXT, COLOR_BTNTEXT, COLOR_BTNTEXT);
        ASSERT_NE(nullptr, hBitmap);
        CCanvas canvas(1, 1, 0);
        EXPECT_TRUE(TintBitmap(hBitmap, &canvas.dc(), RGB(255, 0, 128), c.nAlpha));
        const std::vector<COLORREF> row = Row(hBitmap, 5);
        // The fifth pixel is left out: it is still red after the mapping, so its mix would differ.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.expected, row[x]) << "x " << x;
        DeleteObject(hBitmap);
    }
    EXPECT_FALSE(TintBitmap(nullptr, nullptr, RGB(255, 0, 0), 128));
}

} // namespace
