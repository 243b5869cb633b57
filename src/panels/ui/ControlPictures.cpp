/*
 * Draws the picture of each control kind from the control's state and rectangles. Most kinds use
 * an image if the control has one to draw, and otherwise a plain figure made of colours, edges and
 * checkers. Sliders and knobs also have a change routine: the slider composes its body off-screen
 * and copies the thumb areas, while the knob repaints its face under the old pointer and then
 * draws the new one. Both hold a CCoveringExcluded meanwhile, so that widgets in front are not
 * painted over.
 */
#include "panels/ui/ControlPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/ui/DrawHelpers.h"
#include "panels/Controls.h"
#include "panels/PanelDisplay.h"
#include "panels/Widget.h"
#include "panels/ui/ControlDrawing.h"
#include "panels/ui/PanelFonts.h"
#include "panels/ui/SharedBitmapDrawing.h"
#include "platform/base/CRect.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF Highlight()
{
    return GetPanelSysColor(EPanelSysColor::kButtonHighlight);
}

COLORREF Shadow()
{
    return GetPanelSysColor(EPanelSysColor::kButtonShadow);
}

int Width(const RECT& rect)
{
    return rect.right - rect.left;
}

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

RECT Shrunk(const RECT& rect, int n)
{
    return {rect.left + n, rect.top + n, rect.right - n, rect.bottom - n};
}

// An 8 x 8 checkerboard (rows AA and 55) mixing the two colours.
void FillChecker(CDC& dc, const RECT& rect, COLORREF first, COLORREF second)
{
    // Strips cut from a small control can be empty or inverted: a box 4 pixels high, shrunk by 2
    // on each side, has no height left.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    static const BYTE kRows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                   0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, kRows);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    // A monochrome pattern takes the text colour for its clear bits and the background colour for
    // its set bits, so both are lent to the context and put back afterwards.
    const COLORREF oldText = dc.SetTextColor(first);
    const COLORREF oldBack = dc.SetBkColor(second);
    dc.FillRect(&rect, &brush);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

// LineTo leaves out the end point: a line from x = 3 to x = 8 covers pixels 3 to 7.
void Line(CDC& dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* pOld = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(pOld);
}

void Outline(CDC& dc, const RECT& rect, COLORREF color)
{
    CBrush brush(color);
    dc.FrameRect(&rect, &brush);
}

// An ellipse in the box, filled and outlined; a null fill leaves the inside as it is.
void Ellipse(CDC& dc, const RECT& box, const COLORREF* pFill, COLORREF outline)
{
    CPen pen(PS_SOLID, 1, outline);
    CBrush brush;
    if (pFill)
        brush.CreateSolidBrush(*pFill);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = pFill ? dc.SelectObject(&brush)
                              : static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
    dc.Ellipse(&box);
    // Pen and brush have to leave the context before their destructors run, since GDI does not
    // delete a selected object.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void Arc(CDC& dc, const RECT& box, POINT from, POINT to, COLORREF color)
{
    CPen pen(PS_SOLID, 1, color);
    CPen* pOld = dc.SelectObject(&pen);
    dc.Arc(box.left, box.top, box.right, box.bottom, from.x, from.y, to.x, to.y);
    dc.SelectObject(pOld);
}

// A sunken ring on the box: shadow over the upper-left half, highlight over the lower-right.
void SunkenRing(CDC& dc, const RECT& box, COLORREF upperLeft, COLORREF lowerRight)
{
    // GDI arcs run counter-clockwise by default, so the way from top right to bottom left passes
    // over the top and left sides, and the way back over the bottom and right.
    const POINT topRight = {box.right, box.top};
    const POINT bottomLeft = {box.left, box.bottom};
    Arc(dc, box, topRight, bottomLeft, upperLeft);
    Arc(dc, box, bottomLeft, topRight, lowerRight);
}

// The bitmap drawn into the body with transparency and no tint, one pixel inside.
bool DrawInsideBody(CDC& dc, const CWidgetCtl& control, const CSharedBitmap& image)
{
    const RECT& body = control.GetBody();
    // Taking one pixel off each side must leave something: a body 3 wide gets an image 1 wide, one
    // of 2 gets none. On false the callers draw their plain figure.
    if (Width(body) <= 2 || Height(body) <= 2)
        return false;
    DrawPanelImageTransparent(dc, image, body.left + 1, body.top + 1, Width(body) - 2,
                              Height(body) - 2, kWhite);
    return true;
}

// --- slider ---------------------------------------------------------------------------------

void DrawTrack(CDC& dc, const CWSlider& slider)
{
    const RECT& body = slider.GetBody();
    // Needed under an image too, which is transparent in places and stops one pixel short of the
    // body's edge.
    PaintBackgroundRequest(dc, slider, body);
    if (slider.DrawsBackgroundImage() && DrawInsideBody(dc, slider, slider.GetBackground()))
        return;
    dc.FillSolidRect(&slider.GetTrack(), kBlack);
}

// The plain thumb at its rectangle: a black frame, a raised face in the background colour,
// chequered ends and three grip lines across its middle.
void DrawPlainThumb(CDC& dc, const CWSlider& slider, const RECT& thumb)
{
    const bool bHorizontal = slider.IsHorizontal();
    Outline(dc, thumb, kBlack);
    const RECT face = Shrunk(thumb, 1);
    dc.FillSolidRect(&face, slider.GetBackgroundColor());
    DrawRaisedEdge(&dc, &face);
    const RECT inner = Shrunk(thumb, 2);
    const COLORREF back = slider.GetBackgroundColor();
    if (bHorizontal) {
        FillChecker(dc, {inner.left, inner.top, inner.left + 2, inner.bottom}, back, Highlight());
        FillChecker(dc, {inner.right - 2, inner.top, inner.right, inner.bottom}, back, Shadow());
    } else {
        FillChecker(dc, {inner.left, inner.top, inner.right, inner.top + 2}, back, Highlight());
        FillChecker(dc, {inner.left, inner.bottom - 2, inner.right, inner.bottom}, back, Shadow());
    }
    const int t = slider.GetThumbSize();
    const int nAcross = bHorizontal ? Height(thumb) : Width(thumb);
    // The grip lines keep an eighth of the breadth clear at each end, but at least 2 pixels. For a
    // breadth of 24, i is 3 and the lines cover pixels 3 to 20, as LineTo omits 21.
    const int i = std::max(nAcross / 8, 2);
    // With a thumb size of 11, m is 5 and the lines lie at 4, 5 and 6 in shadow, foreground and
    // highlight colour.
    const int m = t / 2;
    const COLORREF colors[3] = {Shadow(), slider.GetForegroundColor(), Highlight()};
    for (int k = -1; k <= 1; ++k) {
        if (bHorizontal)
            Line(dc, thumb.left + m + k, thumb.top + i, thumb.left + m + k, thumb.top + nAcross - i,
                 colors[k + 1]);
        else
            Line(dc, thumb.left + i, thumb.top + m + k, thumb.left + nAcross - i, thumb.top + m + k,
                 colors[k + 1]);
    }
}

void DrawThumb(CDC& dc, const CWSlider& slider, int nValue)
{
    const RECT thumb = slider.ThumbRect(nValue);
    const RECT& body = slider.GetBody();
    // Tests the body, not the thumb, by the same limit as DrawInsideBody, so a body too small for
    // a track image gets a plain thumb as well.
    if (slider.DrawsForegroundImage() && Width(body) > 2 && Height(body) > 2)
        DrawPanelImageTransparent(dc, slider.GetForeground(), thumb.left, thumb.top, Width(thumb),
                                  Height(thumb), kWhite);
    else
        DrawPlainThumb(dc, slider, thumb);
}

// --- knob -----------------------------------------------------------------------------------

void DrawFace(CDC& dc, const CWKnob& knob)
{
    const RECT& body = knob.GetBody();
    // The face is a square of the shorter side at the body's top left corner: a body of 40 by 30
    // gives a face of 30.
    const int s = std::min(Width(body), Height(body));
    if (knob.DrawsBackgroundImage() && s > 2) {
        DrawPanelImageTransparent(dc, knob.GetBackground(), body.left + 1, body.top + 1, s - 2,
                                  s - 2, kWhite);
        return;
    }
    const RECT circle = {body.left, body.top, body.left + s, body.top + s};
    const COLORREF back = knob.GetBackgroundColor();
    Ellipse(dc, circle, &back, kBlack);
    // White above and shadow below, the reverse of the LED's ring, make the face look raised.
    SunkenRing(dc, Shrunk(circle, 1), kWhite, Shadow());
}

// The box the pointer covers at the tip.
RECT PointerBox(const CWKnob& knob, POINT tip, POINT centre)
{
    if (knob.DrawsForegroundImage()) {
        const CSharedBitmap& image = knob.GetForeground();
        // For an image 16 wide, (16 + 1) / 2 is 8, so the box runs from tip.x - 8 up to, but not
        // including, tip.x + 8.
        const int x = tip.x - (image.GetWidth() + 1) / 2;
        const int y = tip.y - (image.GetHeight() + 1) / 2;
        return {x, y, x + image.GetWidth(), y + image.GetHeight()};
    }
    // The margin takes in the lines that DrawPointer shifts left and up by one pixel; right and
    // bottom get one more because those edges are exclusive. Tip (30, 20) and centre (40, 40) give
    // 29, 19 to 42, 42.
    return {std::min(tip.x, centre.x) - 1, std::min(tip.y, centre.y) - 1,
            std::max(tip.x, centre.x) + 2, std::max(tip.y, centre.y) + 2};
}

// Showing and hiding compute the tip alike, so hiding a value clears just where showing it drew.
// Hiding repaints the face through a clip on the pointer's box, which brings back an image face as
// well as a plain one.
void DrawPointer(CDC& dc, const CWKnob& knob, int nValue, bool bShow)
{
    // A value out of range is drawn at the nearer end. std::clamp requires that the minimum does
    // not exceed the maximum.
    nValue = std::clamp(nValue, knob.GetMin(), knob.GetMax());
    const POINT centre = knob.GetCentre();
    const POINT tip = knob.ValueToPoint(nValue, centre.x, centre.y);
    if (!bShow) {
        const RECT box = PointerBox(knob, tip, centre);
        RestoreControlClip(dc, &box);
        DrawFace(dc, knob);
        // Goes back to the covering exclusion alone; otherwise the new pointer would be cut to the
        // old one's box.
        RestoreControlClip(dc);
        return;
    }
    if (knob.DrawsForegroundImage()) {
        const RECT box = PointerBox(knob, tip, centre);
        DrawPanelImageTransparent(dc, knob.GetForeground(), box.left, box.top, kOwnImageSize,
                                  kOwnImageSize, kWhite);
        return;
    }
    const COLORREF color = knob.GetForegroundColor();
    // Three thin lines, one shifted left, one up and one in place, thicken the pointer whatever
    // its direction.
    Line(dc, tip.x - 1, tip.y, centre.x - 1, centre.y, color);
    Line(dc, tip.x, tip.y - 1, centre.x, centre.y - 1, color);
    Line(dc, tip.x, tip.y, centre.x, centre.y, color);
}

// --- LED ------------------------------------------------------------------------------------

void DrawPlainLed(CDC& dc, const CWLed& led, COLORREF color)
{
    const RECT& body = led.GetBody();
    const int w = Width(body);
    // The height follows from the width; the body's own bottom is not used.
    const RECT square = {body.left, body.top, body.right, body.top + w};
    SunkenRing(dc, square, Shadow(), Highlight());
    // One pixel smaller at the right and bottom, so that the ring's lower right edge stays in
    // sight.
    Ellipse(dc, {body.left, body.top, body.right - 1, body.top + w - 1}, &color, kBlack);
    if (led.HasPixelGlint()) {
        dc.SetPixel(body.left + 2, body.top + 3, kWhite);
        dc.SetPixel(body.left + 3, body.top + 2, kWhite);
        return;
    }
    // For a width of 17, c is 16 * 5 / 8 = 10, and the glint's box runs from 3 to 7 both ways with
    // its centre at 5. The arc then goes from straight above the centre round to almost due left.
    const int c = (w - 1) * 5 / 8;
    Arc(dc, {body.left + 3, body.top + 3, body.left + c - 3, body.top + c - 3},
        {body.left + 5, body.top}, {body.left, body.top + 4}, Highlight());
}

}   // namespace

void DrawSlider(CDC& dc, CWSlider& slider)
{
    DrawTrack(dc, slider);
    DrawThumb(dc, slider, slider.GetWidget() ? slider.GetWidget()->GetValue() : slider.GetRangeA());
    DrawControlValue(dc, slider);
}

// The slider must have a widget. The printed value is renewed whenever the values differ, the
// picture only if the thumb's position does too: with more values than pixels, some steps move
// nothing.
void DrawSliderChange(CDC& dc, CWSlider& slider, int nOldValue)
{
    const int nValue = slider.GetWidget()->GetValue();
    if (nOldValue == nValue)
        return;
    CCoveringExcluded covering(dc, slider);
    DrawControlValue(dc, slider);
    if (slider.ValueToPos(nOldValue) == slider.ValueToPos(nValue))
        return;
    // The body is composed off-screen and only the old and new thumb areas reach the target.
    const RECT& body = slider.GetBody();
    if (Width(body) <= 0 || Height(body) <= 0)
        return;
    CDC composed;
    composed.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // Made from dc, because a new memory context holds a one-pixel monochrome bitmap and would
    // yield a monochrome one.
    bitmap.CreateCompatibleBitmap(&dc, Width(body), Height(body));
    CBitmap* pOld = composed.SelectObject(&bitmap);
    // Puts the body's corner on the bitmap's first pixel, so the drawing routines and the copy
    // below can keep to panel coordinates.
    composed.SetWindowOrg(body.left, body.top);
    DrawTrack(composed, slider);
    // Only the new thumb is composed, so copying the old thumb's area brings back what lies behind
    // it.
    DrawThumb(composed, slider, nValue);
    const RECT oldThumb = slider.ThumbRect(nOldValue);
    const RECT newThumb = slider.ThumbRect(nValue);
    auto copy = [&](const RECT& area) {
        RECT part;
        // Held to the body, since the bitmap has nothing beyond it.
        if (IntersectRect(&part, &area, &body))
            dc.BitBlt(part.left, part.top, Width(part), Height(part), &composed, part.left,
                      part.top, SRCCOPY);
    };
    RECT overlap;
    // Overlapping thumbs are copied at once, so no half-moved thumb shows: 10 to 20 and 15 to 25
    // go over as 10 to 25. Separate ones go over singly and the stretch between them is left
    // alone.
    if (IntersectRect(&overlap, &oldThumb, &newThumb)) {
        RECT both;
        UnionRect(&both, &oldThumb, &newThumb);
        copy(both);
    } else {
        copy(oldThumb);
        copy(newThumb);
    }
    // The bitmap, declared after composed, is destroyed before it and so must be deselected first.
    composed.SelectObject(pOld);
}

void DrawKnob(CDC& dc, CWKnob& knob)
{
    DrawFace(dc, knob);
    DrawPointer(dc, knob, knob.GetShownValue(), true);
}

void DrawKnobChange(CDC& dc, CWKnob& knob, int nOldValue)
{
    // A disabled knob gets neither a new value nor a new pointer here.
    if (nOldValue == knob.GetWidget()->GetValue() || !knob.IsEnabled())
        return;
    CCoveringExcluded covering(dc, knob);
    DrawControlValue(dc, knob);
    // Hiding comes first: the two pointer boxes can overlap, and a later hide would wipe part of
    // the new pointer.
    DrawPointer(dc, knob, nOldValue, false);
    DrawPointer(dc, knob, knob.GetShownValue(), true);
}

void DrawButton(CDC& dc, CWButton& button)
{
    const RECT& body = button.GetBody();
    const bool bOn = button.IsOn();
    if (bOn ? button.DrawsForegroundImage() : button.DrawsBackgroundImage()) {
        if (DrawInsideBody(dc, button, bOn ? button.GetForeground() : button.GetBackground()))
            return;
    }
    dc.FillSolidRect(&body, bOn ? button.GetForegroundColor() : button.GetBackgroundColor());
    Outline(dc, body, kBlack);
    const RECT edge = Shrunk(body, 1);
    if (bOn) {
        DrawSunkenEdge(&dc, &edge);
        return;
    }
    DrawRaisedEdge(&dc, &edge);
    const RECT inner = Shrunk(body, 2);
    const COLORREF back = button.GetBackgroundColor();
    FillChecker(dc, {inner.left, inner.top, inner.right, inner.top + 2}, back, Highlight());
    FillChecker(dc, {inner.left, inner.bottom - 2, inner.right, inner.bottom}, back, Shadow());
}

void DrawLed(CDC& dc, CWLed& led)
{
    // The disc does not reach the corners of its square, nor an image the edge of the body, so the
    // parent's background has to show there.
    PaintBackgroundRequest(dc, led, led.GetBody());
    const bool bOn = led.IsOn();
    if (bOn ? led.DrawsForegroundImage() : led.DrawsBackgroundImage()) {
        if (DrawInsideBody(dc, led, bOn ? led.GetForeground() : led.GetBackground()))
            return;
    }
    DrawPlainLed(dc, led, bOn ? led.GetForegroundColor() : led.GetBackgroundColor());
}

void DrawMeter(CDC& dc, CWMeter& meter)
{
    const RECT& body = meter.GetBody();
    const RECT lit = meter.GetLitRect();
    // Starts where the lit part ends: for a horizontal body from 0 to 100 and lit.right at 40 it
    // covers 40 to 98, leaving column 99 to the frame.
    const RECT rest = meter.IsHorizontal() ? RECT{lit.right, body.top, body.right - 1, body.bottom}
                                           : RECT{body.left + 1, body.top, body.right, lit.top};
    auto fill = [&](const RECT& part, bool bForeground) {
        if (part.right <= part.left || part.bottom <= part.top)
            return;
        if (bForeground ? meter.DrawsForegroundImage() : meter.DrawsBackgroundImage())
            DrawPanelImageStretched(dc, bForeground ? meter.GetForeground() : meter.GetBackground(),
                                    body, part);
        else
            dc.FillSolidRect(&part, bForeground ? meter.GetForegroundColor()
                                                : meter.GetBackgroundColor());
    };
    fill(lit, true);
    fill(rest, false);
    // Drawn after the fills, which reach the body's edge. Polyline omits its last pixel, but the
    // fifth point repeats the first, which is already drawn.
    const POINT frame[5] = {{body.left, body.bottom - 1},
                            {body.left, body.top},
                            {body.right - 1, body.top},
                            {body.right - 1, body.bottom - 1},
                            {body.left, body.bottom - 1}};
    CPen pen(PS_SOLID, 1, kBlack);
    CPen* pOld = dc.SelectObject(&pen);
    dc.Polyline(frame, 5);
    dc.SelectObject(pOld);
}

void DrawTextControl(CDC& dc, CWText& text)
{
    const RECT& body = text.GetBody();
    PaintBackgroundRequest(dc, text, body);
    if (!text.IsVisible() || text.GetCaption().empty())
        return;
    CFont* pOldFont =
        dc.SelectObject(GetPanelDrawingFont(text.GetCaptionFont(), GetPanelValueFont()));
    dc.SetBkMode(TRANSPARENT);
    // The value chooses the text colour: at GetRangeA() it is the control's background colour,
    // used here for the letters and not as a fill. A control without a widget counts as standing
    // there, and a disabled one ignores the value.
    const int nValue = text.GetWidget() ? text.GetWidget()->GetValue() : text.GetRangeA();
    dc.SetTextColor(!text.IsEnabled() ? GetPanelSysColor(EPanelSysColor::kButtonText)
                    : nValue == text.GetRangeA() ? text.GetBackgroundColor()
                                                 : text.GetForegroundColor());
    const std::string strContent = text.GetContent();
    const int nLength = static_cast<int>(strContent.size());
    RECT rect = body;
    // Measured after the font is selected, as GetTextExtent goes by the context's current font. In
    // a body 100 wide, content of 120 wraps from the left, while content of 100 stays on one
    // centred line.
    if (dc.GetTextExtent(strContent.c_str(), nLength).cx > Width(body))
        dc.DrawText(strContent.c_str(), nLength, &rect, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    else
        dc.DrawText(strContent.c_str(), nLength, &rect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(pOldFont);
}

void DrawImageControl(CDC& dc, CWImage& image)
{
    if (!image.IsVisible())
        return;
    const RECT& body = image.GetBody();
    const bool bBody = Width(body) > 0 && Height(body) > 0;
    // A custom foreground wins over a custom background. With neither, or with an empty body, a
    // raised frame is drawn at the control's position around the parent's background.
    if (bBody && (image.HasCustomForeground() || image.HasCustomBackground())) {
        DrawPanelImage(dc, image.HasCustomForeground() ? image.GetForeground() : image.GetBackground(),
                       body.left, body.top, Width(body), Height(body));
        return;
    }
    DrawRaisedEdge(&dc, &image.GetPosition());
    PaintBackgroundRequest(dc, image, Shrunk(image.GetPosition(), 1));
}
