/*
 * Draws level meters with one or two bars, optional clip lights and a dB scale, and small round
 * indicator lights. Update reads the source that the host supplies, stores the levels per channel,
 * turns them into pixels and invalidates only the strips that changed; OnPaint then draws from the
 * stored pixels. CMeterCtrl holds the state and the drawing order, while its vertical and
 * horizontal classes supply the geometry. Pixels depend on the layout, the range and the top
 * level, so a change to one of these must be followed by RecalcPixels. CPeakIndicator counts
 * updates and paints to time its switching off.
 */
#include "uikit/ui/MeterCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audioengine/AudMeter.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ControlDrawing.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/resources.h"

namespace {

// The level in dB at which the bars, the marker and the held-peak line change to their hot
// colours.
constexpr float kHotDB = -6.0f;
// The size of a clip light along the bar's direction, in pixels.
constexpr int kClipLightExtent = 12;
// The length along the bar of the marker that shows the level when the bar itself shows the peak.
constexpr int kMarkerLength = 4;
// Extra pixels at both ends of an invalidated strip, so that a held-peak line lying on its edge is
// repainted as well.
constexpr int kDirtyMargin = 2;

// The held-peak pens, shared by every meter.
struct CMeterGraphics
{
    // A true result from Acquire tells the meter to create the pens, and one from Release tells it
    // to delete them.
    CSharedGraphicsCount count;
    CPen heldPeakLow;
    CPen heldPeakHot;
};

CMeterGraphics& MeterGraphics()
{
    // A local static is built on first use, so a meter does not depend on the order in which other
    // static objects are built.
    static CMeterGraphics s_graphics;
    return s_graphics;
}

struct CRangeChoice
{
    UINT nCommand;
    int nRange;
};
// Used both to check the current range in the menu and to turn the chosen command back into a
// range; every range here has its own case in SetRangeDB.
constexpr CRangeChoice kRangeChoices[] = {
    {ID_METER_RANGE_12, 12}, {ID_METER_RANGE_24, 24}, {ID_METER_RANGE_42, 42},
    {ID_METER_RANGE_60, 60}, {ID_METER_RANGE_78, 78}, {ID_METER_RANGE_90, 90},
};

// Reads and releases the source at once; the meter keeps no reference between updates.
class CSourceRef
{
public:
    // Takes over the reference that GetMeterSource handed out, and the destructor gives it back on
    // every way out of the caller.
    explicit CSourceRef(IVUMeter* pSource) : m_pSource(pSource) {}
    ~CSourceRef()
    {
        if (m_pSource)
            m_pSource->Release();
    }
    // A copy would release the same reference twice.
    CSourceRef(const CSourceRef&) = delete;
    CSourceRef& operator=(const CSourceRef&) = delete;
    IVUMeter* operator->() const { return m_pSource; }
    explicit operator bool() const { return m_pSource != nullptr; }

private:
    IVUMeter* m_pSource;
};

} // namespace

// --- CMeterCtrl -------------------------------------------------------------------------------

CMeterCtrl::CMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost)
    : m_pHost(pHost), m_pScaleFont(pScaleFont), m_crFrameTopLeft(GetSysColor(COLOR_BTNSHADOW)),
      m_crFrameBottomRight(GetSysColor(COLOR_BTNHIGHLIGHT))
{
    if (MeterGraphics().count.Acquire()) {
        MeterGraphics().heldPeakLow.CreatePen(PS_SOLID, 1, RGB(220, 255, 220));
        MeterGraphics().heldPeakHot.CreatePen(PS_SOLID, 1, RGB(255, 220, 220));
    }
    // Sets the levels only. LevelToPixel belongs to the derived classes and cannot be reached from
    // this constructor, so their constructors work out the pixels.
    SetAllToFloor(true);
}

CMeterCtrl::~CMeterCtrl()
{
    // The window goes first, while this object's members and the shared pens can still serve its
    // last messages.
    if (m_hWnd)
        DestroyWindow();
    if (MeterGraphics().count.Release()) {
        MeterGraphics().heldPeakLow.DeleteObject();
        MeterGraphics().heldPeakHot.DeleteObject();
    }
}

// Puts levels and peaks at the bottom of the range. The held peaks go there only on request, and
// the previous values, the maxima and the clip lights are left alone.
void CMeterCtrl::SetAllToFloor(bool bHeldPeak)
{
    for (CChannel& channel : m_channels) {
        channel.fLevel = channel.fPeak = m_fFloor;
        if (bHeldPeak)
            channel.fHeldPeak = m_fFloor;
    }
}

void CMeterCtrl::Repaint()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

void CMeterCtrl::Update()
{
    if (!m_pHost)
        return;
    CSourceRef source(m_pHost->GetMeterSource());
    if (!source)
        return;
    CAudWaveFormat format{};
    if (source->GetFormat(&format) < 0)
        return;
    // A format with 0 channels is read as mono, and one with more channels than the meter holds is
    // cut to kChannels, which keeps the local arrays below in bounds.
    const int nChannels = std::clamp(static_cast<int>(format.nChannels), 1, kChannels);
    // Held to the end of the update. SetStereo below takes the same lock again, as Reset does
    // through ClearClip, so m_state has to be a mutex that one thread may lock repeatedly.
    std::lock_guard lock(m_state);
    // The old values are kept to find what changed. If reading the source fails below, old and
    // current values are equal and the display stays as it is.
    for (CChannel& channel : m_channels) {
        channel.fPrevLevel = channel.fLevel;
        channel.fPrevPeak = channel.fPeak;
        channel.fPrevHeldPeak = channel.fHeldPeak;
    }
    // Read into local arrays first, so that a failure halfway leaves the channels untouched.
    CVULevel levels[kChannels];
    CVULevel maxima[kChannels];
    int nFlags = 0;
    if (source->GetLevels(nChannels, levels) < 0 || source->GetPeaks(nChannels, maxima) < 0 ||
        source->GetFlags(&nFlags) < 0)
        return;
    m_nSourceFlags = nFlags;
    for (int i = 0; i < nChannels; ++i) {
        m_channels[i].fLevel = levels[i].fLevel;
        // The second level of the source's record drives the bar as the peak, and the record's own
        // peak field drives the held-peak line.
        m_channels[i].fPeak = levels[i].fLevel2;
        m_channels[i].fHeldPeak = levels[i].fPeak;
        m_channels[i].fMax = maxima[i].fLevel;
    }
    // Comes before RecalcPixels, because a switch between mono and stereo lays the bars out anew
    // and the pixels are measured on that layout.
    if ((m_bStereo != FALSE) != (nChannels == 2))
        SetStereo(nChannels == 2);
    RecalcPixels();
    // Without a window the levels and pixels are still kept up to date; only the invalidating is
    // left out.
    if (!m_hWnd)
        return;

    if (m_bClipLights) {
        bool bChanged = false;
        for (int i = 0; i < nChannels; ++i) {
            // The light needs a maximum above the top: with the top at 0 dB, 0.0 leaves it off and
            // 0.1 turns it on. It follows the source's maximum, so it stays on until that is
            // reset.
            const BOOL bClip = m_channels[i].fMax > m_fTop ? TRUE : FALSE;
            if (bClip != m_abClip[i]) {
                m_abClip[i] = bClip;
                bChanged = true;
            }
        }
        if (bChanged) {
            CRect rcClips;
            // Both lights are repainted together; in mono the second rectangle is empty and adds
            // nothing to the union.
            rcClips.UnionRect(&m_rcClip[0], &m_rcClip[1]);
            InvalidateRect(&rcClips, FALSE);
        }
    }
    const bool bShowPeak = (m_nSourceFlags & kSourcePeak) != 0;
    for (int i = 0; i < nChannels; ++i) {
        const CChannel& channel = m_channels[i];
        if ((m_nSourceFlags & kSourceLevel) && channel.fLevel != channel.fPrevLevel) {
            // When the peak fills the bar, the level is only a marker beside its pixel, so the
            // strip must also cover the marker's length.
            const CRect rc = bShowPeak ? BarRectWithMarker(i, channel.fPrevLevel, channel.fLevel)
                                       : BarRect(i, channel.fPrevLevel, channel.fLevel);
            InvalidateRect(&rc, TRUE);
        }
        if (bShowPeak && channel.fPeak != channel.fPrevPeak) {
            const CRect rc = BarRect(i, channel.fPrevPeak, channel.fPeak);
            InvalidateRect(&rc, TRUE);
        }
        if ((m_nDisplayOptions & kShowHeldPeak) && channel.fHeldPeak != channel.fPrevHeldPeak) {
            const CRect rc = BarRect(i, channel.fPrevHeldPeak, channel.fHeldPeak);
            InvalidateRect(&rc, TRUE);
        }
    }
}

// Drops the levels and peaks to the floor but keeps the held peaks, whose pixels are worked out
// again for the present range.
void CMeterCtrl::ResetPeaks()
{
    std::lock_guard lock(m_state);
    SetAllToFloor(false);
    RecalcPixels();
    Repaint();
}

// Converts only the values that the source supplies or the display options show. A pixel of a
// hidden value can therefore be stale, which is why SetDisplayOptions calls this when it changes
// the options.
void CMeterCtrl::RecalcPixels()
{
    for (CChannel& channel : m_channels) {
        if (m_nSourceFlags & kSourceLevel)
            channel.nLevelPixel = LevelToPixel(channel.fLevel);
        if (m_nSourceFlags & kSourcePeak)
            channel.nPeakPixel = LevelToPixel(channel.fPeak);
        if (m_nDisplayOptions & kShowHeldPeak)
            channel.nHeldPeakPixel = LevelToPixel(channel.fHeldPeak);
    }
}

// Sets the range and the distance between scale labels that goes with it; a range of 24, for
// instance, is labelled every 3 dB. A value outside the list becomes 60, so m_nRangeDB is always
// one of the listed ranges after this call.
void CMeterCtrl::SetRangeDB(int nRange)
{
    std::lock_guard lock(m_state);
    switch (nRange) {
    case 12:
        m_nStepDB = 2;
        break;
    case 24:
    case 42:
        m_nStepDB = 3;
        break;
    case 60:
    case 78:
    case 90:
        m_nStepDB = 6;
        break;
    default:
        nRange = 60;
        m_nStepDB = 3;
        break;
    }
    m_nRangeDB = nRange;
    ApplyRange();
    Repaint();
}

void CMeterCtrl::ApplyRange()
{
    // The floor is the negated range, so range 60 puts the bar's low end at -60 dB, whatever the
    // top is.
    m_fFloor = static_cast<float>(-m_nRangeDB);
    ResetPeaks();
    if (m_hWnd && GetParent()) {
        CRect rcWindow;
        // The parent's area under the meter is invalidated too, in the parent's own coordinates.
        GetWindowRect(&rcWindow);
        GetParent()->ScreenToClient(&rcWindow);
        GetParent()->InvalidateRect(&rcWindow, TRUE);
    }
}

void CMeterCtrl::SetTopDB(float fTop)
{
    std::lock_guard lock(m_state);
    // An unchanged top returns early, as going on would drop the shown levels to the floor for
    // nothing.
    if (fTop == m_fTop)
        return;
    m_fTop = fTop;
    ResetPeaks();
    Repaint();
}

void CMeterCtrl::Reset(BOOL bClipOnly)
{
    std::lock_guard lock(m_state);
    // With bClipOnly the levels stay on show; without it the held peaks go to the floor together
    // with the levels and peaks.
    if (bClipOnly) {
        ClearClip();
        return;
    }
    SetAllToFloor(true);
    RecalcPixels();
    Repaint();
}

void CMeterCtrl::ClearClip()
{
    std::lock_guard lock(m_state);
    m_abClip[0] = m_abClip[1] = FALSE;
    Repaint();
}

void CMeterCtrl::SetStereo(BOOL bStereo)
{
    std::lock_guard lock(m_state);
    // Any non-zero value becomes TRUE, so that the comparison with the stored flag holds.
    bStereo = bStereo ? TRUE : FALSE;
    if (bStereo == m_bStereo)
        return;
    m_bStereo = bStereo;
    // Without a window only the flag is kept; OnSize does the layout once the window gets its
    // size.
    if (!m_hWnd)
        return;
    Layout(TextExtent());
    Invalidate(TRUE);
}

void CMeterCtrl::SetScaleBetweenBars(BOOL bBetween)
{
    std::lock_guard lock(m_state);
    // A scale between the bars needs two bars, so the request is dropped in mono. Set stereo
    // before calling this.
    bBetween = bBetween && m_bStereo ? TRUE : FALSE;
    if (bBetween == m_bScaleBetweenBars)
        return;
    m_bScaleBetweenBars = bBetween;
    if (!m_hWnd)
        return;
    Layout(TextExtent());
    Invalidate(TRUE);
}

void CMeterCtrl::SetFullWidthLines(BOOL bFullWidth)
{
    m_bFullWidthLines = bFullWidth;
    Repaint();
}

void CMeterCtrl::SetDisplayOptions(int nOptions)
{
    std::lock_guard lock(m_state);
    m_nDisplayOptions = nOptions;
    RecalcPixels();
    Repaint();
}

void CMeterCtrl::SetSeparateFrames(BOOL bSeparate)
{
    m_bSeparateFrames = bSeparate;
    Repaint();
}

void CMeterCtrl::SetColors(COLORREF crUnlitNormal, COLORREF crLitNormal, COLORREF crUnlitHot, COLORREF crLitHot)
{
    m_crUnlitNormal = crUnlitNormal;
    m_crLitNormal = crLitNormal;
    m_crUnlitHot = crUnlitHot;
    m_crLitHot = crLitHot;
    Repaint();
}

void CMeterCtrl::SetFrameColors(COLORREF crTopLeft, COLORREF crBottomRight)
{
    m_crFrameTopLeft = crTopLeft;
    m_crFrameBottomRight = crBottomRight;
    Repaint();
}

CSize CMeterCtrl::TextExtent()
{
    // Measured once and then kept, with "96" standing for the room a two-digit label needs. Until
    // a window exists there is no DC to measure with, and the stored size is returned as it is.
    if (!m_bTextMeasured && m_hWnd) {
        CClientDC dc(this);
        CFont* pOld = m_pScaleFont ? dc.SelectObject(m_pScaleFont) : nullptr;
        m_sizeText = dc.GetTextExtent("96");
        if (pOld)
            dc.SelectObject(pOld);
        m_bTextMeasured = true;
    }
    return m_sizeText;
}

int CMeterCtrl::BarLength() const
{
    return IsVertical() ? m_rcBarArea.Height() : m_rcBarArea.Width();
}

// Gives a rectangle that keeps the bar's width and runs between two pixels along its length. The
// two may come in either order.
CRect CMeterCtrl::Along(const CRect& rcAcross, int nFrom, int nTo) const
{
    if (nFrom > nTo)
        std::swap(nFrom, nTo);
    return IsVertical() ? CRect(rcAcross.left, nFrom, rcAcross.right, nTo)
                        : CRect(nFrom, rcAcross.top, nTo, rcAcross.bottom);
}

std::vector<CMeterCtrl::CScaleLabel> CMeterCtrl::GetScaleLabels() const
{
    std::vector<CScaleLabel> labels;
    if (m_nStepDB <= 0 || m_nRangeDB <= 0)
        return labels;
    // Kept as a fraction and multiplied for each label, so that rounding does not add up along the
    // scale. A bar of 200 pixels with range 60 and step 6 gives 20 pixels a step: label 6 at 20,
    // label 12 at 40, and so on to 54 at 180.
    const double fSpacing = static_cast<double>(BarLength()) * m_nStepDB / m_nRangeDB;
    // The label at the floor itself is left out. Offsets count from the loud end of the bar, and
    // the numbers are dB below it.
    for (int k = 1; k * m_nStepDB < m_nRangeDB; ++k)
        labels.push_back({k * m_nStepDB, static_cast<int>(k * fSpacing)});
    return labels;
}

// Works out the shared measures first, as both layout calls below read m_nHalfExtent and m_nGap.
// In a vertical stereo meter with the scale between the bars, a text width of 14 makes a gap of 23
// pixels.
void CMeterCtrl::Layout(CSize sizeText)
{
    const int W = m_rcClient.Width();
    const int H = m_rcClient.Height();
    const int nAcross = IsVertical() ? W : H;
    if (m_bStereo) {
        m_nHalfExtent = nAcross / 2;
        m_nGap = m_bScaleBetweenBars ? (IsVertical() ? sizeText.cx + 9 : sizeText.cy + 6) : 0;
    } else {
        m_nHalfExtent = nAcross;
        m_nGap = 0;
    }
    LayoutClipLights(W, H);
    LayoutBars(W, H);
}

void CMeterCtrl::DrawFrame(CDC* pDC, CRect rc)
{
    // The frame lies one pixel outside the rectangle it is given, in the margin that the layout
    // leaves free, so it does not cover the bar.
    rc.InflateRect(1, 1);
    pDC->FillSolidRect(rc.left, rc.top, rc.Width(), 1, m_crFrameTopLeft);
    pDC->FillSolidRect(rc.left, rc.top, 1, rc.Height(), m_crFrameTopLeft);
    pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, m_crFrameBottomRight);
    pDC->FillSolidRect(rc.right - 1, rc.top, 1, rc.Height(), m_crFrameBottomRight);
}

// Fills each bar in up to three pieces that meet at the hot threshold t and the value v, then
// draws the marker, the held-peak line, the clip lights and the scale over them.
void CMeterCtrl::DrawBars(CDC* pDC)
{
    const int nChannels = m_bStereo ? 2 : 1;
    const bool bVertical = IsVertical();
    const int t = LevelToPixel(kHotDB);
    const bool bShowPeak = (m_nSourceFlags & kSourcePeak) != 0;
    for (int i = 0; i < nChannels; ++i) {
        const CRect& rcBar = m_rcBar[i];
        const CChannel& channel = m_channels[i];
        // The bar shows the peak when the source supplies one, and the level otherwise.
        const int v = bShowPeak ? channel.nPeakPixel : channel.nLevelPixel;
        if (bVertical) {
            // Vertical pixels grow downwards, so a larger v is a quieter signal. In a bar from 1
            // to 100 with t 10 and v 40, this lights 40 to 100, the unlit normal part is 10 to 40
            // and the unlit hot part 1 to 10. With v 5 the lit part is 10 to 100, lit hot 5 to 10
            // and unlit hot 1 to 5.
            pDC->FillSolidRect(Along(rcBar, std::max(t, v), rcBar.bottom), m_crLitNormal);
            if (v > t)
                pDC->FillSolidRect(Along(rcBar, t, v), m_crUnlitNormal);
            else if (v < t)
                pDC->FillSolidRect(Along(rcBar, v, t), m_crLitHot);
            pDC->FillSolidRect(Along(rcBar, rcBar.top, std::min(t, v)), m_crUnlitHot);
        } else {
            // Horizontal pixels grow with the level, so the comparisons are the reverse of the
            // vertical ones.
            pDC->FillSolidRect(Along(rcBar, rcBar.left, std::min(t, v)), m_crLitNormal);
            if (v < t)
                pDC->FillSolidRect(Along(rcBar, v, t), m_crUnlitNormal);
            else if (v > t)
                pDC->FillSolidRect(Along(rcBar, t, v), m_crLitHot);
            pDC->FillSolidRect(Along(rcBar, std::max(t, v), rcBar.right), m_crUnlitHot);
        }
        if (bShowPeak && (m_nSourceFlags & kSourceLevel)) {
            const int p = channel.nLevelPixel;
            // The marker lies on the quiet side of the level's pixel: below it in a vertical bar,
            // left of it in a horizontal one.
            const CRect rcMarker = bVertical ? Along(rcBar, p, p + kMarkerLength) : Along(rcBar, p - kMarkerLength, p);
            pDC->FillSolidRect(rcMarker, channel.fLevel > kHotDB ? m_crMarkerHot : m_crMarker);
        }
        if (m_nDisplayOptions & kShowHeldPeak) {
            CPen* pOld = pDC->SelectObject(channel.fHeldPeak < kHotDB ? &MeterGraphics().heldPeakLow
                                                                      : &MeterGraphics().heldPeakHot);
            const int p = channel.nHeldPeakPixel;
            if (bVertical) {
                pDC->MoveTo(rcBar.left, p);
                pDC->LineTo(rcBar.right, p);
            } else {
                pDC->MoveTo(p, rcBar.top);
                pDC->LineTo(p, rcBar.bottom);
            }
            pDC->SelectObject(pOld);
        }
    }
    if (m_bClipLights)
        for (int i = 0; i < nChannels; ++i)
            pDC->FillSolidRect(m_rcClip[i], m_abClip[i] ? m_crClipOn : m_crClipOff);
    // This scale lies over the bars and so has to come after them. The remaining case, a scale in
    // the gap, is drawn by OnPaint.
    if ((m_nDisplayOptions & kShowScale) && (!m_bStereo || !m_bScaleBetweenBars || m_bFullWidthLines))
        DrawScale(pDC);
}

void CMeterCtrl::OnPaint()
{
    std::lock_guard lock(m_state);
    // CLR_INVALID stands for no colour of its own, and the system's button face is used instead.
    CBufferedPaint paint(this, m_crBack == CLR_INVALID ? GetSysColor(COLOR_BTNFACE) : m_crBack);
    CDC& dc = paint.DC();
    const int nChannels = m_bStereo ? 2 : 1;
    // Separate frames make sense only with two bars; otherwise one frame goes round the union of
    // the bars, which in mono is the first bar alone.
    if ((m_bScaleBetweenBars || m_bSeparateFrames) && m_bStereo) {
        for (int i = 0; i < nChannels; ++i) {
            DrawFrame(&dc, m_rcBar[i]);
            if (m_bClipLights)
                DrawFrame(&dc, m_rcClip[i]);
        }
    } else {
        CRect rcBars;
        rcBars.UnionRect(&m_rcBar[0], &m_rcBar[nChannels - 1]);
        DrawFrame(&dc, rcBars);
        if (m_bClipLights) {
            CRect rcClips;
            rcClips.UnionRect(&m_rcClip[0], &m_rcClip[nChannels - 1]);
            DrawFrame(&dc, rcClips);
        }
    }
    // A scale between the bars lies where the bars never paint, so it is drawn with the frames.
    if ((m_nDisplayOptions & kShowScale) && m_bStereo && m_bScaleBetweenBars && !m_bFullWidthLines)
        DrawScale(&dc);
    DrawBars(&dc);
}

void CMeterCtrl::OnSize(UINT nType, int cx, int cy)
{
    std::lock_guard lock(m_state);
    CWnd::OnSize(nType, cx, cy);
    // The layout reads m_rcClient, so the client area is fetched first. ApplyRange comes last
    // because it works out the pixels on the new layout; it also puts the levels at the floor
    // until the next Update.
    GetClientRect(&m_rcClient);
    Layout(TextExtent());
    ApplyRange();
    Invalidate(TRUE);
}

void CMeterCtrl::OnLButtonDown(UINT, CPoint)
{
    if (m_pHost) {
        // The source's maxima are reset before the lights are cleared, as the next Update would
        // otherwise find the old maximum and light them again.
        CSourceRef source(m_pHost->GetMeterSource());
        if (source)
            source->ResetPeaks();
    }
    ClearClip();
}

void CMeterCtrl::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_METER_RANGE))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    for (const CRangeChoice& choice : kRangeChoices)
        pPopup->CheckMenuItem(choice.nCommand, MF_BYCOMMAND | (choice.nRange == m_nRangeDB ? MF_CHECKED : MF_UNCHECKED));
    ClientToScreen(&point);
    // Returns the command instead of sending it to the window. A dismissed menu gives 0, and the
    // range then stays unless a listed command matches.
    const UINT nChosen = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, point.x, point.y, this));
    for (const CRangeChoice& choice : kRangeChoices) {
        if (choice.nCommand == nChosen) {
            SetRangeDB(choice.nRange);
            // The host hears of the range after it has been applied, and only when it was chosen
            // from this menu.
            if (m_pHost)
                m_pHost->OnMeterRangeChanged();
        }
    }
}

BOOL CMeterCtrl::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // TRUE ends the handling of the message, so the arrow is not replaced by another cursor.
    return TRUE;
}

// --- CVerticalMeterCtrl -----------------------------------------------------------------------

CVerticalMeterCtrl::CVerticalMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost) : CMeterCtrl(pScaleFont, pHost)
{
    // Done here because the base constructor cannot reach this class's LevelToPixel.
    RecalcPixels();
}

// Maps the range from floor to top onto the bar, measured up from the bottom of the client area.
// With floor -60, top 0, client height 102 and a bar of 100 pixels, -15 dB is 0.75 of the range,
// 75 pixels, and gives 102 - 75 = 27.
int CVerticalMeterCtrl::LevelToPixel(float fDB) const
{
    const float fFraction = fDB > m_fFloor ? (fDB - m_fFloor) / (m_fTop - m_fFloor) : 0.0f;
    const double fPixels = std::floor(static_cast<double>(fFraction) * BarLength());
    // If top and floor are equal the division gives infinity, which is not allowed to reach the
    // integer conversion and counts as 0 pixels.
    const int n = std::isfinite(fPixels) ? static_cast<int>(fPixels) : 0;
    // A level above the top is held at the bar's upper end.
    return std::max(m_rcClient.Height() - n, m_rcBarArea.top);
}

void CVerticalMeterCtrl::LayoutClipLights(int nWidth, int)
{
    // The gap is shared between the two halves: half extent 30 and gap 20 end the first light at
    // 20 and start the second at 40. In mono the first takes the whole width and the second comes
    // out empty.
    const int nFirstRight = m_bStereo ? m_nHalfExtent - m_nGap / 2 : m_nHalfExtent - 1;
    m_rcClip[0] = CRect(1, 1, nFirstRight, 1 + kClipLightExtent);
    m_rcClip[1] = CRect(nFirstRight + m_nGap, 1, nWidth - 1, 1 + kClipLightExtent);
}

void CVerticalMeterCtrl::LayoutBars(int nWidth, int nHeight)
{
    // One pixel is left free on every side for the frame.
    m_rcBarArea = CRect(1, 1, nWidth - 1, nHeight - 1);
    if (m_bClipLights)
        m_rcBarArea.top += kClipLightExtent + 2;
    // The same split as for the clip lights, so that each light stands exactly over its bar.
    const int nFirstRight = m_bStereo ? m_nHalfExtent - m_nGap / 2 : m_nHalfExtent - 1;
    m_rcBar[0] = CRect(m_rcBarArea.left, m_rcBarArea.top, nFirstRight, m_rcBarArea.bottom);
    m_rcBar[1] = CRect(nFirstRight + m_nGap, m_rcBarArea.top, m_rcBarArea.right, m_rcBarArea.bottom);
}

CRect CVerticalMeterCtrl::BarRect(int nChannel, float fOld, float fNew) const
{
    // The louder value has the smaller pixel, so it gives the top of the strip.
    const int nHigh = LevelToPixel(std::max(fOld, fNew));
    const int nLow = LevelToPixel(std::min(fOld, fNew));
    return CRect(m_rcBar[nChannel].left, nHigh - kDirtyMargin, m_rcBar[nChannel].right, nLow + kDirtyMargin);
}

CRect CVerticalMeterCtrl::BarRectWithMarker(int nChannel, float fOld, float fNew) const
{
    CRect rc = BarRect(nChannel, fOld, fNew);
    // The marker hangs below its level's pixel, so only the lower end needs to grow.
    rc.bottom += kMarkerLength;
    return rc;
}

void CVerticalMeterCtrl::DrawScale(CDC* pDC)
{
    const CSize sizeText = TextExtent();
    CFont* pOldFont = m_pScaleFont ? pDC->SelectObject(m_pScaleFont) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const CRect& rcFirst = m_rcBar[0];
    const bool bBetween = m_bStereo && m_bScaleBetweenBars;
    for (const CScaleLabel& label : GetScaleLabels()) {
        char szText[16];
        std::snprintf(szText, sizeof szText, "%d", label.nDB);
        const CSize size = pDC->GetTextExtent(szText, -1);
        const int y = m_rcBarArea.top + label.nOffset;
        const int yText = y - size.cy / 2;
        // Number in the gap: a one-pixel tick at the first bar, the centred number, then a line to
        // the second bar.
        if (bBetween && !m_bFullWidthLines) {
            const int xGap = rcFirst.right;
            pDC->FillSolidRect(xGap, y, 1, 1, m_crFrameTopLeft);
            // Centres the text column in the gap and the number in the column: gap 23, column 14
            // and number width 7 give 4 + 3 = 7 pixels from the first bar.
            const int xText = xGap + (m_nGap - sizeText.cx) / 2 + (sizeText.cx - size.cx) / 2;
            pDC->TextOut(xText, yText, szText);
            pDC->FillSolidRect(xText + size.cx, y, m_rcBar[1].left - (xText + size.cx), 1, m_crFrameTopLeft);
        } else if (m_bFullWidthLines) {
            const int xEdge = bBetween ? rcFirst.right : rcFirst.left;
            const int xText = xEdge + (sizeText.cx - size.cx) / 2;
            pDC->FillSolidRect(xEdge, y, xText - xEdge, 1, m_crFrameTopLeft);
            pDC->TextOut(xText, yText, szText);
            const int xEnd = rcFirst.right + m_nGap - 1;
            if (xEnd > xText + size.cx)
                pDC->FillSolidRect(xText + size.cx, y, xEnd - (xText + size.cx), 1, m_crFrameTopLeft);
        } else {
            // Otherwise each bar gets a short tick at its left edge and its own number.
            for (int i = 0; i < (m_bStereo ? 2 : 1); ++i) {
                pDC->FillSolidRect(m_rcBar[i].left, y, 3, 1, m_crFrameTopLeft);
                pDC->TextOut(m_rcBar[i].left + 4, yText, szText);
            }
        }
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// --- CHorizontalMeterCtrl ---------------------------------------------------------------------

CHorizontalMeterCtrl::CHorizontalMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost) : CMeterCtrl(pScaleFont, pHost)
{
    RecalcPixels();
}

// Counts pixels from the left, so a level at or below the floor gives 0. With floor -60, top 0 and
// a bar of 100 pixels, -15 dB gives 75; levels above the top stop at the bar's right end.
int CHorizontalMeterCtrl::LevelToPixel(float fDB) const
{
    const float fFraction = fDB > m_fFloor ? (fDB - m_fFloor) / (m_fTop - m_fFloor) : 0.0f;
    const double fPixels = std::floor(static_cast<double>(fFraction) * BarLength());
    const int n = std::isfinite(fPixels) ? static_cast<int>(fPixels) : 0;
    return std::min(n, m_rcBarArea.right);
}

void CHorizontalMeterCtrl::LayoutClipLights(int nWidth, int nHeight)
{
    const int nFirstBottom = m_bStereo ? m_nHalfExtent - m_nGap / 2 : m_nHalfExtent - 1;
    // The lights sit at the right, the loud end of a horizontal bar.
    m_rcClip[0] = CRect(nWidth - 1 - kClipLightExtent, 1, nWidth - 1, nFirstBottom);
    m_rcClip[1] = CRect(nWidth - 1 - kClipLightExtent, nFirstBottom + m_nGap, nWidth - 1, nHeight - 1);
}

void CHorizontalMeterCtrl::LayoutBars(int nWidth, int nHeight)
{
    m_rcBarArea = CRect(1, 1, nWidth - 1, nHeight - 1);
    // Makes room for the light and for two frame lines, one round the light and one round the
    // bars.
    if (m_bClipLights)
        m_rcBarArea.right -= kClipLightExtent + 2;
    const int nFirstBottom = m_bStereo ? m_nHalfExtent - m_nGap / 2 : m_nHalfExtent - 1;
    m_rcBar[0] = CRect(m_rcBarArea.left, m_rcBarArea.top, m_rcBarArea.right, nFirstBottom);
    m_rcBar[1] = CRect(m_rcBarArea.left, nFirstBottom + m_nGap, m_rcBarArea.right, m_rcBarArea.bottom);
}

CRect CHorizontalMeterCtrl::BarRect(int nChannel, float fOld, float fNew) const
{
    // Here the quieter value has the smaller pixel and gives the left edge, the reverse of the
    // vertical meter.
    const int nLow = LevelToPixel(std::min(fOld, fNew));
    const int nHigh = LevelToPixel(std::max(fOld, fNew));
    return CRect(nLow - kDirtyMargin, m_rcBar[nChannel].top, nHigh + kDirtyMargin, m_rcBar[nChannel].bottom);
}

CRect CHorizontalMeterCtrl::BarRectWithMarker(int nChannel, float fOld, float fNew) const
{
    CRect rc = BarRect(nChannel, fOld, fNew);
    // The marker reaches to the left of its level's pixel, so the strip grows on that side.
    rc.left -= kMarkerLength;
    return rc;
}

// The labels run from the right end leftwards: a line across the bars at each (or a tick at
// each bar's top edge) with the number beside it.
void CHorizontalMeterCtrl::DrawScale(CDC* pDC)
{
    CFont* pOldFont = m_pScaleFont ? pDC->SelectObject(m_pScaleFont) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    const int nChannels = m_bStereo ? 2 : 1;
    for (const CScaleLabel& label : GetScaleLabels()) {
        char szText[16];
        std::snprintf(szText, sizeof szText, "%d", label.nDB);
        const CSize size = pDC->GetTextExtent(szText, -1);
        // Offsets count from the loud end, so with the right end at 201 an offset of 20 puts the
        // label at 181.
        const int x = m_rcBarArea.right - label.nOffset;
        if (m_bFullWidthLines)
            pDC->FillSolidRect(x, m_rcBarArea.top, 1, m_rcBarArea.Height(), m_crFrameTopLeft);
        else
            for (int i = 0; i < nChannels; ++i)
                pDC->FillSolidRect(x, m_rcBar[i].top, 1, 3, m_crFrameTopLeft);
        // The number is centred in the gap if the scale has one, and otherwise in the first bar;
        // the second bar gets no numbers.
        const int yText = m_bStereo && m_bScaleBetweenBars ? m_rcBar[0].bottom + (m_nGap - size.cy) / 2
                                                          : m_rcBar[0].top + (m_rcBar[0].Height() - size.cy) / 2;
        pDC->TextOut(x + 2, yText, szText);
    }
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// --- Lights -----------------------------------------------------------------------------------

CMFC_LEDIndicator::CMFC_LEDIndicator() : m_crBackground(GetSysColor(COLOR_BTNFACE)) {}

void CMFC_LEDIndicator::Setup(BOOL bOn, COLORREF crOn, COLORREF crOff, BOOL bTransparent, COLORREF crBackground)
{
    m_bOn = bOn;
    m_crOn = crOn;
    m_crOff = crOff;
    m_bTransparent = bTransparent;
    m_crBackground = crBackground;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CMFC_LEDIndicator::SetOn(BOOL bOn)
{
    bOn = bOn ? TRUE : FALSE;
    // Repeated calls with the same state cause no repaint, so this can be called on every update.
    if (bOn == m_bOn)
        return;
    m_bOn = bOn;
    if (m_hWnd)
        Invalidate(TRUE);
}

// A circle in the on or off colour, outlined at half its brightness, with a highlight arc of the
// same pen from the top round the left and bottom to the right of a smaller circle.
void CMFC_LEDIndicator::OnPaint()
{
    CBufferedPaint paint(this, m_crBackground);
    CDC& dc = paint.DC();
    CWnd* pParent = GetParent();
    // A transparent light starts from the parent's pixels at its own place, and the circle is then
    // drawn over them.
    if (m_bTransparent && pParent) {
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        pParent->ScreenToClient(&rcWindow);
        CClientDC dcParent(pParent);
        dc.BitBlt(0, 0, rcWindow.Width(), rcWindow.Height(), &dcParent, rcWindow.left, rcWindow.top, SRCCOPY);
    }
    const COLORREF crFill = m_bOn ? m_crOn : m_crOff;
    // Each colour part is halved: (200, 100, 50) gives (100, 50, 25).
    const COLORREF crEdge = RGB(GetRValue(crFill) / 2, GetGValue(crFill) / 2, GetBValue(crFill) / 2);
    CPen pen(PS_SOLID, 1, crEdge);
    CBrush brush(crFill);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Ellipse(1, 4, 10, 13);
    // The arc of the box (3, 6)-(8, 11), counter-clockwise from the top to the right.
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kSteps = 12;
    POINT points[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i) {
        // Runs from 90 to 360 degrees in 12 steps: step 0 is the top at (5.5, 6), step 4 the left
        // at (3, 8.5) and step 12 the right at (8, 8.5), before rounding.
        const double fAngle = kPi / 2 + 1.5 * kPi * i / kSteps;
        points[i].x = static_cast<LONG>(std::lround(5.5 + 2.5 * std::cos(fAngle)));
        // The sine is subtracted because y grows downwards on the screen.
        points[i].y = static_cast<LONG>(std::lround(8.5 - 2.5 * std::sin(fAngle)));
    }
    dc.Polyline(points, kSteps + 1);
    // The old objects go back before the local pen and brush are destroyed.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

// Lights up when the channel's maximum reaches the threshold and starts the hold count again. The
// source is only borrowed; a missing source, a channel out of range or a failed read changes
// nothing.
void CPeakIndicator::Update(IVUMeter* pSource, int nChannel)
{
    if (!pSource || nChannel < 0 || nChannel >= CMeterCtrl::kChannels)
        return;
    CVULevel maxima[CMeterCtrl::kChannels];
    if (pSource->GetPeaks(CMeterCtrl::kChannels, maxima) < 0)
        return;
    if (maxima[nChannel].fLevel >= m_fThresholdDB) {
        SetOn(TRUE);
        m_nHoldCount = 0;
        return;
    }
    // Each quiet update adds 2 and each paint adds 1. From 0, with no paint in between, the 21st
    // quiet update reaches 42 and asks for the paint that turns the light off.
    m_nHoldCount += 2;
    if (m_nHoldCount > 40 && m_hWnd)
        Invalidate(TRUE);
}

// Turns the light off at once, without waiting for the hold count to run out.
void CPeakIndicator::TurnOff()
{
    m_nHoldCount = 0;
    SetOn(FALSE);
}

void CPeakIndicator::OnPaint()
{
    if (++m_nHoldCount > 40) {
        // The flag is set directly, as SetOn would invalidate the window again in the middle of
        // its own paint.
        m_bOn = FALSE;
        m_nHoldCount = 0;
    }
    CMFC_LEDIndicator::OnPaint();
}
