/*
 * Gives the controls their starting look and converts between values and the geometry they are
 * drawn with. Constructors take skins and colours from the panel's shared set; SetRect then fixes
 * the rectangles that the conversions read, so a control needs its layout before positions mean
 * anything. The slider works along a track stored by SetRect, while the knob and meter compute
 * from the body at each call. A text builds its content on request from its caption, value source
 * and target track.
 */
#include "panels/Controls.h"

#include <algorithm>
#include <cmath>

#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Panel.h"
#include "panels/PanelDisplay.h"
#include "panels/Widget.h"

namespace {

// A skin as a control's bitmap, keyed by the skin image's identity so that it counts as
// custom whenever the skin holds an image.
void TakeSkin(CWidgetCtl& control, EPanelSkin skin, bool bForeground)
{
    const CSharedBitmap& bitmap = GetPanelSkin(skin);
    if (bForeground)
        control.SetForeground(bitmap, bitmap.GetIdentity());
    else
        control.SetBackground(bitmap, bitmap.GetIdentity());
}

}   // namespace

CWButton::CWButton(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bValueShown = FALSE;
    TakeSkin(*this, EPanelSkin::kButtonBack, false);
    TakeSkin(*this, EPanelSkin::kButtonFore, true);
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonHighlight),
              GetPanelSysColor(EPanelSysColor::kButtonFace));
}

// The same skin the constructor takes, so the default and the starting image agree; the two must
// be changed together.
CSharedBitmap CWButton::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kButtonFore);
}

CSharedBitmap CWButton::GetDefaultBackground() const
{
    return GetPanelSkin(EPanelSkin::kButtonBack);
}

CWKnob::CWKnob(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bSquareBody = TRUE;
    TakeSkin(*this, EPanelSkin::kKnobBack, false);
    TakeSkin(*this, EPanelSkin::kKnobFore, true);
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonHighlight),
              GetPanelSysColor(EPanelSysColor::kButtonFace));
}

CSharedBitmap CWKnob::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kKnobFore);
}

CSharedBitmap CWKnob::GetDefaultBackground() const
{
    return GetPanelSkin(EPanelSkin::kKnobBack);
}

CWSlider::CWSlider(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    // Unlike the button and knob, the slider takes a skin for its foreground alone, which serves
    // as the thumb.
    TakeSkin(*this, EPanelSkin::kSliderFore, true);
    SetColors(RGB(0, 128, 0), GetPanelSysColor(EPanelSysColor::kButtonFace));
}

CSharedBitmap CWSlider::GetDefaultForeground() const
{
    return GetPanelSkin(EPanelSkin::kSliderFore);
}

void CWSlider::SetRect(int x, int y, int nWidth, int nHeight)
{
    CWidgetCtl::SetRect(x, y, nWidth, nHeight);
    const int nBodyWidth = m_body.right - m_body.left;
    const int nBodyHeight = m_body.bottom - m_body.top;
    const bool bHorizontal = IsHorizontal();
    const int nLength = bHorizontal ? nBodyWidth : nBodyHeight;
    const CSharedBitmap& thumb = m_foreBitmap;
    if (DrawsForegroundImage()) {
        // Scales the thumb image to the body's thickness and keeps its proportions: an image 20
        // wide and 40 high in a horizontal body 30 high gives a length of 20 * 30 / 40 = 15.
        const int nThumb = bHorizontal ? thumb.GetWidth() * nBodyHeight / thumb.GetHeight()
                                       : thumb.GetHeight() * nBodyWidth / thumb.GetWidth();
        m_nThumbSize = std::min(nThumb, nLength - 1);
    } else {
        m_nThumbSize = nLength < kPlainThumbSize + 1 ? nLength - 1 : kPlainThumbSize;
    }
    // Without a panel the track keeps its former value. At first that is empty, and PosToValue
    // then answers range end a.
    if (!m_pWidget || !m_pWidget->GetPanel())
        return;
    const int w = std::max(nBodyWidth, 1);
    const int h = std::max(nBodyHeight, 1);
    // For a 13-pixel thumb this is 7. A horizontal body from 0 to 100 gets a track from 7 to 93,
    // and ThumbRect places the thumb at 1 to 14 for one end and at 87 to 100 for the other, inside
    // the body both times.
    const int nHalf = (m_nThumbSize + 2) / 2;
    if (bHorizontal) {
        const int nTop = m_body.top + (h - 3) / 2 + 1;
        m_track = {m_body.left + nHalf, nTop, m_body.right - nHalf, nTop + 4};
    } else {
        const int nLeft = m_body.left + (w - 3) / 2 + 1;
        m_track = {nLeft, m_body.top + nHalf, nLeft + 4, m_body.bottom - nHalf};
    }
}

// Values grow to the right, or upwards on a vertical slider, where y falls as the value rises.
// MulDiv rounds to the nearest pixel: with range 0 to 127 and a track from 7 to 93, value 64 lies
// 43 pixels along, at 50, and PosToValue(50) gives 64 again.
int CWSlider::ValueToPos(int nValue) const
{
    if (IsHorizontal())
        return m_track.left + MulDiv(nValue - m_nRangeA, m_track.right - m_track.left,
                                     m_nRangeB - m_nRangeA);
    return m_track.bottom - MulDiv(nValue - m_nRangeA, m_track.bottom - m_track.top,
                                   m_nRangeB - m_nRangeA);
}

int CWSlider::PosToValue(int nPos) const
{
    // Positions are not limited here: one outside the track gives a value outside the range, so
    // callers clamp the result. The width and height tests keep an empty track from becoming a
    // divisor.
    const int nWidth = m_track.right - m_track.left;
    const int nHeight = m_track.bottom - m_track.top;
    if (IsHorizontal())
        return nWidth > 0 ? m_nRangeA + MulDiv(nPos - m_track.left, m_nRangeB - m_nRangeA, nWidth)
                          : m_nRangeA;
    return nHeight > 0 ? m_nRangeA + MulDiv(m_track.bottom - nPos, m_nRangeB - m_nRangeA, nHeight)
                       : m_nRangeA;
}

int CWSlider::GetShownValue(int nValue) const
{
    // std::clamp needs the smaller bound first, hence GetMin and GetMax instead of the range ends.
    return m_bEnabled ? std::clamp(nValue, GetMin(), GetMax()) : m_nRangeA;
}

RECT CWSlider::ThumbRect(int nValue) const
{
    const int nStart = ValueToPos(GetShownValue(nValue)) - m_nThumbSize / 2;
    const bool bHorizontal = IsHorizontal();
    RECT rect = bHorizontal ? RECT{nStart, m_body.top, nStart + m_nThumbSize, m_body.bottom}
                            : RECT{m_body.left, nStart, m_body.right, nStart + m_nThumbSize};
    // The thumb image leaves one pixel free all round.
    if (DrawsForegroundImage() && m_body.right - m_body.left > 2 && m_body.bottom - m_body.top > 2)
        InflateRect(&rect, -1, -1);
    return rect;
}

POINT CWKnob::GetCentre() const
{
    return {m_body.left + (m_body.right - m_body.left) / 2,
            m_body.top + (m_body.bottom - m_body.top) / 2};
}

POINT CWKnob::ValueToPoint(int nValue, int cx, int cy) const
{
    int r = std::min(m_body.right - m_body.left, m_body.bottom - m_body.top) / 2;
    if (DrawsForegroundImage())
        r = r * 4 / 5;
    // A range of no width would divide by zero; with 1 in its place the pointer rests at the start
    // angle.
    const int d = m_nRangeB == m_nRangeA ? 1 : m_nRangeB - m_nRangeA;
    // Angles are in radians and y grows downwards, so 2.36 points down and left. In a 40-pixel
    // square body without an image the tip is 18 pixels out, and range end a lies at (cx - 12, cy
    // + 12).
    const double dAngle = (nValue - m_nRangeA) * 4.71 / d + 2.36;
    return {cx + static_cast<int>(std::trunc(std::cos(dAngle) * (r - 2))),
            cy + static_cast<int>(std::trunc((r - 2) * std::sin(dAngle)))};
}

int CWKnob::PointToValue(int x, int y) const
{
    const POINT centre = GetCentre();
    int dx = x - centre.x;
    int dy = y - centre.y;
    if (dx == 0 && dy == 0)
        dx = dy = 1;
    // This factor, a little more than 180 / pi, puts straight down just past 90 degrees.
    double dDegrees = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 57.295827908797776;
    if (dDegrees > 45 && dDegrees <= 90)
        dDegrees = 45;
    else if (dDegrees > 90 && dDegrees < 135)
        dDegrees = 135;
    // Turns the angle into degrees travelled from range end a, from 0 to 270. With range 0 to 127,
    // pointing right is 0 degrees, so g is -135 + 360 = 225 and the value 127 * 225 / 270, cut to
    // 105.
    double g = dDegrees - 135;
    if (g < 0)
        g += 360;
    return m_nRangeA + static_cast<int>(std::trunc((m_nRangeB - m_nRangeA) * g / 270));
}

int CWKnob::GetShownValue() const
{
    const int nValue = m_bEnabled ? (m_pWidget ? m_pWidget->GetValue() : m_nRangeA)
                                  : (GetMax() - GetMin()) / 2;
    return std::clamp(nValue, GetMin(), GetMax());
}

CWLed::CWLed(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_bSquareBody = TRUE;
    m_bCaptionShown = FALSE;
    m_bValueShown = FALSE;
    SetColors(RGB(255, 0, 0), RGB(64, 64, 64));
}

CWMeter::CWMeter(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    SetColors(RGB(0, 255, 0), RGB(0, 0, 0));
}

RECT CWMeter::GetLitRect() const
{
    // Keeps the division valid when both range ends are equal.
    const int d = m_nRangeB == m_nRangeA ? 1 : m_nRangeB - m_nRangeA;
    const int nOffset = (m_pWidget ? m_pWidget->GetValue() : m_nRangeA) - m_nRangeA;
    if (IsHorizontal())
        return {m_body.left + 1, m_body.top,
                m_body.left + MulDiv(m_body.right - m_body.left - 1, nOffset, d), m_body.bottom};
    // The bar grows up from the bottom: in a body 101 high with range 0 to 127, value 64 lights
    // MulDiv(100, 64, 127) = 50 pixels.
    return {m_body.left + 1, m_body.bottom - MulDiv(m_body.bottom - m_body.top - 1, nOffset, d),
            m_body.right, m_body.bottom};
}

CWText::CWText(CWidget* pWidget) : CWidgetCtl(pWidget)
{
    m_pCaptionFont = GetPanelValueFont();
    SetColors(GetPanelSysColor(EPanelSysColor::kButtonText),
              GetPanelSysColor(EPanelSysColor::kButtonText));
}

void CWText::SetRect(int x, int y, int nWidth, int nHeight)
{
    // The base layout is not called, so the position, the inner and body rectangles and the bands
    // must all be set here. The bands get no height, one at the top edge and one at the bottom.
    m_position = {x, y, x + nWidth, y + nHeight};
    const int nFrame = m_bFrame ? 1 : 0;
    const RECT inner = {x + nFrame, y + nFrame, x + nWidth - nFrame, y + nHeight - nFrame};
    SetInnerAndBody(inner, inner);
    SetBands({inner.left, inner.top, inner.right, inner.top},
             {inner.left, inner.bottom, inner.right, inner.bottom});
}

void CWImage::SetRect(int x, int y, int nWidth, int nHeight)
{
    m_position = {x, y, x + nWidth, y + nHeight};
    SetInnerAndBody(m_position, m_position);
    SetBands({x, y, x + nWidth, y}, {x, y + nHeight, x + nWidth, y + nHeight});
}

namespace {

constexpr size_t kMaxTextContent = 255;

// The caption as a format for the value: "%d" is the value, "%%" one per-cent sign.
std::string FormatValue(const std::string& strFormat, int nValue)
{
    // An empty caption shows the bare number.
    if (strFormat.empty())
        return std::to_string(nValue);
    std::string strOut;
    for (size_t i = 0; i < strFormat.size(); ++i) {
        // Looking one character ahead is bounded by the length, so a "%" at the end is copied as
        // it is, like any other unknown pair. "%d%%" with value 50 gives "50%".
        if (strFormat[i] == '%' && i + 1 < strFormat.size() && strFormat[i + 1] == 'd') {
            strOut += std::to_string(nValue);
            ++i;
        } else if (strFormat[i] == '%' && i + 1 < strFormat.size() && strFormat[i + 1] == '%') {
            strOut += '%';
            ++i;
        } else {
            strOut += strFormat[i];
        }
    }
    return strOut;
}

}   // namespace

std::string CWText::GetContent() const
{
    // Without a value source the caption is not treated as a format, so "%d" and "%%" stay as
    // typed.
    CDependent* pSource = m_pWidget ? m_pWidget->GetValueSourceNode() : nullptr;
    std::string strContent =
        pSource ? FormatValue(m_strCaption, pSource->GetValue()) : m_strCaption;
    // Cut before the search, so a track name placeholder that crosses the limit is no longer
    // found.
    strContent.resize(std::min(strContent.size(), kMaxTextContent));
    static const std::string kTrackName = "$TrackName$";
    const size_t nAt = strContent.find(kTrackName);
    // Track numbers count from 1 and GetTrack from 0. A number below 1 means no track, and the
    // placeholder then stays in the text.
    const int nNumber = m_pWidget ? m_pWidget->GetTrackNumber() : -1;
    CPanel* pPanel = m_pWidget ? m_pWidget->GetPanel() : nullptr;
    CTrack* pTrack = nNumber >= 1 && pPanel && pPanel->GetSeq()
                         ? pPanel->GetSeq()->GetTrack(nNumber - 1)
                         : nullptr;
    if (nAt != std::string::npos && pTrack) {
        strContent.replace(nAt, kTrackName.size(), pTrack->GetName().c_str());
        // The name may be longer than the 11 characters it replaces: 255 characters with a
        // 20-character name become 264 and are cut again.
        strContent.resize(std::min(strContent.size(), kMaxTextContent));
    }
    return strContent;
}
