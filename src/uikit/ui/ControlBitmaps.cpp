/*
 * Draws the controls' pictures in code and registers the drawing functions under resource names,
 * so that a picture can be loaded by name without an image file. A maker sets up a CBitmapCanvas,
 * draws from back to front and ends with Take, which passes the bitmap to the caller. Thumbs and
 * knob come as a picture on black and a mask of the same shape, and the two must be changed
 * together. LoadColourDepthBitmap picks between two names by the display's colour count.
 */
#include "uikit/ui/ControlBitmaps.h"

#include "foundation/ui/DrawHelpers.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/LoadImage.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A memory DC drawing into a new bitmap, which Take hands over.
class CBitmapCanvas
{
public:
    // The fill gives every pixel a known colour. Several makers let it show as a border or as the
    // backdrop around a shape.
    CBitmapCanvas(int nWidth, int nHeight, COLORREF crFill)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(nullptr, nWidth, nHeight);
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, nWidth, nHeight, crFill);
    }
    CDC& DC() { return m_dc; }
    HBITMAP Take()
    {
        // The bitmap has to leave the DC before others can select or delete it. Detach then
        // empties m_bitmap, so the destructor does not delete what the caller now owns. Call it
        // once, as the last step: later drawing would no longer reach the picture.
        m_dc.SelectObject(m_pOld);
        return static_cast<HBITMAP>(m_bitmap.Detach());
    }
    void Ellipse(int x1, int y1, int x2, int y2, COLORREF crPen, COLORREF crFill)
    {
        // The right and bottom bounds are exclusive: 0, 0, 19, 12 reaches column 18 and row 11.
        // The old pen and brush go back before the local ones are destroyed.
        CPen pen(PS_SOLID, 1, crPen);
        CBrush brush(crFill);
        CPen* pOldPen = m_dc.SelectObject(&pen);
        CBrush* pOldBrush = m_dc.SelectObject(&brush);
        m_dc.Ellipse(x1, y1, x2, y2);
        m_dc.SelectObject(pOldBrush);
        m_dc.SelectObject(pOldPen);
    }
    void Gradient(int x, int y, int cx, int cy, COLORREF crTop, COLORREF crBottom)
    {
        // Takes a width and height, where Ellipse takes two corners.
        const CRect rc(x, y, x + cx, y + cy);
        FillGradientRect(&m_dc, &rc, crTop, crBottom, BlendColor(crTop, crBottom, 1, 2));
    }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

HBITMAP VertFaderThumb()
{
    CBitmapCanvas canvas(kVertThumbWidth, kVertThumbHeight, RGB(70, 72, 78));
    // Starting at 1 and being 2 smaller than the cell, the gradient leaves the fill as a one-pixel
    // border.
    canvas.Gradient(1, 1, kVertThumbWidth - 2, kVertThumbHeight - 2, RGB(238, 238, 240), RGB(146, 148, 156));
    // These grip rows, and the centre line at 15, are absolute: a new kVertThumbHeight would not
    // move them.
    for (int y : {6, 9, 20, 23})
        canvas.DC().FillSolidRect(3, y, kVertThumbWidth - 6, 1, RGB(104, 106, 114));
    canvas.DC().FillSolidRect(2, 15, kVertThumbWidth - 4, 1, RGB(30, 30, 34));
    return canvas.Take();
}

// The horizontal thumb's shape: the whole cell without its four corner pixels.
void CutHorzThumbCorners(CDC& dc, COLORREF cr)
{
    // The picture and its mask both go through here, so the pixels that are black in one are
    // exactly those that are white in the other.
    for (const POINT pt : {POINT{0, 0}, POINT{kHorzThumbWidth - 1, 0}, POINT{0, kHorzThumbHeight - 1},
                           POINT{kHorzThumbWidth - 1, kHorzThumbHeight - 1}})
        dc.SetPixel(pt, cr);
}

HBITMAP HorzFaderThumbBase()
{
    CBitmapCanvas canvas(kHorzThumbWidth, kHorzThumbHeight, RGB(60, 62, 68));
    canvas.Gradient(1, 1, kHorzThumbWidth - 2, kHorzThumbHeight - 2, RGB(240, 240, 242), RGB(150, 152, 160));
    canvas.DC().FillSolidRect(4, 2, 1, kHorzThumbHeight - 4, RGB(40, 40, 44));
    CutHorzThumbCorners(canvas.DC(), kBlack);
    return canvas.Take();
}

HBITMAP HorzFaderThumbMask()
{
    // Black covers the thumb and white the cut corners. ANDing this onto a background and then
    // ORing the picture would keep the background at the corners only.
    CBitmapCanvas canvas(kHorzThumbWidth, kHorzThumbHeight, kBlack);
    CutHorzThumbCorners(canvas.DC(), kWhite);
    return canvas.Take();
}

// The odd width gives the thumb a true middle column: 19 / 2 is 9, with nine columns on either
// side.
constexpr int kPanThumbWidth = 19;
constexpr int kPanThumbHeight = 12;

HBITMAP PanThumbPlain()
{
    CBitmapCanvas canvas(kPanThumbWidth, kPanThumbHeight, kBlack);
    canvas.Ellipse(0, 0, kPanThumbWidth, kPanThumbHeight, RGB(80, 82, 90), RGB(214, 216, 222));
    canvas.DC().FillSolidRect(kPanThumbWidth / 2, 2, 1, kPanThumbHeight - 4, RGB(40, 40, 44));
    return canvas.Take();
}

HBITMAP PanThumbMask()
{
    CBitmapCanvas canvas(kPanThumbWidth, kPanThumbHeight, kWhite);
    // Same bounds as the ellipse in PanThumbPlain. The pen is black too, so that the thumb's
    // outline belongs to the shape.
    canvas.Ellipse(0, 0, kPanThumbWidth, kPanThumbHeight, kBlack, kBlack);
    return canvas.Take();
}

constexpr int kPanWidth = 80;
constexpr int kPanHeight = 16;

HBITMAP PanBackground()
{
    CBitmapCanvas canvas(kPanWidth, kPanHeight, RGB(64, 68, 76));
    // The groove takes rows 7 to 9 with a lighter row 10 under it. The ticks take rows 2 to 5 and
    // 11 to 14, so they stay clear of it.
    canvas.DC().FillSolidRect(8, 7, kPanWidth - 16, 3, RGB(20, 20, 24));
    canvas.DC().FillSolidRect(8, 10, kPanWidth - 16, 1, RGB(100, 104, 112));
    canvas.DC().FillSolidRect(41, 2, 1, 4, RGB(200, 200, 204));
    canvas.DC().FillSolidRect(41, 11, 1, 4, RGB(200, 200, 204));
    return canvas.Take();
}

constexpr int kSendWidth = 80;
constexpr int kSendHeight = 15;

HBITMAP SendBackground(COLORREF crTop, COLORREF crBottom)
{
    CBitmapCanvas canvas(kSendWidth, kSendHeight, crBottom);
    canvas.Gradient(0, 0, kSendWidth, kSendHeight, crTop, crBottom);
    // The dark slot covers rows 2 to 9, which is the 8-row height of the picture from SendLit.
    canvas.DC().FillSolidRect(2, 2, kSendWidth - 4, 8, RGB(16, 16, 20));
    return canvas.Take();
}

HBITMAP SendPlain() { return SendBackground(RGB(78, 82, 92), RGB(40, 42, 48)); }
HBITMAP SendReverb() { return SendBackground(RGB(104, 70, 128), RGB(50, 34, 64)); }
HBITMAP SendChorus() { return SendBackground(RGB(60, 112, 82), RGB(28, 56, 40)); }

HBITMAP SendLit()
{
    CBitmapCanvas canvas(kSendWidth, 8, kBlack);
    canvas.Gradient(0, 0, kSendWidth, 8, RGB(150, 214, 255), RGB(40, 120, 220));
    return canvas.Take();
}

HBITMAP LabelButton(LPCTSTR pszText, COLORREF crFace)
{
    CBitmapCanvas canvas(24, 12, crFace);
    CFont font;
    // The negative height asks for characters of 9 pixels, not a line cell of 9, which suits the
    // 12-row button.
    font.CreateFont(-9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* pOldFont = canvas.DC().SelectObject(&font);
    canvas.DC().SetBkMode(TRANSPARENT);
    canvas.DC().SetTextColor(RGB(20, 20, 24));
    CRect rc(0, 0, 24, 12);
    canvas.DC().DrawText(pszText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font is local, so it must leave the DC before it is destroyed.
    canvas.DC().SelectObject(pOldFont);
    return canvas.Take();
}

HBITMAP AuxPreButton() { return LabelButton("PRE", RGB(236, 196, 92)); }
HBITMAP AuxPostButton() { return LabelButton("POST", RGB(132, 196, 236)); }

// The gleam in the corner of the console's name box: 14 x 7 on black.
HBITMAP MenuGlintSmall()
{
    CBitmapCanvas canvas(14, 7, kBlack);
    canvas.Ellipse(0, 0, 14, 7, RGB(60, 70, 96), RGB(110, 124, 160));
    // The bright spot sits up and to the left, in columns 2 to 7 and rows 1 to 3, over the larger
    // ellipse.
    canvas.Ellipse(2, 1, 8, 4, RGB(200, 220, 255), RGB(255, 255, 255));
    return canvas.Take();
}

HBITMAP MenuButtonBackground()
{
    CBitmapCanvas canvas(64, 14, RGB(60, 62, 70));
    canvas.Gradient(1, 1, 62, 12, RGB(120, 124, 134), RGB(70, 72, 80));
    return canvas.Take();
}

// Brushed metal: faint vertical grain, so that the strips' tiling shows any break in it.
HBITMAP ConsoleBackground()
{
    CBitmapCanvas canvas(32, 32, RGB(82, 86, 94));
    for (int x = 0; x < 32; ++x) {
        // Runs -2, 0, 2, -1, 1 and repeats every 5 columns, so the red part stays between 78 and
        // 86. As 32 is no multiple of 5, column 31 has shade 0 and the next tile starts at -2
        // where the cycle would go on with 2: the seam breaks the grain.
        const int nShade = (x * 7) % 5 - 2;
        canvas.DC().FillSolidRect(x, 0, 1, 32, RGB(82 + 2 * nShade, 86 + 2 * nShade, 94 + 2 * nShade));
    }
    // Drawn last, over the grain, in the darkest shade of the loop (82 - 4, 86 - 4, 94 - 4), so
    // that each tile also ends in a visible row.
    canvas.DC().FillSolidRect(0, 31, 32, 1, RGB(78, 82, 90));
    return canvas.Take();
}

HBITMAP KnobBase()
{
    CBitmapCanvas canvas(kKnobSize, kKnobSize, kBlack);
    // Rim, cap and gleam are drawn from the outside in, each over the one before. The first two
    // follow kKnobSize, while the gleam has fixed coordinates.
    canvas.Ellipse(1, 1, kKnobSize - 1, kKnobSize - 1, RGB(24, 24, 28), RGB(72, 76, 86));
    canvas.Ellipse(4, 4, kKnobSize - 4, kKnobSize - 4, RGB(150, 156, 168), RGB(108, 114, 126));
    canvas.Ellipse(8, 6, 16, 11, RGB(140, 146, 158), RGB(140, 146, 158));
    return canvas.Take();
}

HBITMAP KnobMask()
{
    CBitmapCanvas canvas(kKnobSize, kKnobSize, kWhite);
    // Must keep the bounds of the rim in KnobBase, or the knob would lose pixels or gain a black
    // fringe.
    canvas.Ellipse(1, 1, kKnobSize - 1, kKnobSize - 1, kBlack, kBlack);
    return canvas.Take();
}

// The quick start's pictures: 32 x 32 on the button face, shaded with the 3-D colours.
constexpr int kQuickStartSize = 32;

CBitmapCanvas QuickStartCanvas()
{
    // Returned as a temporary, the canvas is built directly in the caller's variable, so its DC
    // and bitmap are never copied. The system colours are read at drawing time, and a finished
    // picture keeps them.
    return CBitmapCanvas(kQuickStartSize, kQuickStartSize, GetSysColor(COLOR_3DFACE));
}

void DrawFolder(CDC& dc, int x, int y, COLORREF crFill)
{
    const COLORREF crEdge = GetSysColor(COLOR_3DDKSHADOW);
    // The tab overlaps the body by one row, so the folder measures 24 x 20 in all: at 4, 7 it
    // fills columns 4 to 27 and rows 7 to 26.
    dc.FillSolidRect(x, y, 10, 4, crEdge);
    dc.FillSolidRect(x, y + 3, 24, 17, crEdge);
    dc.FillSolidRect(x + 1, y + 4, 22, 15, crFill);
    dc.FillSolidRect(x + 1, y + 4, 22, 1, GetSysColor(COLOR_3DHIGHLIGHT));
}

HBITMAP QuickStartOpen()
{
    CBitmapCanvas canvas = QuickStartCanvas();
    DrawFolder(canvas.DC(), 4, 7, RGB(236, 196, 72));
    // The sheet coming out of it.
    canvas.DC().FillSolidRect(10, 4, 14, 10, GetSysColor(COLOR_3DSHADOW));
    // The white reaches row 13, the last row of the shadow behind it, so the sheet has an edge on
    // three sides and none where it meets the folder.
    canvas.DC().FillSolidRect(11, 5, 12, 9, RGB(255, 255, 255));
    return canvas.Take();
}

HBITMAP QuickStartRecent()
{
    CBitmapCanvas canvas = QuickStartCanvas();
    DrawFolder(canvas.DC(), 2, 9, RGB(236, 196, 72));
    canvas.Ellipse(16, 14, 30, 28, GetSysColor(COLOR_3DDKSHADOW), RGB(255, 255, 255));
    // The two hands meet at 22, 21, near the middle of the disc, and show three o'clock.
    canvas.DC().FillSolidRect(22, 16, 1, 6, RGB(0, 0, 0));
    canvas.DC().FillSolidRect(22, 21, 5, 1, RGB(0, 0, 0));
    return canvas.Take();
}

HBITMAP QuickStartNew()
{
    CBitmapCanvas canvas = QuickStartCanvas();
    CDC& dc = canvas.DC();
    dc.FillSolidRect(7, 3, 18, 26, GetSysColor(COLOR_3DDKSHADOW));
    dc.FillSolidRect(8, 4, 16, 24, RGB(255, 255, 255));
    // The folded corner.
    dc.FillSolidRect(19, 4, 5, 5, GetSysColor(COLOR_3DSHADOW));
    // The lines start below the folded corner, which ends at row 8.
    for (int y : {12, 16, 20})
        dc.FillSolidRect(11, y, 10, 1, GetSysColor(COLOR_3DSHADOW));
    return canvas.Take();
}

HBITMAP QuickStartHelp()
{
    CBitmapCanvas canvas = QuickStartCanvas();
    canvas.Ellipse(3, 3, 29, 29, GetSysColor(COLOR_3DDKSHADOW), RGB(40, 96, 200));
    // A question mark in white blocks.
    CDC& dc = canvas.DC();
    const COLORREF crMark = RGB(255, 255, 255);
    dc.FillSolidRect(12, 8, 8, 2, crMark);
    dc.FillSolidRect(18, 10, 2, 5, crMark);
    dc.FillSolidRect(15, 14, 4, 2, crMark);
    dc.FillSolidRect(15, 16, 2, 3, crMark);
    // Rows 19 and 20 stay blue and separate the dot from the stem.
    dc.FillSolidRect(15, 21, 2, 2, crMark);
    return canvas.Take();
}

// The name is kept as a pointer, so it has to be a string that lasts, as the literals below do.
struct CNamedBitmap
{
    LPCTSTR pszName;
    PFNMAKEBITMAP pfnMake;
};

// Where a picture has a second name ending in 24BIT, both lead to the same maker, so the display's
// depth does not change the drawing. A new picture loaded through LoadColourDepthBitmap needs both
// of its names here.
constexpr CNamedBitmap kBitmaps[] = {
    {"IDB_VERT_FADER_THUMB_GREY", &VertFaderThumb},
    {"IDB_VERT_FADER_THUMB_GREY_24BIT", &VertFaderThumb},
    {"IDB_HORZ_FADER_THUMB_BASE", &HorzFaderThumbBase},
    {"IDB_HORZ_FADER_THUMB_ALPHA", &HorzFaderThumbMask},
    {"IDB_PAN_THUMBS_PLAIN", &PanThumbPlain},
    {"IDB_PAN_THUMB_ALPHA_MASK", &PanThumbMask},
    {"IDB_PAN", &PanBackground},
    {"IDB_PAN_24BIT", &PanBackground},
    {"IDB_HORZ_FADER_BACKGROUND", &SendPlain},
    {"IDB_HORZ_FADER_BACKGROUND_24BIT", &SendPlain},
    {"IDB_HORZ_FADER_REVERB", &SendReverb},
    {"IDB_HORZ_FADER_REVERB_24BIT", &SendReverb},
    {"IDB_HORZ_FADER_CHORUS", &SendChorus},
    {"IDB_HORZ_FADER_CHORUS_24BIT", &SendChorus},
    {"IDB_HORZ_FADER_LIT_8BIT", &SendLit},
    {"IDB_HORZ_FADER_LIT_24BIT", &SendLit},
    {"IDB_AUX_PRE_BTN", &AuxPreButton},
    {"IDB_AUX_PRE_BTN_24BIT", &AuxPreButton},
    {"IDB_AUX_POST_BTN", &AuxPostButton},
    {"IDB_AUX_POST_BTN_24BIT", &AuxPostButton},
    {"IDB_MENU_GLINT_SMALL", &MenuGlintSmall},
    {"IDB_MENU_GLINT_SMALL_24BIT", &MenuGlintSmall},
    {"IDB_MENUBUTTON_BACKGROUND", &MenuButtonBackground},
    {"IDB_MENUBUTTON_BACKGROUND_24BIT", &MenuButtonBackground},
    {"IDB_CONSOLE_BACKGROUND", &ConsoleBackground},
    {"IDB_KNOB_BASE", &KnobBase},
    {"IDB_KNOB_BASE_ALPHA", &KnobMask},
    {"QS_OPEN", &QuickStartOpen},
    {"QS_RECENT", &QuickStartRecent},
    {"QS_NEW", &QuickStartNew},
    {"QS_HELP", &QuickStartHelp},
};

} // namespace

void RegisterControlBitmaps()
{
    // Passes on functions, not bitmaps. It has to run before the first load by one of these names.
    for (const CNamedBitmap& bitmap : kBitmaps)
        RegisterNamedBitmap(bitmap.pszName, bitmap.pfnMake);
}

HBITMAP LoadColourDepthBitmap(LPCTSTR psz8Bit, LPCTSTR psz24Bit)
{
    // Exactly 256 colours still takes psz8Bit, while 65536 takes psz24Bit. The zero sizes keep the
    // picture's own width and height.
    return static_cast<HBITMAP>(LoadImage(nullptr, GetDisplayColorCount() > 256 ? psz24Bit : psz8Bit, IMAGE_BITMAP, 0,
                                          0, LR_CREATEDIBSECTION));
}
