#pragma once
// The level meters of the strips: one or two bars in dB with a hot zone above -6 dB, a held-peak
// line, clip lights and a dB scale. A meter measures nothing itself: at each Update (the owner
// calls it periodically) it asks its host for the engine's meter source, reads it, releases it
// and repaints what changed. CVerticalMeterCtrl grows upward (console strips),
// CHorizontalMeterCtrl to the right (track-view strips). Of a source's level records the meter
// reads the third float as the level, the fourth as the peak and the fifth as the held peak;
// of its maxima the third. A right click offers the ranges 12 to
// 90 dB; a left click clears the clip lights and the source's maxima.
// A level that is not a finite number is drawn at the floor.
// Thread: user-interface thread, except Update, which an owner may call from its meter thread
// (the console's tick): the meter's own lock orders it with painting and the setters.
#include <mutex>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Palette.h"

struct IVUMeter;

// What the owner of a meter gives it.
class CMeterCtrlHost
{
public:
    // After the user chose a new range from the meter's menu.
    virtual void OnMeterRangeChanged() = 0;
    // The meter source with a reference added, or null when there is none.
    virtual IVUMeter* GetMeterSource() = 0;

protected:
    ~CMeterCtrlHost() = default;
};

class CMeterCtrl : public CWnd
{
public:
    static constexpr int kChannels = 2;
    // The source's flags: what it measures.
    static constexpr int kSourceLevel = 0x1;
    static constexpr int kSourcePeak = 0x2;
    // Display options.
    static constexpr int kShowScale = 0x1;
    static constexpr int kShowHeldPeak = 0x2;

    struct CScaleLabel
    {
        int nDB;         // the label's number (the dB below the top)
        int nOffset;     // pixels from the top end of the bar area
        bool operator==(const CScaleLabel&) const = default;
    };

    CMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost);
    ~CMeterCtrl() override;

    // Reads the source and repaints what changed; a missing source or a failed read leaves
    // the meter as it was.
    virtual void Update();
    // Level and peak of both channels to the floor, then repaint.
    virtual void ResetPeaks();

    // 12 gives 2 dB steps, 24 and 42 give 3, 60, 78 and 90 give 6; any other range is 60 dB in
    // 3 dB steps.
    void SetRangeDB(int nRange);
    int GetRangeDB() const { return m_nRangeDB; }
    int GetStepDB() const { return m_nStepDB; }
    void SetTopDB(float fTop);
    // bClipOnly: the clip lights only; otherwise every level, peak and held peak.
    void Reset(BOOL bClipOnly);
    void ClearClip();
    void SetStereo(BOOL bStereo);
    BOOL IsStereo() const { return m_bStereo; }
    // Kept only for a stereo meter.
    void SetScaleBetweenBars(BOOL bBetween);
    void SetFullWidthLines(BOOL bFullWidth);
    // kShowScale, kShowHeldPeak.
    void SetDisplayOptions(int nOptions);
    // One frame per channel for a stereo meter instead of one around both.
    void SetSeparateFrames(BOOL bSeparate);
    void SetColors(COLORREF crUnlitNormal, COLORREF crLitNormal, COLORREF crUnlitHot, COLORREF crLitHot);
    void SetFrameColors(COLORREF crTopLeft, COLORREF crBottomRight);
    // The colour around the bars; CLR_INVALID (the start): the system's button face.
    void SetBackColor(COLORREF crBack) { m_crBack = crBack; }
    COLORREF GetBackColor() const { return m_crBack; }
    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }

    BOOL IsClipped(int nChannel) const { return m_abClip[nChannel]; }
    float GetLevel(int nChannel) const { return m_channels[nChannel].fLevel; }
    float GetPeak(int nChannel) const { return m_channels[nChannel].fPeak; }
    float GetFloor() const { return m_fFloor; }
    const CRect& GetBarRect(int nChannel) const { return m_rcBar[nChannel]; }
    const CRect& GetClipRect(int nChannel) const { return m_rcClip[nChannel]; }
    // The scale's labels for the range and the bar area's length.
    std::vector<CScaleLabel> GetScaleLabels() const;

    // Overridable parts, which each orientation supplies.
    virtual int LevelToPixel(float fDB) const = 0;

protected:
    struct CChannel
    {
        float fLevel = 0.0f;
        float fPeak = 0.0f;
        float fHeldPeak = 0.0f;
        float fPrevLevel = 0.0f;
        float fPrevPeak = 0.0f;
        float fPrevHeldPeak = 0.0f;
        float fMax = 0.0f;
        int nLevelPixel = 0;
        int nPeakPixel = 0;
        int nHeldPeakPixel = 0;
    };

    virtual void DrawBars(CDC* pDC);
    virtual void DrawScale(CDC* pDC) = 0;
    virtual void Layout(CSize sizeText);
    virtual void LayoutClipLights(int nWidth, int nHeight) = 0;
    virtual void LayoutBars(int nWidth, int nHeight) = 0;
    // The rectangle to repaint between two values of a channel, and the same extended over the
    // level marker.
    virtual CRect BarRect(int nChannel, float fOld, float fNew) const = 0;
    virtual CRect BarRectWithMarker(int nChannel, float fOld, float fNew) const = 0;
    virtual void RecalcPixels();
    virtual void ApplyRange();
    virtual bool IsVertical() const = 0;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

    // The text extent of "96" in the scale font, measured once.
    CSize TextExtent();
    int BarLength() const;
    // A rectangle from nFrom to nTo along the bar (either order) and across rcAcross.
    CRect Along(const CRect& rcAcross, int nFrom, int nTo) const;
    void DrawFrame(CDC* pDC, CRect rc);
    // The whole meter, with erase, once it has a window.
    void Repaint();
    void SetAllToFloor(bool bHeldPeak);

    // Guards the levels, pixels, flags and layout that Update writes and painting reads;
    // recursive because the setters call one another.
    mutable std::recursive_mutex m_state;
    CMeterCtrlHost* m_pHost;
    CFont* m_pScaleFont;
    HPALETTE m_hPalette = nullptr;
    int m_nRangeDB = 90;
    int m_nStepDB = 6;
    float m_fFloor = -90.0f;
    float m_fTop = 0.0f;
    CChannel m_channels[kChannels];
    int m_nSourceFlags = 7;
    int m_nDisplayOptions = 0;
    BOOL m_bStereo = TRUE;
    BOOL m_bClipLights = TRUE;
    BOOL m_bScaleBetweenBars = FALSE;
    BOOL m_bFullWidthLines = TRUE;
    BOOL m_bSeparateFrames = FALSE;
    BOOL m_abClip[kChannels] = {FALSE, FALSE};
    COLORREF m_crLitNormal = RGB(0, 255, 96);
    COLORREF m_crUnlitNormal = RGB(0, 128, 0);
    COLORREF m_crLitHot = RGB(255, 64, 0);
    COLORREF m_crUnlitHot = RGB(128, 32, 0);
    COLORREF m_crClipOn = RGB(255, 32, 64);
    COLORREF m_crClipOff = RGB(128, 0, 0);
    COLORREF m_crMarkerHot = RGB(255, 64, 0);
    COLORREF m_crMarker = RGB(255, 255, 0);
    COLORREF m_crFrameTopLeft;
    COLORREF m_crFrameBottomRight;
    COLORREF m_crBack = CLR_INVALID;
    CSize m_sizeText{0, 0};
    bool m_bTextMeasured = false;
    CRect m_rcClient;
    CRect m_rcBarArea;
    CRect m_rcBar[kChannels];
    CRect m_rcClip[kChannels];
    int m_nHalfExtent = 0;
    int m_nGap = 0;
};

class CVerticalMeterCtrl : public CMeterCtrl
{
public:
    CVerticalMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost);
    int LevelToPixel(float fDB) const override;

protected:
    void DrawScale(CDC* pDC) override;
    void LayoutClipLights(int nWidth, int nHeight) override;
    void LayoutBars(int nWidth, int nHeight) override;
    CRect BarRect(int nChannel, float fOld, float fNew) const override;
    CRect BarRectWithMarker(int nChannel, float fOld, float fNew) const override;
    bool IsVertical() const override { return true; }
};

class CHorizontalMeterCtrl : public CMeterCtrl
{
public:
    CHorizontalMeterCtrl(CFont* pScaleFont, CMeterCtrlHost* pHost);
    int LevelToPixel(float fDB) const override;

protected:
    void DrawScale(CDC* pDC) override;
    void LayoutClipLights(int nWidth, int nHeight) override;
    void LayoutBars(int nWidth, int nHeight) override;
    CRect BarRect(int nChannel, float fOld, float fNew) const override;
    CRect BarRectWithMarker(int nChannel, float fOld, float fNew) const override;
    bool IsVertical() const override { return false; }
};

// A round light: the on or the off colour, over a copy of what lies under it when transparent.
class CMFC_LEDIndicator : public CWnd
{
public:
    CMFC_LEDIndicator();
    void Setup(BOOL bOn, COLORREF crOn, COLORREF crOff, BOOL bTransparent, COLORREF crBackground);
    // Repaints when the state changes.
    void SetOn(BOOL bOn);
    BOOL IsOn() const { return m_bOn; }
    void SetPalette(HPALETTE hPalette) { m_hPalette = hPalette; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

    COLORREF m_crOn = RGB(255, 0, 0);
    COLORREF m_crOff = RGB(60, 0, 0);
    BOOL m_bOn = FALSE;
    BOOL m_bTransparent = TRUE;
    COLORREF m_crBackground;
    HPALETTE m_hPalette = nullptr;
};

// A light that goes on when a channel's maximum reaches the threshold and stays on for about
// forty paints and updates after it dropped.
class CPeakIndicator : public CMFC_LEDIndicator
{
public:
    explicit CPeakIndicator(float fThresholdDB) : m_fThresholdDB(fThresholdDB) {}
    void Update(IVUMeter* pSource, int nChannel);
    void TurnOff();
    int GetHoldCount() const { return m_nHoldCount; }

protected:
    void OnPaint() override;

private:
    float m_fThresholdDB;
    int m_nHoldCount = 0;
};
