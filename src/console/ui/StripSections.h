#pragma once
// The horizontal bands a console strip is stacked from. A section knows its band in strip
// client coordinates, a requested and a minimum width and whether it is shown, and places the
// windows or painted-button rectangles that belong to it. A strip moves each section to its
// running layout position, reads the band back (GetRect) and goes on below it; a hidden
// section keeps its band but reports it empty, so the strip closes the gap.
// Thread: user-interface thread. The strip owns its sections; a section owns none of the
// windows it places.
#include "platform/ui/CWnd.h"

class CBaseSection
{
public:
    // nRequestedWidth -1: the minimum width; nMinWidth -1: none.
    CBaseSection(int nRequestedWidth, int nMinWidth);
    CBaseSection(const CBaseSection&) = delete;
    CBaseSection& operator=(const CBaseSection&) = delete;

    virtual ~CBaseSection() = default;
    // Never below the minimum width; re-lays out the band.
    virtual void SetWidth(int nWidth);
    virtual void Relayout() = 0;
    // point is relative to the anchor's top-left corner when the section has one.
    virtual void MoveTo(CPoint point);
    // The band; a hidden section gives it with its bottom on its top.
    virtual void GetRect(LPRECT lpRect);
    virtual void Show() { m_bVisible = TRUE; }
    virtual void Hide() { m_bVisible = FALSE; }
    virtual BOOL IsVisible() { return m_bVisible; }
    // Whether the section has what it needs to lay out; Recalc does nothing until it has.
    virtual BOOL IsComplete() = 0;
    virtual int GetRequestedWidth() { return m_nRequestedWidth; }
    virtual int GetMinWidth() { return m_nMinWidth; }
    virtual void Recalc() = 0;

    void SetAnchor(CBaseSection* pAnchor) { m_pAnchor = pAnchor; }

protected:
    // The width the band takes: the requested width, or the minimum when it is -1.
    int WidthInUse() const { return m_nRequestedWidth != -1 ? m_nRequestedWidth : m_nMinWidth; }
    // Makes nMinWidth the minimum and raises a smaller requested width (other than -1) to it.
    void ApplyMinWidth(int nMinWidth);
    // A band one button row high with nMinWidth as its minimum; returns the band's centre x.
    int LayOutButtonRow(int nMinWidth, int nButtonHeight);

    int m_nRequestedWidth;
    int m_nMinWidth;
    BOOL m_bVisible = FALSE;
    CRect m_rect{0, 0, 0, 0};
    CBaseSection* m_pAnchor = nullptr;   // not owned
};

// The effects bin across the band, 50 pixels high.
class CPatchSection : public CBaseSection
{
public:
    CPatchSection(CWnd* pWnd, int nRequestedWidth, int nMinWidth);
    void Relayout() override { Recalc(); }
    void Show() override;
    void Hide() override;
    BOOL IsComplete() override { return TRUE; }
    void Recalc() override;

    static constexpr int kHeight = 50;

private:
    CWnd* m_pWnd;   // may be null
};

// One or two painted buttons, side by side about the centre when both are there.
class CMutePhaseSection : public CBaseSection
{
public:
    CMutePhaseSection(int nButtonWidth, int nButtonHeight, int nRequestedWidth, BOOL bFirst, BOOL bSecond);
    void Relayout() override { Recalc(); }
    BOOL IsComplete() override { return TRUE; }
    void Recalc() override;

    const CRect& GetFirstRect() const { return m_rcFirst; }
    const CRect& GetSecondRect() const { return m_rcSecond; }

private:
    CRect m_rcFirst{0, 0, 0, 0};
    CRect m_rcSecond{0, 0, 0, 0};
    int m_nButtonWidth;
    int m_nButtonHeight;
    BOOL m_bFirst;
    BOOL m_bSecond;
};

// One, two or three painted buttons: all three in a row (first, third, second from the left);
// first and second without the third side by side about the centre; any one alone centred.
class CMutePhaseSoloSection : public CBaseSection
{
public:
    CMutePhaseSoloSection(int nButtonWidth, int nButtonHeight, int nRequestedWidth, BOOL bFirst, BOOL bSecond,
                          BOOL bThird);
    void Relayout() override { Recalc(); }
    BOOL IsComplete() override { return TRUE; }
    void Recalc() override;

    const CRect& GetFirstRect() const { return m_rcFirst; }
    const CRect& GetSecondRect() const { return m_rcSecond; }
    const CRect& GetThirdRect() const { return m_rcThird; }

private:
    CRect m_rcFirst{0, 0, 0, 0};
    CRect m_rcSecond{0, 0, 0, 0};
    CRect m_rcThird{0, 0, 0, 0};
    BOOL m_bFirst;
    BOOL m_bSecond;
    BOOL m_bThird;
    int m_nButtonWidth;
    int m_nButtonHeight;
};

// Two windows side by side, each over half the band, with a label rectangle under each.
class CZoomFaderLabelPairSection : public CBaseSection
{
public:
    CZoomFaderLabelPairSection(CWnd* pLeft, CWnd* pRight, int nLabelHeight, int nWindowHeight, int nRequestedWidth,
                               int nMinWidth);
    void Relayout() override { Recalc(); }
    void Show() override;
    void Hide() override;
    BOOL IsComplete() override { return m_pLeft && m_pRight; }
    void Recalc() override;

    const CRect& GetLeftLabelRect() const { return m_rcLeftLabel; }
    const CRect& GetRightLabelRect() const { return m_rcRightLabel; }

private:
    CWnd* m_pLeft;
    CWnd* m_pRight;
    CRect m_rcLeftLabel{0, 0, 0, 0};
    CRect m_rcRightLabel{0, 0, 0, 0};
    int m_nLabelHeight;
    int m_nWindowHeight;
};

// The volume fader with its level meter or its two peak lights beside it.
class CTrackMainSection : public CBaseSection
{
public:
    // nSizeCode -37 asks for the narrow minimum width.
    CTrackMainSection(CWnd* pFader, CWnd* pMeter, CWnd* pLeftPeak, CWnd* pRightPeak, int nRequestedWidth,
                      int nMinWidth, int nSizeCode);
    void Relayout() override { Recalc(); }
    // The strips show the section with ShowWithMeters.
    void Show() override {}
    void Hide() override;
    BOOL IsComplete() override { return m_pFader != nullptr; }
    void Recalc() override;

    // Shows the fader and, with meters, the meter or else both peak lights (only when both exist).
    void ShowWithMeters(BOOL bWithMeters);
    void SetMeter(CWnd* pMeter);
    void SetPeakIndicators(CWnd* pLeft, CWnd* pRight);
    // The meter, or else whichever peak lights exist.
    void ShowMeters();

    static constexpr int kHeight = 191;

private:
    CWnd* m_pFader;
    CWnd* m_pMeter;
    CWnd* m_pLeftPeak;
    CWnd* m_pRightPeak;
    int m_nSizeCode;
};

// An aux send button and, optionally, the indicator rectangle beside it.
class CTrackAuxSection : public CBaseSection
{
public:
    CTrackAuxSection(BOOL bHasIndicator, int nTextHeight, int nRequestedWidth, int nMinWidth);
    void Relayout() override { Recalc(); }
    BOOL IsComplete() override { return TRUE; }
    void Recalc() override;

    const CRect& GetButtonRect() const { return m_rcButton; }
    const CRect& GetIndicatorRect() const { return m_rcIndicator; }
    int GetTextHeight() const { return m_nTextHeight; }

    static constexpr int kMinWidth = 55;
    static constexpr int kHeight = 23;

private:
    BOOL m_bHasIndicator;
    CRect m_rcIndicator{0, 0, 0, 0};
    CRect m_rcButton{0, 0, 0, 0};
    int m_nTextHeight;   // kept for the strip; the section does not use it
};
